#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

// The ExtendTool operations that treat a string as the name of a resource of the
// main bundle.
namespace ExtendTool {

// The image resource of that name (png, jpg, gif or bmp; an SVG at its own size);
// null when there is none.
QImage getImage(const QString& self);
// The SVG resource of that name rendered upright at the size in points (at the
// screen's scale); without such an SVG, getImage scaled to fit the size; null when
// neither exists.
QImage getSVGImage(const QString& self, const QSizeF& size);
// The main bundle's path of the resource of that name and type; null when absent.
QString getPathWithExtension(const QString& self, const QString& type);
// The glyph of the icon named by the receiver in the font of that kind (0-6);
// for a later kind the receiver itself.
QString getIconCodeFromFonts(const QString& self, unsigned kind);

} // namespace ExtendTool
