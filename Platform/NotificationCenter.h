#pragma once
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

struct Notification {
    QString name;
    QObject* object = nullptr; // the sender, compared by identity; may be null
    QVariantMap userInfo;
};

// Notices by name among the parts of the program. A post reaches, at once and
// on the posting thread, every observer registered for its name (or for every
// name) and for its object (or for any object), in the order they were added.
// Observers may be added and removed from any thread and during a delivery;
// one removed while a notice is being delivered is not called after its removal.
class NotificationCenter {
public:
    using Token = quint64;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // An empty name matches every name, a null object every object. The token
    // removes the observer; 0 for a missing handler.
    Token addObserver(const QString& name, const QObject* object, Handler handler);
    // Calls observer's slot or invokable method of that name, taking a
    // Notification or nothing. It is called directly, whatever thread the
    // observer lives in, and forgotten when the observer is destroyed.
    // False when the observer has no such method.
    bool addObserver(QObject* observer, const char* slot, const QString& name, const QObject* object);
    void removeObserver(Token token);
    // Every registration of that observer.
    void removeObserver(const QObject* observer);

    void postNotification(const Notification& notification);
    void postNotificationName(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry;
    std::mutex m_lock;
    std::vector<std::shared_ptr<Entry>> m_entries;
    Token m_nextToken = 1;
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::Notification)
