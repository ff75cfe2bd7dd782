#pragma once
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Dunmere/model/app/leftover/LeftoverStore.h"

#include <functional>
#include <memory>

// What one leftover rule of a record works with: the record's executable
// items as they were when the rule began, its stop test and progress, the
// rule's own array (emptied when the frame is made), and the other installed
// applications, listed at most once per rule. The record makes the frame of
// each rule it runs, handing in itself as its store.
class LeftoverRuleFrame {
public:
    LeftoverRuleFrame(const AppUninstallEntity& record, LeftoverStore& store, ItemType itemType);

    const AppUninstallEntity& record() const { return m_record; }
    const AppItemList& executables() const { return m_bins; }
    bool stopped() const { return m_stopTest(); }
    // Progress of the rule's n-th look of total.
    void progress(quint64 n, quint64 total)
    {
        if (m_progress)
            m_progress(n, total);
    }
    // A leftover at path found by the executable item: added unless the
    // array already holds the path, then reported. False when not added.
    bool add(const QString& path, const AppItem& by, const QString& itemName = QString());
    // An item added as it is, even when its path is already held, then reported.
    void append(const std::shared_ptr<AppItem>& item);
    // Installed applications that are not this record's executables.
    const UninstallMatch::InstalledOthers& others();

    // Looks at every entry of the folders (listed once) for every executable
    // item, with the rule's progress; visitorFor(bin) gives what to do with
    // (folder, entry) for that item, false when it was stopped. False when stopped.
    using FolderEntryVisit = std::function<bool(const QString& folder, const QString& entry)>;
    using VisitorFor = std::function<FolderEntryVisit(const std::shared_ptr<AppItem>&)>;
    bool forEachFolderEntry(const QStringList& folders, const VisitorFor& visitorFor);
    // The same where picksFor(bin, folder) names the entries the visit can
    // take: the others are counted and passed over.
    using FolderPicks
        = std::function<LeftoverListing::Picks(const std::shared_ptr<AppItem>& bin, const QString& folder)>;
    bool forEachFolderEntry(const QStringList& folders, const FolderPicks& picksFor, const VisitorFor& visitorFor);

private:
    const AppUninstallEntity& m_record;
    LeftoverStore& m_store;
    const qint64 m_itemType;
    const AppUninstallEntity::StopTest m_stopTest; // the handler does not change while a rule runs
    const std::function<void(quint64, quint64)> m_progress; // nor does the progress's
    AppItemList m_bins;
    std::shared_ptr<const UninstallMatch::InstalledOthers> m_others;
};
