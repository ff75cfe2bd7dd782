/*
 * Finds, registers and draws the icon fonts. A kind number picks a font name from one list and a
 * glyph table from FontIconCode, so both must keep the same order. The font overload of
 * iconFromFonts looks for an installed family first and registers a file from the folder only when
 * there is none; the image overload builds on it and paints the glyph. Registered fonts live in
 * Qt's application-wide font database, so a later call finds them installed.
 */
#include "Corvath/util/FontLoader.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/FontIconCode.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

// The position is the kind: entry 2 belongs to IconFontIonicons. Each name serves as the family
// asked of the font database and as the text sought in file names.
const QStringList FontNames = {
    QStringLiteral("FontAwesome"),
    QStringLiteral("open-iconic"),
    QStringLiteral("Ionicons"),
    QStringLiteral("octicons"),
    QStringLiteral("themify"),
    QStringLiteral("map-icons"),
    QStringLiteral("MaterialIcons-Regular"),
};

QString FontLoader::getFontName(unsigned kind)
{
    if (kind >= unsigned(FontNames.size()))
        return QString();
    return FontNames.at(int(kind));
}

void FontLoader::loadFont(const QString& name, const QString& folder)
{
    // Qt's font database needs a QGuiApplication, and the cast gives null when there is none or
    // only a core application. An empty folder would mean the working directory, and an empty name
    // would match the first file.
    if (folder.isEmpty() || name.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QStringList files = QDir(folder).entryList({ QStringLiteral("*.ttf") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (!file.toLower().contains(name.toLower()))
            continue;
        QFile f(QDir(folder).filePath(file));
        if (f.open(QIODevice::ReadOnly))
            QFontDatabase::addApplicationFontFromData(f.readAll());
        // The first match ends the search even when it could not be opened or registered.
        return;
    }
}

static bool installed(const QString& name)
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QFontDatabase::hasFamily(name);
}

std::optional<QFont> FontLoader::iconFromFonts(unsigned kind, const QString& folder, double size)
{
    const QString name = getFontName(kind);
    if (name.isNull())
        return std::nullopt;
    if (!installed(name))
        loadFont(name, folder);
    // Registration reports nothing back, so asking again is how a failed load is noticed.
    if (!installed(name))
        return std::nullopt;
    QFont font(name);
    font.setPointSizeF(size > 0 ? size : 12.0);
    return font;
}

void FontLoader::loadFonts(const QStringList& names)
{
    if (names.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QDir resources(Platform::Bundle::main().resourcePath());
    for (const char* ext : { "*.otf", "*.ttf" })
        for (const QString& file : resources.entryList({ QString::fromLatin1(ext) }, QDir::Files, QDir::Name)) {
            // The whole base name must match, case included, unlike the looser search in loadFont:
            // "Ionicons.ttf" needs "Ionicons" in the list.
            if (!names.contains(QFileInfo(file).completeBaseName()))
                continue;
            QFile f(resources.filePath(file));
            if (f.open(QIODevice::ReadOnly))
                QFontDatabase::addApplicationFontFromData(f.readAll());
        }
}

QString FontLoader::getIconCodeFromFonts(const QString& name, unsigned kind)
{
    const QHash<QString, QString>* table = FontIconCode::tableOfKind(kind);
    if (!table)
        return name;
    return table->value(name);
}

QImage FontLoader::iconFromFonts(
    unsigned kind, const QString& folder, const QColor& color, const QString& code, double size)
{
    const QString glyph = getIconCodeFromFonts(code, kind);
    // Past the icon fonts the name itself is the text: drawn in the system font.
    const std::optional<QFont> font
        = kind < unsigned(FontNames.size()) ? iconFromFonts(kind, folder, size) : ExtendTool::systemFont(size, false);
    if (glyph.isEmpty() || !font)
        return QImage();
    TextAttributes attributes;
    attributes.font = *font;
    attributes.foregroundColor = color.isValid() ? color : QColor(Qt::black);
    attributes.paragraphStyle.alignment = Qt::AlignHCenter;
    const QSizeF measured = attributes.sizeOfText(glyph);
    // Rounds to the nearest pixel: 12.4 by 15.6 becomes 12 by 16, while a width of 0.4 becomes 0
    // and ends in a null image.
    const QSize pixels = measured.toSize();
    if (pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before the glyph is blended in.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Text is placed by its baseline; one ascent below the top edge keeps the upper part of the
    // glyph inside the image.
    attributes.drawAtBaseline(
        painter, glyph, QPointF(0, QFontMetricsF(Platform::AppKit::drawingFont(*font)).ascent()), 0);
    return image;
}
