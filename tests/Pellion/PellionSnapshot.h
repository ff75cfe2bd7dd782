#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QWidget>

// Renders a widget with its children onto a clear image; saved as <name>.png when
// RRZ_SNAPSHOT_DIR names a folder, so the drawing can be looked at.
inline QImage snapshot(QWidget& widget, const char* name)
{
    QImage image(widget.size() * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    return image;
}

// Runs the event loop until the condition holds (or boundMs have passed).
template <class Condition> bool spinUntil(Condition condition, int boundMs = 500)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < boundMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return condition();
}
