#include "Corvath/util/GeneralUtility.h"

#include "support/MacTree.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage solid(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

QByteArray png(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Images, ScalingKeepsTheAspectAndAtLeastOnePixel)
{
    const struct {
        int w, h, size;
        QSize expected; // empty: no bytes
    } cases[] = {
        { 1000, 10, 48, { 48, 1 } },
        { 10, 1000, 48, { 1, 48 } },
        { 300, 200, 100, { 100, 66 } },
        { 200, 300, 100, { 66, 100 } },
        { 40, 40, 460, { 460, 460 } }, // smaller images are scaled up
        { 40, 20, 0, {} },
        { 40, 20, -5, {} },
    };
    for (const auto& c : cases) {
        const QByteArray bytes = GeneralUtility::scalingImage(solid(c.w, c.h, Qt::red), c.size);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(bytes.isEmpty()) << c.w << "x" << c.h << " at " << c.size;
            continue;
        }
        ASSERT_TRUE(bytes.startsWith("\x89PNG")) << c.w << "x" << c.h << " at " << c.size;
        const QImage back = QImage::fromData(bytes, "PNG");
        EXPECT_EQ(back.size(), c.expected) << c.w << "x" << c.h << " at " << c.size;
        EXPECT_EQ(back.pixelColor(back.width() / 2, back.height() / 2), QColor(Qt::red));
    }
    EXPECT_TRUE(GeneralUtility::scalingImage(QImage(), 48).isNull());
}

TEST(Images, IconOfAFileFitsTheSize)
{
    MacTree t;
    MacTree::App a;
    a.name = QStringLiteral("Painted");
    a.bundleId = QStringLiteral("com.v.painted");
    a.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon.png"));
    const QString app = t.app(a);
    t.file(QStringLiteral("/Applications/Painted.app/Contents/Resources/AppIcon.png"), png(solid(256, 256, Qt::blue)));
    const QString doc = t.file(QStringLiteral("~/doc.txt"), "x");

    const QImage appIcon = GeneralUtility::iconForFile(app, 64);
    ASSERT_FALSE(appIcon.isNull());
    EXPECT_EQ(appIcon.size(), QSize(64, 64));
    EXPECT_EQ(appIcon.pixelColor(32, 32), QColor(Qt::blue)) << "the bundle's own icon";
    for (const int size : { 16, 128 }) {
        const QImage icon = GeneralUtility::iconForFile(doc, size);
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_LE(icon.width(), size);
        EXPECT_LE(icon.height(), size);
    }
    EXPECT_TRUE(GeneralUtility::iconForFile(t.path(QStringLiteral("~/missing")), 64).isNull());
    EXPECT_TRUE(GeneralUtility::iconForFile(doc, 0).isNull());
}
