#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

QStringList g_warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

} // namespace

TEST(ExtendToolColor, ColorWithRGBAReadsHexTexts)
{
    struct Case {
        const char* text;
        float r, g, b, a;
        bool logged = false; // a readable number of a wrong length
    };
    const Case cases[] = {
        { "#5BA7FFFF", 0x5B / 255.f, 0xA7 / 255.f, 1, 1 },
        { "#FF000080", 1, 0, 0, 0x80 / 255.f },
        { "#00ff00", 0, 1, 0, 1 },
        { "#F0A", 1, 0, 10 / 15.f, 1 },
        { "#F0A8", 1, 0, 10 / 15.f, 8 / 15.f },
        // The number is read as far as it goes; the layout follows the length.
        { "#0A0B0Z", 0, 0xA0 / 255.f, 0xB0 / 255.f, 1 },
        { "#FFFg", 0, 0xF / 15.f, 0xF / 15.f, 0xF / 15.f },
        // Anything else is opaque black.
        { "#12345", 0, 0, 0, 1, true },
        { "#ABCDEF0", 0, 0, 0, 1, true },
        { "5BA7FF", 0, 0, 0, 1 },
        { "#GG0000", 0, 0, 0, 1 },
        { "#GGGGG", 0, 0, 0, 1 },
        { "", 0, 0, 0, 1 },
    };
    for (const Case& c : cases) {
        g_warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(&keepWarning);
        const QColor color = ExtendTool::colorWithRGBA(QString::fromLatin1(c.text));
        qInstallMessageHandler(before);
        EXPECT_NEAR(color.redF(), c.r, 1e-3) << c.text;
        EXPECT_NEAR(color.greenF(), c.g, 1e-3) << c.text;
        EXPECT_NEAR(color.blueF(), c.b, 1e-3) << c.text;
        EXPECT_NEAR(color.alphaF(), c.a, 1e-3) << c.text;
        EXPECT_EQ(g_warnings.size(), c.logged ? 1 : 0) << c.text;
    }
    EXPECT_EQ(ExtendTool::colorWithRGBA(QString()), QColor::fromRgbF(0, 0, 0, 1));
}

// The drawing form of a colour and back: the same colour, whatever form it
// was made in; an invalid one stays invalid.
TEST(ExtendToolColor, DrawingFormRoundTrip)
{
    const QColor colors[] = { ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FF80")), QColor::fromHsv(200, 120, 90),
        QColor::fromCmykF(0.1f, 0.5f, 0.2f, 0.3f, 0.25f), QColor(Qt::transparent) };
    for (const QColor& c : colors) {
        const QColor drawn = ExtendTool::cgColor(c);
        EXPECT_EQ(drawn.spec(), QColor::Rgb) << c.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(drawn.rgba64(), c.rgba64()) << c.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(ExtendTool::colorFromCGColor(drawn).rgba64(), c.rgba64()) << c.name(QColor::HexArgb).toStdString();
    }
    EXPECT_FALSE(ExtendTool::cgColor(QColor()).isValid());
    EXPECT_FALSE(ExtendTool::colorFromCGColor(QColor()).isValid());
}

TEST(ExtendToolFont, HelveticaNeueOfSize)
{
    for (bool bold : { false, true }) {
        const QFont font = ExtendTool::h(bold, 14);
        EXPECT_EQ(font.family(), QStringLiteral("Helvetica Neue"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 14.0);
        EXPECT_EQ(font.bold(), bold);
    }
}

// Whatever the interface names, the text is drawn in the one fallback face: a font asked for
// by name is the same face as the font the measuring helpers make for it.
TEST(ExtendToolFont, NamedFamiliesDrawInTheFallbackFace)
{
    const QString face = QFontInfo(ExtendTool::systemFont(12, false)).family();
    EXPECT_TRUE(face.startsWith(ExtendTool::fallbackFamily())) << face.toStdString();
    const QFont fonts[] = {
        ExtendTool::h(false, 12),
        ExtendTool::h6(true),
        ExtendTool::fontWithFontName(QString(), 13, false),
        ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, 3, false),
        ExtendTool::fontWithFontName(QStringLiteral("Helvetica"), 24, 5, true),
        QFont(QStringLiteral("Helvetica Neue"), 12),
        QFont(QStringLiteral("Myriad Pro"), 12),
    };
    for (const QFont& font : fonts)
        EXPECT_EQ(QFontInfo(font).family(), face) << font.family().toStdString();
}
