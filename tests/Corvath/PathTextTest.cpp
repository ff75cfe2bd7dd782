/*
 * Pins down how paths are cut into components, names and extensions, and how they are joined, on
 * text alone. One table drives PathText and itemNameWithoutExtension together, so their
 * differences show, above all for a trailing slash. Null and empty strings mean different things
 * here.
 */
#include "Corvath/util/PathText.h"
#include "Corvath/category/NSStringExtendToolPath.h"

#include "Platform/Paths.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Names as the platform splits them: a leading dot starts no extension, only the last
// extension counts, and the folders above never lend theirs.
TEST(PathText, ComponentsAndExtensions)
{
    // "name." has an extension that is empty but present, unlike "README", which has none. For
    // "/a/b.txt/" the last component is empty, yet the item name is "b".
    const struct {
        const char* path;
        const char* last;
        const char* extension; // null: none
        const char* itemName;
    } cases[] = {
        { "/Users/u/Library/Caches/com.example.app", "com.example.app", "app", "com.example" },
        { "/a/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar" },
        { "/Users/u/.profile", ".profile", nullptr, ".profile" },
        { "/a.bundle/README", "README", nullptr, "README" },
        { "/a/name.", "name.", "", "name" },
        { "Notes.app", "Notes.app", "app", "Notes" },
        { "/a/b.txt/", "", nullptr, "b" },
        { "/", "", nullptr, "/" },
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathText::lastComponent(path), QString::fromUtf8(c.last));
        const QString ext = PathText::extension(path);
        // QString equality does not tell null from empty, so nullness is compared separately.
        // fromUtf8 turns the null pointer of a row into a null string.
        EXPECT_EQ(ext.isNull(), c.extension == nullptr);
        EXPECT_EQ(ext, QString::fromUtf8(c.extension));
        EXPECT_EQ(ExtendTool::itemNameWithoutExtension(path), QString::fromUtf8(c.itemName));
    }
    EXPECT_EQ(PathText::withoutExtension(QStringLiteral("x.tar.gz")), QStringLiteral("x.tar"));
    EXPECT_EQ(PathText::withoutExtension(QStringLiteral(".hidden")), QStringLiteral(".hidden"));
    for (const QString& none : { QString(), QStringLiteral("") }) {
        // No name is answered with an empty string that is not null, even when the input was null.
        EXPECT_FALSE(ExtendTool::itemNameWithoutExtension(none).isNull());
        EXPECT_TRUE(ExtendTool::itemNameWithoutExtension(none).isEmpty());
    }
}

TEST(PathText, JoinNeverStartsAtTheRoot)
{
    EXPECT_EQ(PathText::join(QStringLiteral("/a"), QStringLiteral("b/c")), QStringLiteral("/a/b/c"));
    // An unknown base must not turn "Library" into "/Library" at the root of the disk, so the
    // result is null.
    EXPECT_TRUE(PathText::join(QString(), QStringLiteral("Library")).isNull());
    EXPECT_TRUE(PathText::join(QStringLiteral(""), QStringLiteral("Library")).isNull());
    EXPECT_EQ(PathText::home(QStringLiteral("Library/Caches")),
        Platform::homeDirectory() + QStringLiteral("/Library/Caches"));
}
