/*
 * Loads pictures and paths from the main bundle by resource name. getImage tries bitmap files
 * first and an SVG last, while getSVGImage starts with the SVG and falls back to getImage. Both
 * send SVG files through renderSvg, which paints them at the screen's backing scale. The icon
 * lookup goes straight to FontLoader.
 */
#include "Corvath/category/NSStringExtendToolResources.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/FontLoader.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/Bundle.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace ExtendTool {

static QImage renderSvg(const QString& path, const QSizeF& points)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    // An empty size selects the SVG's default size; getImage relies on this.
    const QSizeF size = points.isEmpty() ? QSizeF(renderer.defaultSize()) : points;
    if (size.isEmpty())
        return QImage();
    fallbackFamily(); // a picture's sans-serif text draws in the pages' face
    const double scale = Platform::AppKit::backingScaleFactor();
    // Rounding up keeps a fractional edge: 15 points at scale 1.5 are 22.5 pixels, so 23.
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    // Set only after painting, because the target rectangle above is in pixels; an earlier ratio
    // would make the painter scale it again.
    image.setDevicePixelRatio(scale);
    return image;
}

QImage getImage(const QString& self)
{
    if (self.isEmpty())
        return QImage();
    const Platform::Bundle& bundle = Platform::Bundle::main();
    for (const char* ext : { "png", "jpg", "jpeg", "gif", "bmp" }) {
        const QString path = bundle.pathForResource(self, QString::fromLatin1(ext));
        if (!path.isEmpty()) {
            QImage image(path);
            // A file that is found but can't be decoded doesn't end the search; the next extension
            // is tried.
            if (!image.isNull())
                return image;
        }
    }
    const QString svg = bundle.pathForResource(self, QStringLiteral("svg"));
    return svg.isEmpty() ? QImage() : renderSvg(svg, QSizeF());
}

QImage getSVGImage(const QString& self, const QSizeF& size)
{
    if (self.isEmpty())
        return QImage();
    const QString svg = Platform::Bundle::main().pathForResource(self, QStringLiteral("svg"));
    if (!svg.isEmpty()) {
        const QImage image = renderSvg(svg, size);
        if (!image.isNull())
            return image;
    }
    const QImage plain = getImage(self);
    if (plain.isNull() || size.isEmpty())
        return plain;
    // The proportions are kept, so a 200 x 100 picture asked for at 50 x 50 comes back as 50 x 25.
    return plain.scaled(size.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString getPathWithExtension(const QString& self, const QString& type)
{
    return self.isEmpty() ? QString() : Platform::Bundle::main().pathForResource(self, type);
}

QString getIconCodeFromFonts(const QString& self, unsigned kind)
{
    return FontLoader::getIconCodeFromFonts(self, kind);
}

} // namespace ExtendTool
