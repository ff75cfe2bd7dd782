/*
 * Stacks child views by a running offset: heights 30 and 50 land at 0 and 30, and the container
 * becomes 80 high.
 */
#include "RovoRodozoz/Lists/ListContainerView.h"

namespace RovoRodozoz {

void ListContainerView::layout()
{
    double y = 0;
    const QRectF f = frame();
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v)
            continue;
        const double h = v->frame().height();
        v->setFrame(QRectF(f.x(), y, f.width(), h));
        y += h;
    }
    setFrame(QRectF(f.x(), 0, f.width(), y));
}

} // namespace RovoRodozoz
