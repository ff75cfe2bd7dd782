/*
 * Chooses, on each draw of a sub-node row, which supplied view stands at its left edge, then lets
 * the base cell draw the text. A count above 0 goes before the busy flag isStatue. The dots are
 * taken off when there is a count or the row is not busy.
 */
#include "RovoRodozoz/Cells/AnimationAndTextCell.h"

#include "Pellion/view/BadgeSuperView.h"
#include "RovoRodozoz/Cells/WaittingAnimation.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

// Vertically centred at the left edge of the cell, in its own size.
static void placeAtLeft(AK::View* placed, const QRectF& frame, QWidget* view)
{
    const QSizeF size = placed->frame().size();
    // A view 16 high in a row 36 high sits 10 below the row's top.
    placed->setFrame(
        QRectF(frame.x(), frame.y() + (frame.height() - size.height()) * 0.5, size.width(), size.height()));
    if (auto* host = qobject_cast<AK::View*>(view))
        host->addSubview(placed);
    else
        placed->setParent(view);
}

void AnimationAndTextCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    if (isSubNodeCell) {
        WaittingAnimation* dots = m_animationView.data();
        if (m_count > 0) {
            if (dots)
                dots->removeFromSuperview();
            if (BadgeSuperView* badge = m_countView.data(); badge && !badge->superview())
                placeAtLeft(badge, frame, view);
        } else if (isStatue) {
            // Only dots without a superview are placed and started, so repeated draws of a busy
            // row do not start the animation again.
            if (dots && !dots->superview()) {
                placeAtLeft(dots, frame, view);
                dots->startAnimation();
            }
        } else if (dots) {
            dots->removeFromSuperview();
        }
    }
    CenterTextFieldCell::drawWithFrame(painter, frame, view);
}

} // namespace RovoRodozoz
