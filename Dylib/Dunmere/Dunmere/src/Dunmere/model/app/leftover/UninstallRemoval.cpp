#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Dunmere/model/app/leftover/LeftoverKind.h"
#include "Dunmere/model/app/leftover/LeftoverStore.h"

#include "Marrowfield/TextCall.h"

#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QFile>

#include <algorithm>

namespace {

void countOnParent(AppItem& item, const char* operation)
{
    const std::shared_ptr<Base> parent = item.parent();
    if (!parent || !TextCall::answers(parent.get(), operation, 2))
        return;
    const QVariant count = QVariant::fromValue(item.totalCount());
    const QVariant size = QVariant::fromValue(item.totalSize());
    TextCall::send(parent.get(), operation, { count, size });
}

} // namespace

bool UninstallRemoval::authFailed(const AppUninstallEntity& record)
{
    AppRemoveProtocol* d = record.removeDelegate();
    return d && d->answers(AppRemoveProtocol::Op::AuthFailedState) && d->authFailedState();
}

void UninstallRemoval::category(AppUninstallEntity& record, LeftoverStore& store, ItemType t, bool clearing)
{
    removeTicked(record, store, t, clearing);
    // Jobs of the removed application that still run are restarted before
    // their own category is handled, ticked or not.
    if (t == ItemType::Executables && !clearing) {
        for (const auto& item : record.itemsOfType(ItemType::LoginItems))
            LaunchItemRule::restartService(item->path());
    }
}

void UninstallRemoval::removeTicked(AppUninstallEntity& record, LeftoverStore& store, ItemType t, bool clearing)
{
    const LeftoverKind* kind = LeftoverKind::of(t);
    if (!kind)
        return;
    const qint64 itemType = typeNumber(t);
    AppRemoveProtocol* d = record.removeDelegate();
    const AppItemList items = record.itemsOfType(itemType);
    AppItemList deleted;
    const DescriptorWalk::Sweep sweep;
    for (const auto& item : items) {
        if (item->checkState() != CheckState::On)
            continue;
        // A removal ends at the first failure; a clearing goes on with the rest
        // and reports each failure. What was never reached stays, and says so.
        if (record.getStopState() || (!clearing && authFailed(record))) {
            KeptRecords::noteOutcome(item, false, Platform::KeptReason::Stopped);
            continue;
        }
        if (t == ItemType::LoginItems)
            LaunchItemRule::restartService(item->path());
        const quint64 size = item->totalSize();
        record.setRemovedTotalSize(record.removedTotalSize() + size);
        // The page shows the entry at hand and what has left the disk from the tally.
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        const qint64 freedBefore = tally ? tally->bytesFreed() : 0;
        if (tally)
            tally->setCurrent(QFile::encodeName(item->path()));
        // Still what was scanned: below the folder it was found in, reached
        // through real folders only; only then may the privileged helper be asked.
        ScanGuard::Leftover left;
        const bool ok = kind->remove ? kind->remove(record, *item, clearing)
                                     : ScanGuard::removeUnder(item->path(), kind->foundIn(record), &left);
        KeptRecords::noteOutcome(item, ok, left.reason());
        const qint64 freed = tally ? tally->bytesFreed() - freedBefore : 0;
        if (tally && !ok && (left.stopped || freed > 0)) {
            // Stopped inside the item, or kept in part: it keeps what is left of it (never
            // 0, which would have it measured afresh), and the removed total only what went.
            const quint64 rest = quint64(std::max<qint64>(qint64(size) - std::max<qint64>(freed, 0), 1));
            // It was ticked to go: what is left of it stays ticked.
            item->setTotalSize(rest);
            item->setSelectedSize(rest);
            record.setRemovedTotalSize(record.removedTotalSize() - std::min(rest, record.removedTotalSize()));
        }
        // A stop or a mount point inside leaves part of the item: not a matter of rights.
        if (!ok && !clearing && !kind->remove && !left.isPartial() && d
            && d->answers(AppRemoveProtocol::Op::SetAuthFailedState))
            d->setAuthFailedState();
        const quint64 selected = record.selectTotalSize();
        // Nothing ticked with a size: all of it is done. Never above 1.
        const double progress
            = selected == 0 ? 1.0 : std::min(1.0, double(record.removedTotalSize()) / double(selected));
        if (d && clearing && d->answers(AppRemoveProtocol::Op::AppCleaning))
            d->appCleaning(&record, item, progress, ok);
        else if (d && !clearing && d->answers(AppRemoveProtocol::Op::AppRemoving))
            d->appRemoving(&record, item, progress, ok);
        countOnParent(*item, "increaseDeletedCount");
        if (ok) {
            countOnParent(*item, "increaseRealDeletedCount");
            deleted.append(item);
        }
    }
    if (Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally)
        tally->setCurrent(QByteArray());
    // What is gone leaves the tree and the array, however the category ended.
    if (deleted.isEmpty())
        return;
    AppItemNodeList nodes = record.bindingItems();
    const auto node
        = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n->nodeType() == itemType; });
    if (node != nodes.end()) {
        for (const auto& row : (*node)->childs()) {
            const std::shared_ptr<Base> bound = row->bindingItem();
            if (std::any_of(deleted.cbegin(), deleted.cend(), [&](const auto& i) { return i == bound; }))
                (*node)->removeChild(row);
        }
        (*node)->removeControls();
        if ((*node)->childs().isEmpty()) {
            nodes.erase(node);
            record.setBindingItems(nodes);
        }
    }
    store.dropItems(itemType, deleted);
}

