/*
 * Finds the list positions that belong to a record, a folder or an identifier through three maps
 * filled on demand. positions holds the lock while catchUp indexes the new entries and the lookups
 * are merged; catchUp takes no lock itself.
 */
#include "Dunmere/MacFileAccesss/AllowedAppsIndex.h"

#include "Dunmere/model/app/AppEntity.h"

#include <algorithm>

void AllowedAppsIndex::invalidate()
{
    std::lock_guard lock(m_lock);
    m_indexed = 0;
    m_byPath.clear();
    m_byIdentifier.clear();
    m_byRecord.clear();
}

void AllowedAppsIndex::catchUp(const Apps& apps)
{
    // Only a shorter list is noticed here; one replaced at the same or a greater length needs
    // invalidate.
    if (apps.size() < m_indexed) {
        m_indexed = 0;
        m_byPath.clear();
        m_byIdentifier.clear();
        m_byRecord.clear();
    }
    for (; m_indexed < apps.size(); ++m_indexed) {
        const std::shared_ptr<AppEntity>& app = apps.at(m_indexed);
        if (!app)
            continue;
        m_byPath.emplace(app->appPath(), m_indexed);
        m_byIdentifier[app->appBundleIdentifer()].append(m_indexed);
        m_byRecord.insert(app.get(), m_indexed);
    }
}

QList<qsizetype> AllowedAppsIndex::positions(
    const Apps& apps, const AppEntity* record, const QString& folder, const QString& identifier)
{
    std::lock_guard lock(m_lock);
    catchUp(apps);
    QList<qsizetype> found;
    if (const auto it = m_byRecord.constFind(record); it != m_byRecord.cend())
        found.append(it.value());
    if (!folder.isEmpty()) {
        // The folder itself, then what starts with it; only "folder/..." is below it.
        const QString stem = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        // Sorted keys with a common prefix are neighbours. For "/A/B" the range also meets
        // "/A/BC", which the stem test drops.
        for (auto it = m_byPath.lower_bound(folder); it != m_byPath.end() && it->first.startsWith(folder); ++it) {
            if (it->first == folder || it->first.startsWith(stem))
                found.append(it->second);
        }
    }
    if (!identifier.isEmpty())
        found.append(m_byIdentifier.value(identifier));
    // One entry can match in several ways, and unique removes only neighbouring duplicates.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
