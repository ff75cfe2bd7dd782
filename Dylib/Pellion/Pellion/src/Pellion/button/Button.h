#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/Control.h"

#include <QColor>

namespace Pellion {

// A small text button drawn by itself: a rounded rectangle with centred text, slightly
// transparent until the pointer is over it, darker while pressed, sending its action
// when a press ends inside it. Main thread only.
class Button : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit Button(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QString textString() const { return m_textString; }
    void setTextString(const QString& text) { m_textString = text; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    // Margin above and below the text: the font size is the height less twice this.
    double textSize() const { return m_textSize; }
    void setTextSize(double points) { m_textSize = points; }
    Platform::AppKit::AttributedString displayString() const;
    // Takes the plain text and the first character's foreground colour.
    void setDisplayString(const Platform::AppKit::AttributedString& text);
    QColor effectBackgroundColor() const;
    bool isMouseDown() const { return m_mouseDown; }
    bool isMouseIn() const { return m_mouseIn; }
    // The control keeps no button type.
    void setButtonType(int) { }

    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    // Qt sends no entry or exit while a button is held: the drag tells them instead.
    void mouseDragged(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    QColor m_backgroundColor;
    QString m_textString;
    QColor m_textColor;
    double m_textSize = 8.0;
    bool m_mouseDown = false;
    bool m_mouseIn = false;
};

} // namespace Pellion
