#pragma once
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

// Drives a control through its mouse states with synthetic events and grabs each
// state as a picture (saved under the temporary folder, rrz-controls/, to look at).
namespace ControlStates {

inline void enter(QWidget& w, QPointF p)
{
    QEnterEvent e(p, p, w.mapToGlobal(p));
    QApplication::sendEvent(&w, &e);
}

inline void leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

inline void mouse(QWidget& w, QEvent::Type type, QPointF p)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w.mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void press(QWidget& w, QPointF p) { mouse(w, QEvent::MouseButtonPress, p); }
inline void release(QWidget& w, QPointF p) { mouse(w, QEvent::MouseButtonRelease, p); }
inline void move(QWidget& w, QPointF p) { mouse(w, QEvent::MouseMove, p); }
inline void click(QWidget& w, QPointF p)
{
    press(w, p);
    release(w, p);
}

inline QString folder()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("rrz-controls"));
    QDir().mkpath(dir);
    return dir;
}

// The widget with its children at one pixel per point, saved as <name>.png.
inline QImage grab(QWidget& w, const QString& name)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.save(QDir(folder()).filePath(name + QStringLiteral(".png")));
    return image;
}

// Whether two colours are the same within a little rounding (alpha included).
inline bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A colour as it lands on a clear image (premultiplied and back).
inline QColor onClear(QColor c)
{
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    one.setPixelColor(0, 0, c);
    return one.pixelColor(0, 0);
}

} // namespace ControlStates
