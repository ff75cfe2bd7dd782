#pragma once
#include <QByteArray>

class QObject;

namespace RovoRodozoz {

// Sends a target-action pair's action by its name: the target's first method of that name
// that takes nothing or the sender (a QObject*) is called, at once. False when none is.
bool sendActionByName(QObject* target, const QByteArray& action, QObject* sender);

} // namespace RovoRodozoz
