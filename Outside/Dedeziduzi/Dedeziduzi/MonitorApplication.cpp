/*
 * Keeps a set of application paths behind one mutex, which each method holds while it touches the
 * set.
 */
#include "Dedeziduzi/MonitorApplication.h"

#include <algorithm>

MonitorApplication& MonitorApplication::shared()
{
    static MonitorApplication monitor;
    return monitor;
}

void MonitorApplication::addForceRemovedApp(const QString& appPath)
{
    if (appPath.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed.insert(appPath);
}

void MonitorApplication::clearForceRemovedApp(const QStringList& appPaths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& path : appPaths)
        m_removed.remove(path);
}

QStringList MonitorApplication::forceRemovedApps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList paths(m_removed.cbegin(), m_removed.cend());
    // A QSet has no fixed order, so sorting makes equal sets give equal lists.
    std::sort(paths.begin(), paths.end());
    return paths;
}
