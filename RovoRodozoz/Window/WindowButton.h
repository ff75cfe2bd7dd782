#pragma once
#include "Platform/AppKit/Button.h"

namespace RovoRodozoz {

class NoTitleBarWindow;

// One of the borderless window's own close, minimise and zoom buttons: a round
// light whose look is pressed while held, rollover while the pointer is over
// the button group, else normal.
class WindowButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    enum Kind { Close = 0, Miniaturize = 1, Zoom = 2 };
    enum class Look { Normal, Rollover, Pressed, Disabled };
    static constexpr double kSize = 14.0;

    WindowButton(Kind kind, NoTitleBarWindow* window, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }
    Look look() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    Kind m_kind;
    NoTitleBarWindow* m_window;
};

} // namespace RovoRodozoz
