#include "RovoRodozoz/Palette/MaskView.h"

#include <QEvent>

namespace RovoRodozoz {

MaskView::MaskView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    setMouseTracking(true);
}

static bool isMouseEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool MaskView::event(QEvent* event)
{
    if (m_enabled && isMouseEvent(event->type())) {
        // Accepted here, so it reaches neither this view's handlers nor the views behind it.
        event->accept();
        return true;
    }
    return BackgroundView::event(event);
}

} // namespace RovoRodozoz
