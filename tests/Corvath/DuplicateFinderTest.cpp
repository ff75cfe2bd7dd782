#include "Corvath/mac_file/file_duplicate/file_duplicate.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace {

QString put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Each group as a set of names relative to the folder, in result order.
QList<QSet<QString>> groupsIn(DupGroup* groups, const QString& base)
{
    QList<QSet<QString>> out;
    for (DupGroup* g = groups; g; g = g->next) {
        QSet<QString> names;
        for (DupFileItem* it = g->items; it; it = it->next)
            names.insert(QFile::decodeName(it->path).mid(base.size() + 1));
        out.append(names);
    }
    return out;
}

DupGroup* search(const QString& folder, int32_t* stop = nullptr)
{
    const QByteArray f = QFile::encodeName(folder);
    const char* folders[] = { f.constData() };
    return find_duplicate_in_path(1, nullptr, folders, stop);
}

} // namespace

TEST(DuplicateFinderTest, GroupsFilesBySizeAndContent)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const QByteArray mega(1 << 20, 'x');
    QByteArray other = mega;
    other[500] = 'y';
    put(d + QStringLiteral("/a/one.bin"), mega);
    put(d + QStringLiteral("/b/deep/two.bin"), mega); // a folder without extension is entered
    put(d + QStringLiteral("/c/other.bin"), other);
    ASSERT_EQ(::link(QFile::encodeName(d + QStringLiteral("/a/one.bin")).constData(),
                  QFile::encodeName(d + QStringLiteral("/c/hard.bin")).constData()),
        0);
    put(d + QStringLiteral("/e1"), QByteArray());
    put(d + QStringLiteral("/e2"), QByteArray());
    put(d + QStringLiteral("/s1"), "small");
    put(d + QStringLiteral("/s2"), "small");

    DupGroup* groups = search(d);
    const auto found = groupsIn(groups, d);
    ASSERT_EQ(found.size(), 2);
    // Largest size first; the hard link is the same file and counts once.
    EXPECT_EQ(found.at(0).size(), 2);
    EXPECT_TRUE(found.at(0).contains(QStringLiteral("b/deep/two.bin")));
    EXPECT_TRUE(
        found.at(0).contains(QStringLiteral("a/one.bin")) || found.at(0).contains(QStringLiteral("c/hard.bin")));
    EXPECT_EQ(found.at(1), (QSet<QString> { QStringLiteral("s1"), QStringLiteral("s2") }));
    EXPECT_EQ(groups->size, uint32_t(1 << 20));
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, PackagesMatchByNameWithoutCopyMarksAndByTheirFolderSize)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* name : { "Foo copy 2.app", "Foo copy.app", "Foo 2.app", "Foo.app", "Foo Bar.app" })
        put(d + u'/' + QLatin1String(name) + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(3000, 'p'));
    put(d + QStringLiteral("/Big.app/Contents/MacOS/Big"), QByteArray(9000, 'q'));
    put(d + QStringLiteral("/Big copy.app/Contents/MacOS/Big"), QByteArray(9000, 'q'));
    put(d + QStringLiteral("/Big 3.app/Contents/MacOS/Big"), QByteArray(100, 'q')); // same name, other size
    // Files of sizes around the packages' own, so the search keys many sizes.
    for (int i = 1; i <= 12; ++i)
        put(d + QStringLiteral("/f%1").arg(i), QByteArray(i * 800, char('a' + i)));

    DupGroup* groups = search(d);
    const auto found = groupsIn(groups, d);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0), (QSet<QString> { QStringLiteral("Big.app"), QStringLiteral("Big copy.app") }));
    EXPECT_EQ(found.at(1),
        (QSet<QString> { QStringLiteral("Foo copy 2.app"), QStringLiteral("Foo copy.app"), QStringLiteral("Foo 2.app"),
            QStringLiteral("Foo.app") }));
    for (DupFileItem* it = groups->items; it; it = it->next)
        EXPECT_EQ(it->is_package, 1);
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, NoFolderOrAStopGivesNothingAndTheProcessGoesOn)
{
    errno = 0;
    EXPECT_EQ(find_duplicate_in_path(0, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);

    QTemporaryDir dir;
    put(dir.path() + QStringLiteral("/x1"), "same");
    put(dir.path() + QStringLiteral("/x2"), "same");
    int32_t stop = 1;
    EXPECT_EQ(search(dir.path(), &stop), nullptr);
    destoryMemery();
    DupGroup* groups = search(dir.path());
    EXPECT_EQ(groupsIn(groups, dir.path()).size(), 1);
    free_dup_groups(groups);
}
