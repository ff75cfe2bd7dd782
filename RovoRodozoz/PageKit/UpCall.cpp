/*
 * Finds a method by name and argument count through Qt's meta-object and calls it at once on the
 * caller's thread. Both entry points share one search, which settles the choice before argument
 * types are looked at.
 */
#include "RovoRodozoz/PageKit/UpCall.h"

#include <QMetaMethod>

namespace RovoRodozoz::UpCall {

static int methodIndex(const QObject* receiver, const char* name, int argumentCount)
{
    if (!receiver)
        return -1;
    const QMetaObject* meta = receiver->metaObject();
    // Indexes start with the base classes, so an inherited match wins over a later overload with
    // the same count.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.name() == name && m.parameterCount() == argumentCount && m.methodType() != QMetaMethod::Signal)
            return i;
    }
    return -1;
}

bool answers(const QObject* receiver, const char* name, int argumentCount)
{
    return methodIndex(receiver, name, argumentCount) >= 0;
}

bool send(QObject* receiver, const char* name, const QVariantList& arguments)
{
    const int index = methodIndex(receiver, name, int(arguments.size()));
    if (index < 0 || arguments.size() > 3)
        return false;
    const QMetaMethod m = receiver->metaObject()->method(index);
    QVariantList converted = arguments;
    QGenericArgument args[3];
    for (int i = 0; i < converted.size(); ++i) {
        const QMetaType type = m.parameterMetaType(i);
        if (type.id() != QMetaType::QVariant) {
            // An argument that cannot be converted goes in as the type's default value, such as 0
            // for an int; the call still happens.
            if (converted[i].metaType() != type && !converted[i].convert(type))
                converted[i] = QVariant(type);
            args[i] = QGenericArgument(type.name(), converted[i].constData());
        } else {
            // A QVariant parameter takes the variant itself, not the value inside it.
            args[i] = QGenericArgument("QVariant", &converted[i]);
        }
    }
    return m.invoke(receiver, Qt::DirectConnection, args[0], args[1], args[2]);
}

} // namespace RovoRodozoz::UpCall
