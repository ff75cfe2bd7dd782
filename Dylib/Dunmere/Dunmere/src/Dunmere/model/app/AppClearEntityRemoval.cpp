// The removal of a reset record: every ticked item, category by category,
// each checked against the folder it was found in just before it goes.
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/CategoryHeadChecks.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QSet>

#include <algorithm>

// The folders a category's items may be removed from. An empty list makes removeCategory refuse
// the item, which is the outcome for an unlisted category and for the Xcode ones when there is no
// developer folder. A new scan location needs its folder here too.
QStringList AppClearEntity::foundInFolders(ItemType t) const
{
    const QString lib = GeneralUtility::userHomePath() + QStringLiteral("/Library/");
    const QString dev = GeneralUtility::xcodeDeveloperPath();
    const auto inDev = [&](const char* name) {
        return dev.isEmpty() ? QStringList() : QStringList { dev + QLatin1Char('/') + QLatin1String(name) };
    };
    switch (t) {
    case ItemType::CacheDocuments:
        return { Platform::rooted(QStringLiteral("/.DocumentRevisions-V100")) };
    case ItemType::Archives:
        return inDev("Archives");
    case ItemType::DerivedData:
        return inDev("DerivedData");
    case ItemType::Snapshots:
        return inDev("Snapshots");
    case ItemType::SavedState:
        return { lib + QStringLiteral("Saved Application State") };
    case ItemType::Caches: {
        // Containers is given whole because the container's own folder name is looked up during
        // the scan; its cached items lie deeper, under Data/Library/Caches.
        QStringList out { lib + QStringLiteral("Caches"), lib + QStringLiteral("Containers") };
        const QString privateCaches = m_appOpera ? m_appOpera->privateCacheFolder() : QString();
        if (!privateCaches.isEmpty())
            out.append(privateCaches);
        return out;
    }
    case ItemType::CrashLogs:
        return { lib + QStringLiteral("Application Support/CrashReporter"),
            lib + QStringLiteral("Logs/DiagnosticReport") };
    case ItemType::RunningLogs:
        return { lib + QStringLiteral("Logs"), Platform::rooted(QStringLiteral("/Library/Logs")) };
    default:
        return {};
    }
}

// Sums the ticked sizes first, since progress is measured against that total, then removes
// category by category. The delegate is told of completion after a stop as well, so completion
// does not mean that everything went.
void AppClearEntity::startRemoveDetails()
{
    AppClearProtocol* d = clearDelegate();
    if (d && d->answers(AppClearProtocol::Op::AppClearStart))
        d->appClearStart(this);
    quint64 ticked = 0;
    const bool stopped = !CategoryHeadChecks::sumSelected(
        bindingItems(), [this] { return getStopState(); }, ticked);
    m_selectTotalSize = ticked;
    m_removedTotalSize = 0;
    if (!stopped) {
        for (const ItemType t : categoryOrder()) {
            if (getStopState())
                break;
            removeCategory(t);
        }
    }
    if (d && d->answers(AppClearProtocol::Op::AppCleanCompleted))
        d->appCleanCompleted(this);
}

// Tries each ticked item, reports the attempt, and prunes the successes at the end. Unlike the
// preference and saved state removals, a failed item does not end the loop.
void AppClearEntity::removeCategory(ItemType t)
{
    AppClearProtocol* d = clearDelegate();
    const QStringList folders = foundInFolders(t);
    QSet<AppItem*> removed;
    const DescriptorWalk::Sweep sweep;
    for (const auto& item : items(t)) {
        if (item->checkState() != CheckState::On)
            continue;
        if (getStopState())
            break;
        const quint64 size = item->totalSize();
        // The full size is counted before the attempt. An item that fails with nothing freed and
        // no stop stays counted, so progress still moves past it.
        m_removedTotalSize += size;
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        // The tally runs on across items, so what this item freed is the difference between the
        // readings before and after. Without a tally it is taken as 0.
        const qint64 freedBefore = tally ? tally->bytesFreed() : 0;
        ScanGuard::Leftover left;
        const bool ok = !folders.isEmpty() && ScanGuard::removeUnder(item->path(), folders, &left);
        // An item left is told with why, for the page's result (KeptRecords::Watch).
        KeptRecords::noteOutcome(item, ok, left.reason());
        if (const qint64 freed = tally ? tally->bytesFreed() - freedBefore : 0; !ok && (left.stopped || freed > 0)) {
            // Cut short: it keeps what is left of it (never 0, which would have it measured
            // afresh), so that removing the rest later counts only the rest.
            const quint64 rest = quint64(std::max<qint64>(qint64(size) - std::max<qint64>(freed, 0), 1));
            item->setTotalSize(rest);
            item->setSelectedSize(rest);
            // The total is unsigned, so no more than it holds is taken off. An empty item cut
            // short has a rest of 1 against a total that may still be 0.
            m_removedTotalSize -= std::min(rest, m_removedTotalSize.load());
        }
        // Nothing ticked but empty items: the removal is as good as done.
        const double progress
            = m_selectTotalSize == 0 ? 1.0 : std::min(1.0, double(m_removedTotalSize) / double(m_selectTotalSize));
        if (d && d->answers(AppClearProtocol::Op::AppCleaning))
            d->appCleaning(this, item, progress, ok);
        // The deleted count rises for each attempt, the real deleted count only when the item is
        // gone. An item whose parent is no ItemBase is still removed, just not counted in a row.
        const auto row = std::dynamic_pointer_cast<ItemBase>(item->parent());
        const QVariant count = QVariant::fromValue<quint64>(1);
        const QVariant bytes = QVariant::fromValue<quint64>(size);
        if (row)
            row->increaseDeletedCount(count, bytes);
        if (ok) {
            if (row)
                row->increaseRealDeletedCount(count, bytes);
            removed.insert(item.get());
        }
    }
    // Every removed item leaves the tree and its array, whatever came after it.
    prune(t, removed);
}

// Takes removed items out of the category's node, then out of its array. The pointers in the set
// are only compared, never followed, so it does not matter that an item may be destroyed on the
// way.
void AppClearEntity::prune(ItemType t, const QSet<AppItem*>& removed)
{
    if (removed.isEmpty())
        return;
    // A copy of the list, so that taking an emptied node out of m_bindingItems does not disturb
    // this loop.
    NodeList nodes = bindingItems();
    for (const auto& node : nodes) {
        if (node->nodeType() != typeNumber(t))
            continue;
        for (const auto& row : node->childs()) {
            // A row bound to something other than an AppItem casts to null, which is not in the
            // set, and so stays.
            if (removed.contains(dynamic_cast<AppItem*>(row->bindingItem().get())))
                node->removeChild(row);
        }
        node->removeControls();
        if (node->childs().isEmpty()) {
            // Released at the end of this block, before the array lock is taken below, so the two
            // locks are never held together here.
            std::lock_guard lock(m_itemsLock);
            m_bindingItems.removeAll(node);
        }
        break;
    }
    std::lock_guard lock(m_arrays->lock);
    ItemList& list = m_arrays->items[typeNumber(t)];
    list.removeIf([&](const std::shared_ptr<AppItem>& item) { return removed.contains(item.get()); });
}
