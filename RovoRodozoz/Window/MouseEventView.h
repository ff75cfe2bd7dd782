#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// Shows itself while the pointer is over it and swallows clicks, so they never
// reach the views behind it.
class MouseEventView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit MouseEventView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace RovoRodozoz
