#include "Corvath/util/FontLoader.h"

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
