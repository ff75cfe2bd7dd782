/*
 * Keeps a list of registrations and hands each posted notice straight to the handlers that match
 * it. Both ways of registering end in the same kind of entry: a method found by name is wrapped in
 * a handler, so delivery treats the two alike. One mutex guards the list and the token counter,
 * and it is released before handlers run or Qt connections are made or cut. Entries are shared, so
 * one taken off the list survives until a running delivery lets go of it.
 */
#include "Platform/NotificationCenter.h"

#include <QMetaMethod>
#include <QPointer>

#include <algorithm>
#include <atomic>

namespace Platform {

struct NotificationCenter::Entry {
    Token token = 0;
    QString name;
    const QObject* object = nullptr;
    Handler handler;
    // Set for a QObject observer, to find its registrations again.
    const QObject* observer = nullptr;
    QMetaObject::Connection destroyedConnection;
    // Cleared on removal; a delivery in progress checks it before each call.
    std::atomic<bool> live { true };
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    // These connections capture this center, so they must be cut before it goes. An entry added
    // with a plain handler holds an empty connection, for which disconnect does nothing.
    for (const auto& e : m_entries)
        QObject::disconnect(e->destroyedConnection);
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, const QObject* object, Handler handler)
{
    if (!handler)
        return 0;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard lock(m_lock);
    entry->token = m_nextToken++;
    m_entries.push_back(entry);
    return entry->token;
}

// The observer's method of that name taking a Notification, else taking nothing.
static QMetaMethod observerMethod(const QObject* observer, const char* slot)
{
    const QMetaObject* meta = observer->metaObject();
    QMetaMethod bare;
    // Inherited methods come first in the index order. The first overload taking a Notification
    // wins at once, while a bare one is only remembered, so the last bare match, the most derived,
    // is returned.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal || m.name() != slot)
            continue;
        if (m.parameterCount() == 1 && m.parameterMetaType(0) == QMetaType::fromType<Notification>())
            return m;
        if (m.parameterCount() == 0)
            bare = m;
    }
    return bare;
}

bool NotificationCenter::addObserver(QObject* observer, const char* slot, const QString& name, const QObject* object)
{
    if (!observer || !slot || !*slot)
        return false;
    const QMetaMethod method = observerMethod(observer, slot);
    if (!method.isValid())
        return false;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->object = object;
    entry->observer = observer;
    // A delivery may still hold the entry after the observer is destroyed; the pointer is then
    // null and the handler does nothing.
    const QPointer<QObject> guard(observer);
    entry->handler = [guard, method](const Notification& n) {
        if (QObject* o = guard.data()) {
            if (method.parameterCount() == 1)
                method.invoke(o, Qt::DirectConnection, Q_ARG(Platform::Notification, n));
            else
                method.invoke(o, Qt::DirectConnection);
        }
    };
    {
        // The token is drawn early because the destroyed connection needs it to name the entry.
        std::lock_guard lock(m_lock);
        entry->token = m_nextToken++;
    }
    const Token token = entry->token;
    // Connected before the entry is listed, so no one reads the connection while it is set.
    entry->destroyedConnection
        = QObject::connect(observer, &QObject::destroyed, [this, token] { removeObserver(token); });
    std::lock_guard lock(m_lock);
    m_entries.push_back(entry);
    return true;
}

void NotificationCenter::removeObserver(Token token)
{
    // Declared outside the lock's scope so that a last reference dies after unlocking: destroying
    // a handler can run code that calls back into the center, and the mutex is not recursive.
    std::shared_ptr<Entry> gone;
    {
        std::lock_guard lock(m_lock);
        const auto it
            = std::find_if(m_entries.begin(), m_entries.end(), [token](const auto& e) { return e->token == token; });
        if (it == m_entries.end())
            return;
        gone = *it;
        gone->live = false;
        m_entries.erase(it);
    }
    QObject::disconnect(gone->destroyedConnection);
}

void NotificationCenter::removeObserver(const QObject* observer)
{
    if (!observer)
        return;
    std::vector<std::shared_ptr<Entry>> gone;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if ((*it)->observer == observer) {
                (*it)->live = false;
                gone.push_back(*it);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& e : gone)
        QObject::disconnect(e->destroyedConnection);
}

void NotificationCenter::postNotification(const Notification& notification)
{
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(m_lock);
        for (const auto& e : m_entries) {
            // A post without an object reaches only entries registered for any object. Observers
            // added during the delivery are not in this copy and wait for the next post.
            if ((e->name.isEmpty() || e->name == notification.name) && (!e->object || e->object == notification.object))
                matching.push_back(e);
        }
    }
    // Called without the lock: observers may post, add and remove meanwhile.
    for (const auto& e : matching) {
        // Checked just before the call, so removal does not interrupt or wait for a handler
        // already running on another thread.
        if (e->live)
            e->handler(notification);
    }
}

void NotificationCenter::postNotificationName(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    postNotification(Notification { name, object, userInfo });
}

} // namespace Platform
