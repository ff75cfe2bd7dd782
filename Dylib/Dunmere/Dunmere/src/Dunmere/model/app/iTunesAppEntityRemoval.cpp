// The removal of the media data record: the ticked entries kind by kind, each
// still where the scan found it; the common iOS applications folder only once
// every application listed in it is gone and nothing else is left in it.
#include "Dunmere/model/app/CategoryHeadChecks.h"
#include "Dunmere/model/app/iTunesAppEntity.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

// exists() follows links and is false for a link whose target is missing; the isSymLink() test
// makes such a link count as present.
bool present(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

} // namespace

bool iTunesAppEntity::removeEntry(const std::shared_ptr<ItemBase>& record, const QString& path, qint64 kind)
{
    // An entry that has already disappeared counts as removed, so the caller adds its bytes to the
    // removed total and reports success.
    if (!present(path))
        return true;
    ScanGuard::Leftover left;
    const bool ok = ScanGuard::removeUnder(path, kindFolders(kind), &left);
    KeptRecords::noteOutcome(record, ok, left.reason());
    return ok;
}

// Adds the bytes and reports the share removed so far: 50 of 200 ticked bytes gives 0.25. The
// share is capped at 1.0 and is 1.0 when the ticked total is 0, which avoids a division by zero.
void iTunesAppEntity::gone(const std::shared_ptr<ItemBase>& reported, quint64 bytes)
{
    m_removedTotalSize += bytes;
    const quint64 ticked = m_selectTotalSize;
    const double share = ticked == 0 ? 1.0 : std::min(1.0, double(m_removedTotalSize) / double(ticked));
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppCleaningWithItem))
        m_delegate->appCleaning(this, reported, share, true);
}

// Sums the ticked bytes first, since gone() divides by that total, then removes kind by kind. A
// stop during the sum means nothing is removed. appCleanCompleted is sent in either case.
void iTunesAppEntity::startRemoveDetails()
{
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppClearStart))
        m_delegate->appClearStart(this);
    // Both totals belong to this removal alone.
    m_selectTotalSize = 0;
    m_removedTotalSize = 0;
    quint64 ticked = 0;
    const bool stopped = !CategoryHeadChecks::sumSelected(
        bindingItems(), [this] { return getStopState(); }, ticked);
    m_selectTotalSize = ticked;
    if (!stopped) {
        for (const qint64 k : { 1, 2, 4, 8, 16, 32 }) {
            // m_clearItems is set by startQueryDetails; before a first scan it is 0 and no kind is
            // removed.
            if ((m_clearItems & k) == 0)
                continue;
            if (getStopState())
                break;
            if (k == 1)
                removeBackups();
            else
                removeFiles(k);
        }
    }
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppCleanCompleted))
        m_delegate->appCleanCompleted(this);
}

// Works on a copy of the list and leaves m_files as it is. Unticked and failed entries are not
// counted in goneCount, which decides below whether the common applications folder may go.
void iTunesAppEntity::removeFiles(qint64 kind)
{
    const FileList items = files(kind);
    qsizetype goneCount = 0;
    bool stopped = false;
    for (const auto& item : items) {
        if (getStopState()) {
            stopped = true;
            break;
        }
        if (item->checkState() != CheckState::On)
            continue;
        const quint64 bytes = quint64(std::max<qint64>(0, item->size()));
        if (!removeEntry(item, item->filePath(), kind)) {
            // A failure is told as such; the entry stays listed.
            if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppCleaningWithItem))
                m_delegate->appCleaning(this, item,
                    m_selectTotalSize == 0 ? 1.0
                                           : std::min(1.0, double(m_removedTotalSize) / double(m_selectTotalSize)),
                    false);
            continue;
        }
        ++goneCount;
        gone(item, bytes);
    }
    // The folder is considered for iOS applications alone, after an unstopped run in which each
    // listed one is gone: 4 of 5 keeps it. An empty list passes too, as 0 of 0.
    if (kind != 2 || stopped || goneCount != items.size())
        return;
    // An unknown version keeps the folder, as does one below 12.7.
    const QString version = m_itunesVersion;
    if (version.isEmpty() || !ExtendTool::isGreaterThanOrEqual(version, QStringLiteral("12.7")))
        return;
    // The common folder goes only when nothing is left in it: entries never
    // listed (not ours to remove) keep it.
    const QString folder = kindFolders(2).value(0);
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || info.isSymLink())
        return;
    if (!QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return;
    // The limit passed here is the parent folder, because the folder itself is the thing to
    // remove.
    ScanGuard::removeUnder(folder, { QFileInfo(folder).path() });
}

// Removes ticked folders inside each device group. Only a group that is Off is skipped as a whole;
// a Mixed one still holds ticked folders and is searched. Stop is asked before each group and each
// folder.
void iTunesAppEntity::removeBackups()
{
    for (const auto& group : iosBackups()) {
        if (getStopState())
            return;
        if (group->checkState() == CheckState::Off)
            continue;
        for (const auto& folder : group->items()) {
            if (getStopState())
                return;
            if (folder->checkState() != CheckState::On)
                continue;
            const quint64 bytes = quint64(std::max<qint64>(0, folder->size()));
            if (!removeEntry(folder, folder->filePath(), 1)) {
                if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppCleaningWithItem))
                    m_delegate->appCleaning(this, group, 0.0, false);
                continue;
            }
            // The delegate is told the group, not the folder, so a group with three removed
            // folders is reported three times.
            gone(group, bytes);
        }
    }
}
