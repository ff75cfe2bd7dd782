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
    // Past the table the name itself is drawn, in the colour, as wide as it is long.
    for (unsigned kind : { 7u, 1000u }) {
        const QImage one
            = FontLoader::iconFromFonts(kind, QStringLiteral("/nonexistent"), Qt::red, QStringLiteral("x"), 12);
        const QImage four = FontLoader::iconFromFonts(kind, QString(), Qt::red, QStringLiteral("xxxx"), 12);
        ASSERT_FALSE(one.isNull()) << kind;
        ASSERT_FALSE(four.isNull()) << kind;
        EXPECT_GT(four.width(), 3 * one.width()) << kind;
        EXPECT_EQ(four.height(), one.height()) << kind;
        int red = 0;
        for (int y = 0; y < four.height(); ++y)
            for (int x = 0; x < four.width(); ++x) {
                const QColor c = four.pixelColor(x, y);
                red += c.alpha() > 128 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        EXPECT_GT(red, 4) << kind;
    }
    // A known kind without its font installed: null, not a box of the fallback face.
    EXPECT_TRUE(FontLoader::iconFromFonts(IconFontAwesome, QString(), Qt::red, QStringLiteral("music"), 12).isNull());
}
