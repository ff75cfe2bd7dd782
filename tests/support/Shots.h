#pragma once
#include <QImage>
#include <QString>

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
