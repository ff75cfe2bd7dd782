#pragma once
#include "Platform/AppKit/Button.h"

#include <QColor>

// A button that keeps a background colour and colours its title with its text colour
// (white when none is set).
class NSButtonEx : public Platform::AppKit::Button {
    Q_OBJECT
public:
    using Button::Button;

    QColor backgroundColor() const { return m_backgroundColor; }
    // Stored and a redisplay asked for; the button draws as a plain button does.
    void setBackgroundColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // A title other than the one shown is set and coloured.
    void setTitle(const QString& title);
    // Colours the whole title with the text colour.
    void fitColor();

private:
    QColor m_backgroundColor;
    QColor m_textColor;
};
