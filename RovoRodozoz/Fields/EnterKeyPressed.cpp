/*
 * Filters editor commands down to the two Return ones and calls the target's method by its
 * signature through Qt's meta-object, so targets need no common base class.
 */
#include "RovoRodozoz/Fields/EnterKeyPressed.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>

namespace RovoRodozoz {

bool tellEnterKeyPressed(const QByteArray& command, QObject* target, QObject* field)
{
    if (!target || (command != "insertNewline:" && command != "insertNewlineIgnoringFieldEditor:"))
        return false;
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfMethod("enterKeyPressed(QObject*)");
    if (index < 0)
        return false;
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to a target in the calling thread would deadlock, so the main thread
    // calls directly.
    const bool onMain = !app || QThread::currentThread() == app->thread();
    // Waited for, so the target has finished before the editor ends editing.
    return meta->method(index).invoke(
        target, onMain ? Qt::DirectConnection : Qt::BlockingQueuedConnection, Q_ARG(QObject*, field));
}

} // namespace RovoRodozoz
