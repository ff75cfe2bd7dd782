/*
 * Swallows pointer events while enabled by accepting them and returning true, so they reach
 * neither the base view nor the parent; other events, keys among them, take the base view's path.
 */
#include "RovoRodozoz/Palette/AlertSuperView.h"

#include <QEvent>
#include <QMouseEvent>

namespace RovoRodozoz {

AlertSuperView::AlertSuperView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Without tracking, Qt sends moves only while a button is held, and the focus-taking move
    // would not come.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool AlertSuperView::event(QEvent* event)
{
    if (!m_enabled)
        return View::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        event->accept();
        return true;
    case QEvent::MouseMove:
        // A drag is swallowed; a plain move takes the focus, as entering and leaving do.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            setFocus();
        event->accept();
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        setFocus();
        event->accept();
        return true;
    default:
        return View::event(event);
    }
}

} // namespace RovoRodozoz
