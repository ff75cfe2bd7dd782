/*
 * Sends a control's action on to whoever listens. A handler set on the control comes first and
 * counts as answered; otherwise the target's meta-object is searched for the named method.
 */
#include "Platform/AppKit/Control.h"

#include <QMetaMethod>

namespace Platform::AppKit {

Control::Control(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

bool Control::sendAction()
{
    if (m_handler) {
        m_handler(this);
        return true;
    }
    QObject* target = m_target.data();
    if (!target || m_action.isEmpty())
        return false;
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != m_action)
            continue;
        if (method.parameterCount() == 0)
            return method.invoke(target, Qt::DirectConnection);
        // An overload with other parameters is passed over and the search goes on, so a later one
        // that takes nothing or a QObject* can still answer.
        if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QObject*>())
            return method.invoke(target, Qt::DirectConnection, Q_ARG(QObject*, this));
    }
    return false;
}

} // namespace Platform::AppKit
