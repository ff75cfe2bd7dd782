#pragma once
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

#include <QPointer>

class BadgeSuperView;

namespace RovoRodozoz {

class WaittingAnimation;

// A text cell for outline rows that puts, at the left edge of a sub-node row, the waiting
// dots while the row is busy or a count badge once it has a count, then draws its text.
// The owner supplies both views and keeps them.
class AnimationAndTextCell : public CenterTextFieldCell {
public:
    WaittingAnimation* animationView() const { return m_animationView.data(); }
    void setAnimationView(WaittingAnimation* view) { m_animationView = view; }
    BadgeSuperView* countView() const { return m_countView.data(); }
    void setCountView(BadgeSuperView* view) { m_countView = view; }
    // Above 0 shows the badge.
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }

    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;

private:
    QPointer<WaittingAnimation> m_animationView;
    QPointer<BadgeSuperView> m_countView;
    int m_count = 0;
};

} // namespace RovoRodozoz
