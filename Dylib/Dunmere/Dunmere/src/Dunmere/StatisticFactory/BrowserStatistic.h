#pragma once
#include "Dunmere/StatisticFactory/StatisticEntity.h"

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

// Per-browser counters by kind. Nothing fills them yet (the browser records'
// statistics hooks are empty), so every browser reads as zero.
class BrowserStatistic {
public:
    static BrowserStatistic& shared();

    // Makes the browser's list current, creating an empty one when needed.
    void statisticForBrowser(qint64 browserType);
    // The current list's entity of that kind, appended when missing; null with no current list.
    std::shared_ptr<StatisticEntity> statisticEntityWithType(qint64 kind);
    qint64 totalCountForBrowser(qint64 browserType) const;
    qint64 totalSizeForBrowser(qint64 browserType) const;
    qint64 currentCountForBrowser(qint64 browserType) const;
    qint64 currentSizeForBrowser(qint64 browserType) const;

    using List = QList<std::shared_ptr<StatisticEntity>>;
    QHash<qint64, List> browserDict() const;
    void setBrowserDict(const QHash<qint64, List>& d);

private:
    BrowserStatistic() = default;
    mutable std::mutex m_lock;
    QHash<qint64, List> m_browserDict;
    qint64 m_current = -1;
    bool m_hasCurrent = false;
};
