/*
 * Keeps one process-wide list of counters by kind, found by linear search and extended on demand.
 * The mutex guards the list alone; callers keep shared pointers to the entities and change their
 * atomic figures without it.
 */
#include "Dunmere/StatisticFactory/SystemStatistic.h"

#include "Corvath/c/file_statistic.h"

SystemStatistic& SystemStatistic::shared()
{
    static SystemStatistic instance;
    return instance;
}

std::shared_ptr<StatisticEntity> SystemStatistic::statisticEntityWithType(qint64 kind)
{
    // Search and append share one lock, so two threads asking for a new kind get the same entity.
    std::lock_guard<std::mutex> g(m_mutex);
    for (const auto& e : m_statistics) {
        if (e->kind() == kind)
            return e;
    }
    m_statistics.append(std::make_shared<StatisticEntity>(kind));
    return m_statistics.last();
}

QList<std::shared_ptr<StatisticEntity>> SystemStatistic::statistics() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_statistics;
}

qint64 SystemStatistic::currentCount() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    qint64 sum = 0;
    // Lowering an entity's current count leaves this sum unchanged: 10 added and 4 lowered still
    // contribute 10.
    for (const auto& e : m_statistics)
        sum += e->totalCount();
    return sum + statistic_read(total_of_added_single_statistic_count);
}

qint64 SystemStatistic::currentSize() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    qint64 sum = 0;
    for (const auto& e : m_statistics)
        sum += e->totalSize();
    return sum + qint64(statistic_read(total_of_added_single_statistic_size));
}
