#pragma once
#include "Platform/AppKit/Button.h"

namespace Platform::AppKit {

// An on/off switch: a rounded track with a round knob at its left (off) or right (on)
// end. A click flips the state and then sends the action.
class OnOffSwitch : public Button {
    Q_OBJECT
public:
    explicit OnOffSwitch(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor onColor() const { return m_onColor; }
    void setOnColor(const QColor& color);
    QColor offColor() const { return m_offColor; }
    void setOffColor(const QColor& color);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QColor m_onColor = QColor(0x37, 0xDB, 0xC3);
    QColor m_offColor = QColor(0xCC, 0xCC, 0xCC);
};

} // namespace Platform::AppKit
