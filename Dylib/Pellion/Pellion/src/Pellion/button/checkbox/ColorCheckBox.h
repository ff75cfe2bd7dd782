#pragma once
#include "Platform/AppKit/Button.h"

#include <QColor>

// A check box that draws its checked and mixed looks itself: a filled rounded square with
// a white tick or dash; unchecked it is the usual check box. Widgets live on the GUI
// thread, so other threads get theirs through make().
class ColorCheckBox : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit ColorCheckBox(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // A plain construction on the GUI thread; from any other thread the box is built on
    // the main queue and this waits for it (so the main queue must not wait on the caller).
    static ColorCheckBox* make(const QRectF& frame = QRectF());

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    static QColor defaultBackgroundColor() { return QColor::fromRgbF(0, 122 / 255.0f, 1, 1); }

    // Built from the width only, y-up.
    QPainterPath pathForCheckMark() const;
    QPainterPath pathForMixedMark() const;

    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    QColor m_backgroundColor;
};
