/*
 * Keeps scan statistics per browser, as a list of entities with one for each kind.
 * statisticForBrowser selects the browser, and statisticEntityWithType then finds or creates the
 * entity to count into, so the selection has to come first. Totals are added up from the entities
 * on each request, under the same lock that guards the map and the selection.
 */
#include "Dunmere/StatisticFactory/BrowserStatistic.h"
#include "Corvath/util/Locked.h"

#include "Corvath/c/file_statistic.h"

BrowserStatistic& BrowserStatistic::shared()
{
    static BrowserStatistic instance;
    return instance;
}

void BrowserStatistic::statisticForBrowser(qint64 browserType)
{
    std::lock_guard lock(m_lock);
    // Selecting a browser again keeps the figures it already has.
    if (!m_browserDict.contains(browserType))
        m_browserDict.insert(browserType, List());
    m_current = browserType;
    m_hasCurrent = true;
}

std::shared_ptr<StatisticEntity> BrowserStatistic::statisticEntityWithType(qint64 kind)
{
    std::lock_guard lock(m_lock);
    // The second test matters after setBrowserDict, which may have put in a map without the
    // selected browser.
    if (!m_hasCurrent || !m_browserDict.contains(m_current))
        return nullptr;
    List& list = m_browserDict[m_current];
    for (const auto& e : std::as_const(list)) {
        if (e && e->kind() == kind)
            return e;
    }
    // The caller gets the stored entity itself, so what it adds shows up in the totals.
    auto e = std::make_shared<StatisticEntity>(kind);
    list.append(e);
    return e;
}

namespace {
// The caller must hold m_lock. An unknown browser gives an empty list and so 0, without being
// added to the map.
template <class Get> qint64 sumOf(const QHash<qint64, BrowserStatistic::List>& dict, qint64 type, Get get)
{
    qint64 total = 0;
    for (const auto& e : dict.value(type)) {
        if (e)
            total += get(*e);
    }
    return total;
}
} // namespace

qint64 BrowserStatistic::totalCountForBrowser(qint64 browserType) const
{
    std::lock_guard lock(m_lock);
    return sumOf(m_browserDict, browserType, [](const StatisticEntity& e) { return e.totalCount(); });
}

qint64 BrowserStatistic::totalSizeForBrowser(qint64 browserType) const
{
    std::lock_guard lock(m_lock);
    return sumOf(m_browserDict, browserType, [](const StatisticEntity& e) { return e.totalSize(); });
}

qint64 BrowserStatistic::currentCountForBrowser(qint64 browserType) const
{
    std::lock_guard lock(m_lock);
    // Adds the running counter to the stored totals: entities of 3 and 4 with a counter of 2 give
    // 9. The counter is added whichever browser is asked for.
    return sumOf(m_browserDict, browserType, [](const StatisticEntity& e) { return e.totalCount(); })
        + total_of_added_single_statistic_count;
}

qint64 BrowserStatistic::currentSizeForBrowser(qint64 browserType) const
{
    std::lock_guard lock(m_lock);
    return sumOf(m_browserDict, browserType, [](const StatisticEntity& e) { return e.totalSize(); })
        + qint64(total_of_added_single_statistic_size);
}

QHash<qint64, BrowserStatistic::List> BrowserStatistic::browserDict() const
{
    return Locked::read(m_lock, m_browserDict);
}

void BrowserStatistic::setBrowserDict(const QHash<qint64, List>& d) { Locked::write(m_lock, m_browserDict, d); }
