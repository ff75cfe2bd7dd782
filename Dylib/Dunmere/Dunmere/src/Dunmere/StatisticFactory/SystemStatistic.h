#pragma once
#include "Dunmere/StatisticFactory/StatisticEntity.h"

#include <QList>

#include <memory>
#include <mutex>

// The process-wide counters per kind of junk, raised by the scans and lowered
// by the removals of the engine.
class SystemStatistic {
public:
    static SystemStatistic& shared();

    // The entity of a kind; created (all zero) on first access. Never null.
    std::shared_ptr<StatisticEntity> statisticEntityWithType(qint64 kind);
    QList<std::shared_ptr<StatisticEntity>> statistics() const;
    // Found totals over every kind plus the scanners' own added counters.
    qint64 currentCount() const;
    qint64 currentSize() const;

private:
    SystemStatistic() = default;
    // Several operations may count at once from their worker threads.
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<StatisticEntity>> m_statistics;
};
