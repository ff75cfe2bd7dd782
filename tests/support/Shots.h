#pragma once
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Saves a picture of a screen as <name>.png in the test's folder (none when
// empty) and, when RRZ_KEEP_SHOTS names a folder, as <kept><name>.png there,
// for a person to look at after the run.
inline void saveShot(const QImage& image, const QString& folder, const QString& name, const QString& kept = QString())
{
    const QString file = name + QStringLiteral(".png");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + file);
    if (qEnvironmentVariableIsSet("RRZ_KEEP_SHOTS"))
        image.save(qEnvironmentVariable("RRZ_KEEP_SHOTS") + QLatin1Char('/') + kept + file);
}

// The build's folder of pictures kept to look at (build/screenshots), made
// when missing. Only for suites, which know where the build puts them.
inline QString screenshotFolder()
{
    const QString dir = QStringLiteral(RRZ_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Saves a grab of the widget in that folder as the file name given; its path.
inline QString screenshot(QWidget* w, const QString& fileName)
{
    const QString path = screenshotFolder() + QLatin1Char('/') + fileName;
    w->grab().save(path);
    return path;
}
