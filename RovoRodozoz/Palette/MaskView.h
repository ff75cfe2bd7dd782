#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"

namespace RovoRodozoz {

// Laid over content while an overlay shows: while enabled it swallows every mouse
// event (the keyboard is never blocked); a drag on it still moves the window.
class MaskView : public BackgroundView {
    Q_OBJECT
public:
    explicit MaskView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool mouseDownCanMoveWindow() const override { return true; }

protected:
    bool event(QEvent* event) override;

private:
    bool m_enabled = false;
};

} // namespace RovoRodozoz
