#pragma once
#include <QByteArray>

class QObject;

namespace RovoRodozoz {

// The Return handling the application's fields share: on "insertNewline:" or
// "insertNewlineIgnoringFieldEditor:", a target with an invokable enterKeyPressed(QObject*)
// runs it with the field, on the main thread, before the editor goes on. Answers whether
// the target was told; the editor handles the command either way.
bool tellEnterKeyPressed(const QByteArray& command, QObject* target, QObject* field);

} // namespace RovoRodozoz
