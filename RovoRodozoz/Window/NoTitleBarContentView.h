#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// The content view of the borderless window: a rounded rectangle filled with
// its background colour, nothing else.
class NoTitleBarContentView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit NoTitleBarContentView(QWidget* parent = nullptr);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool isFlipped() const override { return true; }
    // The window's background: a drag on it moves the window.
    Q_INVOKABLE bool mouseDownCanMoveWindow() const { return true; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    double m_radius = 4.0;
    QColor m_backgroundColor = Qt::white;
};

} // namespace RovoRodozoz
