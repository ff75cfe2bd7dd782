#pragma once
#include "RovoRodozoz/Config/ScanCleanSaved.h"

#include <QDateTime>

// The week rules of the saved junk history: one detail per root, the week's
// totals restarted when the week turned, the last scan and clean kept.
namespace RovoRodozoz::ScanHistory {

// Weeks run Monday to Sunday in local time; a missing date lies in no week.
bool sameWeek(const QDateTime& date, const QDateTime& now);
// The first detail of the root, or null.
SavedDetail* detailOf(ScanCleanSaved& saved, qint64 identifier);
// Makes the root's detail when missing and restarts a turned week; true when
// saved changed. The root's description text is answered in describe.
bool refresh(ScanCleanSaved& saved, qint64 identifier, const QDateTime& now, QString& describe);
// A finished scan of the root with what it found; false when the root has no detail.
bool recordScan(ScanCleanSaved& saved, qint64 identifier, quint64 size, quint64 count, const QDateTime& now);
// A finished clean: what the root's scan found and what the clean removed; false without a detail.
bool recordClean(ScanCleanSaved& saved, qint64 identifier, quint64 totalSize, quint64 totalCount, quint64 deletedSize,
    quint64 deletedCount, const QDateTime& now);
// What the week's cleans removed over every root: the figure shown as cleaned.
quint64 cleanedSize(const ScanCleanSaved& saved);

} // namespace RovoRodozoz::ScanHistory
