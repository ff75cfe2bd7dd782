#pragma once
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <functional>

namespace RovoRodozoz {

// A panel shown modally over a view until one of its buttons answers; the
// answer is what the show call returns. The main loop runs while it waits, so
// the caller's own view keeps drawing.
class AnsweredPanel : public OverlayPanel {
    Q_OBJECT
public:
    using OverlayPanel::OverlayPanel;

    int32_t result() const { return m_result; }
    // While set, a shown panel closes by itself once moot() answers true (asked every
    // few milliseconds): what it asks about has ended. The show call then returns -2.
    void setMoot(std::function<bool()> moot) { m_moot = std::move(moot); }
    // The cancelling button (or the close cross) answers 0, the default button 1.
    void cancelFromKeyboard() override { answer(0); }
    void acceptFromKeyboard() override { answer(1); }

protected:
    // Shows the panel over superView, lets fill set its texts and buttons, and
    // waits until a button answers or the view or its window goes away.
    int32_t showAndWait(QWidget* superView, const std::function<void()>& fill);
    // Ends the wait with value and closes the panel.
    virtual void answer(int32_t value);

private:
    bool m_endRunloop = false;
    int32_t m_result = 0;
    std::function<bool()> m_moot;
};

} // namespace RovoRodozoz