bool UninstallRemoval::countSelection(AppUninstallEntity& record, const QList<qint64>* clearing)
{
    quint64 selected = 0;
    record.setSelectTotalSize(0);
    for (const auto& node : record.bindingItems()) {
        if (record.getStopState())
            return false;
        node->addUpSelectedCountAndSize();
        if (!clearing)
            selected += node->selectedSize();
        else if (clearing->contains(node->nodeType()))
            selected += node->totalSize();
        else
            continue;
        record.setSelectTotalSize(selected);
    }
    record.setRemovedTotalSize(0);
    return true;
}

// The ticked items of a category a removal ended before: they stay, and say so.
static void notReached(const AppUninstallEntity& record, ItemType t)
{
    for (const auto& item : record.itemsOfType(typeNumber(t)))
        if (item->checkState() == CheckState::On)
            KeptRecords::noteOutcome(item, false, Platform::KeptReason::Stopped);
}

void UninstallRemoval::keepTicked(const AppUninstallEntity& record)
{
    for (const LeftoverKind* kind : LeftoverKind::inRemovalOrder())
        notReached(record, kind->type);
}

void UninstallRemoval::removeAll(AppUninstallEntity& record, LeftoverStore& store)
{
    AppRemoveProtocol* d = record.removeDelegate();
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveStart))
        d->appRemoveStart(&record);
    auto run = [&] {
        if (!countSelection(record, nullptr) || record.getStopState())
            return;
        for (const LeftoverKind* kind : LeftoverKind::inRemovalOrder()) {
            if (authFailed(record) || record.getStopState())
                notReached(record, kind->type);
            else
                category(record, store, kind->type, false);
        }
    };
    const auto bundleBytes = [&record] {
        quint64 sum = 0;
        for (const auto& item : record.itemsOfType(typeNumber(ItemType::Executables)))
            sum += item->totalSize();
        return sum;
    };
    const quint64 bundleBefore = bundleBytes();
    run();
    // The bundle gone, what the application still takes on disk is what is left of its
    // leftovers: the size its list shows, summed here from the sizes the scan measured.
    // A bundle cut short by a Stop shows what is left of it.
    if (record.itemsOfType(typeNumber(ItemType::Executables)).isEmpty())
        record.setAppSize(record.totalSize());
    else if (const quint64 bundleAfter = bundleBytes(); bundleAfter != bundleBefore)
        record.setAppSize(bundleAfter);
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveCompleted))
        d->appRemoveCompleted(&record);
}

void UninstallRemoval::clear(AppUninstallEntity& record, LeftoverStore& store, const QList<qint64>& itemTypes)
{
    AppRemoveProtocol* d = record.removeDelegate();
    if (d && d->answers(AppRemoveProtocol::Op::AppClearStart))
        d->appClearStart(&record);
    auto run = [&] {
        QList<qint64> types;
        for (const qint64 t : itemTypes) {
            if (record.getStopState())
                return;
            types.append(t);
        }
        if (!countSelection(record, &types))
            return;
        for (const qint64 t : types) {
            if (record.getStopState())
                return;
            const LeftoverKind* kind = LeftoverKind::of(t);
            if (kind && kind->clearable)
                category(record, store, kind->type, true);
        }
    };
    run();
    if (d && d->answers(AppRemoveProtocol::Op::AppCleanCompleted))
        d->appCleanCompleted(&record);
}
