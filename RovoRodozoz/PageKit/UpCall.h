#pragma once
#include <QObject>
#include <QVariant>

namespace RovoRodozoz::UpCall {

// Sends an upward request by name, as the pages do to their owner: the
// receiver's invokable or slot of that name and argument count is called
// with the arguments converted to its parameter types; skipped (false) when
// the receiver is null or has no such method.
bool send(QObject* receiver, const char* name, const QVariantList& arguments);
inline bool send(QObject* receiver, const char* name, const QVariant& a)
{
    return send(receiver, name, QVariantList { a });
}
inline bool send(QObject* receiver, const char* name, const QVariant& a, QObject* b)
{
    return send(receiver, name, QVariantList { a, QVariant::fromValue(b) });
}
bool answers(const QObject* receiver, const char* name, int argumentCount);

} // namespace RovoRodozoz::UpCall
