/*
 * Walks the target's meta-methods, base classes first, and calls the first one whose parameters
 * fit, going on past others of the same name.
 */
#include "RovoRodozoz/Palette/ActionByName.h"

#include <QMetaMethod>
#include <QObject>

namespace RovoRodozoz {

bool sendActionByName(QObject* target, const QByteArray& action, QObject* sender)
{
    if (!target || action.isEmpty())
        return false;
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != action)
            continue;
        if (method.parameterCount() == 0)
            return method.invoke(target, Qt::DirectConnection);
        // The type must be exactly QObject*; a method taking a QWidget* is passed over and the
        // search goes on.
        if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QObject*>())
            return method.invoke(target, Qt::DirectConnection, Q_ARG(QObject*, sender));
    }
    return false;
}

} // namespace RovoRodozoz
