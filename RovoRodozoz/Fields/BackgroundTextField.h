#pragma once
#include "Platform/AppKit/TextField.h"

#include <QColor>

namespace RovoRodozoz {

// A text field on a rounded fill with a rounded outline; an invalid colour
// stands for the palette's text-field colour.
class BackgroundTextField : public Platform::AppKit::TextField {
    Q_OBJECT
public:
    explicit BackgroundTextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QColor m_borderColor;
    QColor m_backgroundColor;
};

} // namespace RovoRodozoz
