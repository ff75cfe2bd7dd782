#include "Corvath/util/FontLoader.h"
#include "Corvath/util/FontIconCode.h"

#include <gtest/gtest.h>

TEST(FontLoader, KindsPastTheTableAnswerNull)
{
    EXPECT_EQ(FontLoader::getFontName(IconFontAwesome), QStringLiteral("FontAwesome"));
    EXPECT_EQ(FontLoader::getFontName(IconFontMaterial), QStringLiteral("MaterialIcons-Regular"));
    for (unsigned kind : { 7u, 8u, 1000u, 0xFFFFFFFFu }) {
        EXPECT_TRUE(FontLoader::getFontName(kind).isNull()) << kind;
        EXPECT_FALSE(FontLoader::iconFromFonts(kind, QStringLiteral("/nonexistent"), 12).has_value());
    }
    // A known kind the host lacks, with no folder: nothing, without touching the disk.
    EXPECT_FALSE(FontLoader::iconFromFonts(IconFontThemify, QString(), 12).has_value());
}

TEST(FontLoader, GlyphTablesAndGlyphImages)
{
    EXPECT_EQ(FontIconCode::fontAwesome().size(), 7);
    EXPECT_EQ(FontIconCode::material().size(), 39);
    EXPECT_EQ(FontIconCode::material().value(QStringLiteral("messages")),
        FontIconCode::material().value(QStringLiteral("phone.iphone")));
    EXPECT_TRUE(FontIconCode::themify().isEmpty());
    EXPECT_EQ(&FontIconCode::fontAwesome(), &FontIconCode::fontAwesome());
    EXPECT_EQ(FontLoader::getIconCodeFromFonts(QStringLiteral("music"), IconFontAwesome), QString(QChar(0xF001)));
    EXPECT_TRUE(FontLoader::getIconCodeFromFonts(QStringLiteral("nope"), IconFontAwesome).isNull());
    EXPECT_EQ(FontLoader::getIconCodeFromFonts(QStringLiteral("nope"), 7), QStringLiteral("nope"));
    // Past the table: no font, so no image, whatever the name.
    EXPECT_TRUE(
        FontLoader::iconFromFonts(7, QStringLiteral("/nonexistent"), Qt::red, QStringLiteral("x"), 12).isNull());
    EXPECT_TRUE(FontLoader::iconFromFonts(1000, QString(), Qt::red, QStringLiteral("x"), 12).isNull());
    // A known kind without its font installed: null, not a box of the fallback face.
    EXPECT_TRUE(FontLoader::iconFromFonts(IconFontAwesome, QString(), Qt::red, QStringLiteral("music"), 12).isNull());
}
