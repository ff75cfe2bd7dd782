#include "Corvath/util/FontLoader.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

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
    if (folder.isEmpty() || name.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QStringList files = QDir(folder).entryList({ QStringLiteral("*.ttf") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (!file.toLower().contains(name.toLower()))
            continue;
        QFile f(QDir(folder).filePath(file));
        if (f.open(QIODevice::ReadOnly))
            QFontDatabase::addApplicationFontFromData(f.readAll());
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
    if (!installed(name))
        return std::nullopt;
    QFont font(name);
    font.setPointSizeF(size > 0 ? size : 12.0);
    return font;
}
