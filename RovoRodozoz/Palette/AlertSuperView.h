#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// The blocking of the mask view on a plain view, for alert panels: while enabled,
// presses, releases, drags and the wheel do nothing, and the pointer's comings and
// goings only take the keyboard focus for the view.
class AlertSuperView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit AlertSuperView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    bool event(QEvent* event) override;

private:
    bool m_enabled = false;
};

} // namespace RovoRodozoz
