#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

// Keeps the applications that were removed by force (their bundle went while
// their files stayed) until a cleaner reports them handled.
class MonitorApplication {
public:
    static MonitorApplication& shared();

    void addForceRemovedApp(const QString& appPath);
    // The applications are handled: they are no longer reported.
    void clearForceRemovedApp(const QStringList& appPaths);
    QStringList forceRemovedApps() const;

private:
    MonitorApplication() = default;
    mutable std::mutex m_mutex;
    QSet<QString> m_removed;
};
