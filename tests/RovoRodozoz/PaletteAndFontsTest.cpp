/*
 * Checks the shared colour palette, the shared fonts, and that text inside SVG pictures is drawn
 * in the one fallback family. The palette test reads the shared object through its list of named
 * entries and its accessors, then spoils one colour and has initColors put it back. The font test
 * compares requested families and sizes with what the host resolves. The picture test renders the
 * same SVG by two routes and compares the images, so it depends on both using the same size and
 * pixel format.
 */
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/Bundle.h"
#include "RovoRodozoz/Buttons/CommonFonts.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using RovoRodozoz::CommonColors;
using RovoRodozoz::CommonFonts;

TEST(CommonColors, OnePaletteOfNamedColoursFromFixedLiterals)
{
    CommonColors& p = CommonColors::shared();
    EXPECT_EQ(&p, &CommonColors::shared());
    const QList<CommonColors::Entry> entries = p.entries();
    ASSERT_EQ(entries.size(), 184);
    QSet<QString> names;
    for (const auto& e : entries)
        names.insert(QString::fromLatin1(e.name));
    // A set drops duplicates, so 184 names here as well as 184 entries above proves that no two
    // entries share a name; one repeated name would give 183.
    EXPECT_EQ(names.size(), 184);
    EXPECT_STREQ(entries.first().name, "colorPrimary700");
    EXPECT_STREQ(entries.last().name, "backDisableTextColor");
    // These spellings are the entries' real names. Tidying one up in the palette breaks every
    // lookup by that name, and this test with it.
    for (const char* odd : { "tableVieGridLineColor", "textFieldNormalBackgrounColor", "alertShawdowColor",
             "alertInputBoderColor", "stepDescribleTextColor", "hoverColor1", "dividerLineColor2" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(odd))) << odd;

    // The entries that take another's colour.
    EXPECT_EQ(p.textFieldHighlightColor(), p.colorPrimary500());
    EXPECT_EQ(p.switchThumbOnColor(), p.colorPrimary500());
    EXPECT_EQ(p.textFieldErrorColor(), p.colorAccent200());
    EXPECT_EQ(p.switchThumbOffColor(), p.colorGrey50());
    EXPECT_EQ(p.switchThumbDisabledColor(), p.colorGrey400());

    // All four channels are compared. hoverColor, for example, is white at alpha 17 of 255, about
    // 7% opaque, so a white with the default alpha of 255 would fail.
    const struct {
        QColor color;
        int r, g, b, a;
    } cases[] = {
        { p.colorPrimary500(), 0x3F, 0x51, 0xB5, 255 },
        { p.hoverColor(), 255, 255, 255, 17 },
        { p.textFieldSecondaryTextColor(), 0, 255, 0, 137 },
        { p.cleanColor(), 0, 0, 0, 0 },
        { p.tagx86NormalBackgroundColor(), 0, 0, 0, 0 },
        { p.borderColor(), 0xE5, 0xE5, 0xE5, 255 },
        { p.buttonDownColor(), 0x52, 0x86, 0xF7, 0xEE },
        { p.backDisableTextColor(), 255, 255, 255, 255 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, QColor(c.r, c.g, c.b, c.a)) << c.color.name(QColor::HexArgb).toStdString();

    // Setting every entry again changes no value.
    p.setBorderColor(Qt::red);
    // This also leaves the shared palette with its proper border colour for whatever test runs
    // next in the same process.
    p.initColors();
    EXPECT_EQ(p.borderColor(), QColor(0xE5, 0xE5, 0xE5));
}

TEST(CommonFonts, EvenSizesAndTwoTextFontsWithOneFallbackFamily)
{
    const CommonFonts& f = CommonFonts::shared();
    EXPECT_EQ(&f, &CommonFonts::shared());
    EXPECT_DOUBLE_EQ(f.font16().pointSizeF(), 16.0);
    EXPECT_DOUBLE_EQ(f.font8().pointSizeF(), 8.0);
    EXPECT_DOUBLE_EQ(f.font56().pointSizeF(), 56.0);
    EXPECT_FALSE(f.fileExistTextFont().bold());
    EXPECT_TRUE(f.fileNonExistTextFont().bold());
    EXPECT_EQ(f.fileExistTextFont().family(), f.fileNonExistTextFont().family());
    EXPECT_DOUBLE_EQ(f.fileExistTextFont().pointSizeF(), 12.0);

    // A family this host lacks gives the system font: the one fallback family, installed.
    const QFont missing = ExtendTool::fontWithFontName(QStringLiteral("No Such Family 1"), 13, true);
    EXPECT_EQ(missing.family(), ExtendTool::fallbackFamily());
    EXPECT_TRUE(missing.bold());
    // QFontInfo reports the font the host really matched, while the QFont checked above only
    // carries the request. The match is by prefix because a resolved name can be longer than the
    // requested one.
    EXPECT_TRUE(QFontInfo(missing).family().startsWith(ExtendTool::fallbackFamily()));
    // Null or empty family means "Helvetica Neue", itself standing in here.
    EXPECT_EQ(ExtendTool::fontWithFontName(QString(), 12, false).family(),
        ExtendTool::fontWithFontName(QStringLiteral("Helvetica Neue"), 12, false).family());
    EXPECT_GT(ExtendTool::lineHeight(f.font14()), 14.0);
    // A number equal to its own ceiling is whole, so line heights are expected in full points.
    EXPECT_EQ(ExtendTool::lineHeight(f.font14()), std::ceil(ExtendTool::lineHeight(f.font14())));
}

// The pictures with text (the welcome and helper panels, the step marks) name the generic
// sans-serif; it draws in the pages' one face, not in the face the host gives sans-serif.
TEST(CommonFonts, PicturesDrawTheirTextInTheFallbackFace)
{
    const QString fallback = ExtendTool::fallbackFamily();
    const QString otherFace
        = fallback == QLatin1String("DejaVu Sans") ? QStringLiteral("Nimbus Sans") : QStringLiteral("DejaVu Sans");
    for (const char* name : { "welcome", "raise_authority", "Two_Step", "x86_Bit" }) {
        const QString picture = QString::fromLatin1(name);
        // A default QSizeF is invalid, so no size is asked for; the size that comes back is reused
        // for the comparison images below.
        const QImage drawn = ExtendTool::getSVGImage(picture, QSizeF());
        ASSERT_FALSE(drawn.isNull()) << name;
        QFile file(Platform::Bundle::main().pathForResource(picture, QStringLiteral("svg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString svg = QString::fromUtf8(file.readAll());
        // The same picture with every text naming the face outright.
        auto inFace = [&](const QString& family) {
            QString named = svg;
            // The pattern takes each font-family attribute up to its closing quote. The check
            // after it proves that at least one was replaced; otherwise the picture would merely
            // be compared with itself.
            named.replace(QRegularExpression(QStringLiteral("font-family=\"[^\"]*\"")),
                QStringLiteral("font-family=\"%1\"").arg(family));
            EXPECT_NE(named, svg) << name;
            QSvgRenderer renderer(named.toUtf8());
            // Images are equal only if size, format and pixels all agree, so this one copies the
            // first two from the drawn picture. A new QImage holds undefined pixels, hence the
            // transparent fill.
            QImage image(drawn.size(), drawn.format());
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(), QSizeF(image.size())));
            painter.end();
            return image;
        };
        EXPECT_TRUE(drawn == inFace(fallback)) << name << " in " << fallback.toStdString();
        // The comparison tells faces apart.
        if (QFontDatabase::hasFamily(otherFace)) {
            // Asked only where the host has the other face, since a substitute might turn out to
            // be the fallback itself.
            EXPECT_FALSE(drawn == inFace(otherFace)) << name << " in " << otherFace.toStdString();
        }
    }
}
