/*
 * Keeps, for each root, the figures of the current week and of its last scan and clean, inside a
 * saved value that the caller passes in and stores again. refresh makes a root's detail, and
 * recordScan and recordClean change nothing without one, so refresh has to come first. State 0
 * reads as never scanned, 1 as scanned and 2 as cleaned.
 */
#include "RovoRodozoz/Junk/ScanHistory.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"

namespace RovoRodozoz::ScanHistory {

bool sameWeek(const QDateTime& date, const QDateTime& now)
{
    if (!date.isValid() || !now.isValid())
        return false;
    // Two dates share a week when they share its Monday. Qt counts Monday as 1 and Sunday as 7, so
    // a Wednesday goes back 2 days and a Sunday 6.
    auto monday = [](const QDate& d) { return d.addDays(1 - d.dayOfWeek()); };
    return monday(date.toLocalTime().date()) == monday(now.toLocalTime().date());
}

SavedDetail* detailOf(ScanCleanSaved& saved, qint64 identifier)
{
    for (SavedDetail& d : saved.savedDetails)
        if (d.identifier == identifier)
            return &d;
    return nullptr;
}

bool refresh(ScanCleanSaved& saved, qint64 identifier, const QDateTime& now, QString& describe)
{
    bool changed = false;
    SavedDetail* d = detailOf(saved, identifier);
    if (!d) {
        SavedDetail fresh;
        fresh.reset(now);
        fresh.identifier = identifier;
        saved.savedDetails.append(fresh);
        describe = Platform::localized(QStringLiteral("Text_Never_Scan"));
        return true;
    }
    // A turned week sets state 0, so the text below falls back to never scanned even though
    // lastUpdateDate is kept.
    if (!sameWeek(d->rollbackDate, now)) {
        d->state = 0;
        d->rollbackDate = now;
        d->totalSize = d->totalCount = d->deletedSize = d->deletedCount = 0;
        changed = true;
    }
    const QString when = ExtendTool::toStringWithFormatter(d->lastUpdateDate, QStringLiteral("yy/MM/dd"));
    if (d->state == 2)
        describe = localizedFormat("Text_Last_Clean", { when });
    else if (d->state == 1)
        describe = localizedFormat("Text_Last_Scan", { when });
    else
        describe = Platform::localized(QStringLiteral("Text_Never_Scan"));
    return changed;
}

bool recordScan(ScanCleanSaved& saved, qint64 identifier, quint64 size, quint64 count, const QDateTime& now)
{
    SavedDetail* d = detailOf(saved, identifier);
    if (!d)
        return false;
    d->state = 1;
    // Scans within one week add up: 300 bytes and then 200 give a total of 500, while the last
    // figures hold 200.
    if (sameWeek(d->rollbackDate, now)) {
        d->totalSize += size;
        d->totalCount += count;
    } else {
        d->rollbackDate = now;
        d->totalSize = size;
        d->totalCount = count;
        d->deletedSize = d->deletedCount = 0;
    }
    d->lastUpdateDate = now;
    d->lastTotalSize = size;
    d->lastTotalCount = count;
    return true;
}

bool recordClean(ScanCleanSaved& saved, qint64 identifier, quint64 totalSize, quint64 totalCount, quint64 deletedSize,
    quint64 deletedCount, const QDateTime& now)
{
    SavedDetail* d = detailOf(saved, identifier);
    if (!d)
        return false;
    d->state = 2;
    if (sameWeek(d->rollbackDate, now)) {
        d->deletedSize += deletedSize;
        d->deletedCount += deletedCount;
    } else {
        d->rollbackDate = now;
        // The new week holds no scan yet, so its totals come from the caller; within a week they
        // stay as recordScan set them.
        d->totalSize = totalSize;
        d->totalCount = totalCount;
        d->deletedSize = deletedSize;
        d->deletedCount = deletedCount;
    }
    d->lastUpdateDate = now;
    d->lastDeletedSize = deletedSize;
    d->lastDeletedCount = deletedCount;
    return true;
}

quint64 cleanedSize(const ScanCleanSaved& saved)
{
    quint64 sum = 0;
    for (const SavedDetail& d : saved.savedDetails)
        sum += d.deletedSize;
    return sum;
}

} // namespace RovoRodozoz::ScanHistory
