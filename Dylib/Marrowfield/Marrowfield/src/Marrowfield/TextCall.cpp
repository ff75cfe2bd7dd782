/*
 * Finds a method by name and argument count among an object's meta-methods and calls it with
 * converted arguments. answers and send both go through methodIndex, so they agree on which method
 * is meant, and send converts all arguments before it invokes anything.
 */
#include "Marrowfield/TextCall.h"

#include <QMetaMethod>
#include <QObject>

#include <array>

namespace TextCall {

int methodIndex(const QObject* receiver, const char* name, int argc)
{
    if (!receiver || !name)
        return -1;
    const QMetaObject* mo = receiver->metaObject();
    const QByteArray wanted(name);
    // Inherited methods have the lower indices, so counting down meets the most derived class
    // first.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (m.parameterCount() == argc && m.name() == wanted)
            return i;
    }
    return -1;
}

bool answers(const QObject* receiver, const char* name, int argc) { return methodIndex(receiver, name, argc) >= 0; }

bool send(QObject* receiver, const char* name, const QVariantList& args)
{
    constexpr int maxArgs = 10;
    if (args.size() > maxArgs)
        return false;
    const int index = methodIndex(receiver, name, int(args.size()));
    if (index < 0)
        return false;
    const QMetaMethod m = receiver->metaObject()->method(index);

    // Each generic argument only points into values, so this array has to live until the invoke
    // returns.
    std::array<QVariant, maxArgs> values;
    std::array<QGenericArgument, maxArgs> generic;
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType type = m.parameterMetaType(i);
        if (type.id() == QMetaType::QVariant) {
            values[i] = args[i];
            // The pointer is to the variant itself, not to its content, because the parameter is a
            // QVariant.
            generic[i] = QGenericArgument("QVariant", &values[i]);
            continue;
        }
        QVariant v = args[i];
        if (!v.isValid())
            v = QVariant(type);
        else if (v.metaType() != type && !v.convert(type))
            return false;
        values[i] = v;
        generic[i] = QGenericArgument(type.name(), values[i].constData());
    }
    // Unused places stay empty and end the argument list. The result says whether the call was
    // made; the method's own return value is dropped.
    return m.invoke(receiver, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3], generic[4],
        generic[5], generic[6], generic[7], generic[8], generic[9]);
}

// The type decides, not the content: a text such as "12" is no number.
bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace TextCall
