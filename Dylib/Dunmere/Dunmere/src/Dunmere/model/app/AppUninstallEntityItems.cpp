// The record's item arrays as the store of its rules and its removal, and
// the runs of one leftover kind's row.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Dunmere/model/app/MeasuredAppend.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Dunmere/model/app/leftover/LeftoverKind.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"
#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Platform/Dispatch.h"
#include "Platform/WalkContext.h"
#include "Platform/Workspace.h"

#include <QFileInfo>

// Keeps a record's leftovers in one array per item type, and passes the scan and removal of a kind
// to rule and removal code that is given the record itself. Finds enter through addLeftover and
// appendItem, and are sized as they are appended or, when that is put off, by sizeLeftovers;
// settleLeftoverSizes then brings the figures into the selected totals. The item type is checked
// before it indexes the arrays, which are changed under m_itemsLock.
void AppUninstallEntity::emptyItems(qint64 itemType)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType] && !m_items[itemType]->isEmpty())
        m_items[itemType]->clear();
}

bool AppUninstallEntity::addLeftover(qint64 itemType, const QString& path, const AppItem& by, const QString& itemName)
{
    if (!validItemType(itemType))
        return false;
    auto item = std::make_shared<AppItem>();
    item->setAppBundleIdentifer(by.appBundleIdentifer());
    item->setIconImg(Platform::Workspace::iconForFile(path));
    item->setPath(path);
    // Without a given name the last path component is shown: "/Library/Logs/Acme" gives "Acme",
    // but a path ending in a slash would give an empty name.
    item->setItemName(itemName.isEmpty() ? QFileInfo(path).fileName() : itemName);
    return appendItem(itemType, item, true);
}

bool AppUninstallEntity::appendItem(qint64 itemType, const std::shared_ptr<AppItem>& item, bool unique)
{
    if (!validItemType(itemType))
        return false;
    // Paths are compared only when unique is asked for; an array not made yet holds no repeat.
    auto repeated = [&] {
        const AppItemArray& items = m_items[itemType];
        return unique && items && checkRepeatPath(item->path(), *items);
    };
    // Sized here, on the scan's worker and under its stop flag, so a page only reads the figure;
    // or after the list is shown, by sizeLeftovers.
    const bool listed = MeasuredAppend::append(
        m_itemsLock, *item, repeated,
        [&] {
            // A reference to the slot, so that an array made here on the first find stays in the
            // record.
            AppItemArray& items = m_items[itemType];
            if (!items)
                items = std::make_shared<AppItemList>();
            items->append(item);
        },
        !m_leftoversSizedLater);
    if (!listed)
        return false;
    // Reported only once it is in the array; a refused item is never announced.
    reportItem(itemType, item);
    return true;
}

bool AppUninstallEntity::sizeLeftovers(const std::function<void(const std::shared_ptr<AppItem>&)>& sized)
{
    AppItemList all;
    for (qint64 t = typeNumber(ItemType::Executables); t < kRecordItemTypeCount; ++t)
        all.append(itemsOfType(t));
    // A few walks at a time, as the executables are sized; each carries the caller's stop.
    Platform::Dispatch::apply(all.size(), 4, [&](long long k) {
        const auto& item = all.at(k);
        // The stop is asked before each item, so those left after it are not walked. The callback
        // runs inside the parallel walks and must bear that.
        if (!Platform::WalkContext::stopRequested() && item->measureSize() && sized)
            sized(item);
    });
    if (Platform::WalkContext::stopRequested())
        return false;
    // Reached only by a pass that was not stopped; otherwise the sizes stay marked as pending.
    m_leftoverSizesPending = false;
    return true;
}

void AppUninstallEntity::settleLeftoverSizes()
{
    for (const auto& node : bindingItems()) {
        for (const auto& row : node->childs()) {
            const auto item = std::dynamic_pointer_cast<AppItem>(row->bindingItem());
            if (item && item->checkState() == CheckState::On)
                item->setSelectedSize(item->totalSize());
        }
        // Rows first, then their node, then the record: each sum needs the figures below it
        // settled.
        node->addUpSelectedCountAndSize();
    }
    addUpSelectedCountAndSize();
}

void AppUninstallEntity::dropItems(qint64 itemType, const AppItemList& gone)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    // Items are matched by pointer, not by path: an equal item made separately stays.
    if (m_items[itemType])
        m_items[itemType]->removeIf([&](const auto& i) { return gone.contains(i); });
}

void AppUninstallEntity::scanKind(ItemType t)
{
    const LeftoverKind* kind = LeftoverKind::of(t);
    // A kind without a scan function leaves its array as it was.
    if (!kind || !kind->scan)
        return;
    LeftoverRuleFrame frame(*this, *this, t);
    kind->scan(frame);
}

void AppUninstallEntity::removeKind(ItemType t, bool clearing)
{
    UninstallRemoval::category(*this, *this, t, clearing);
}

QStringList AppUninstallEntity::foundInFolders(qint64 itemType) const
{
    const LeftoverKind* kind = LeftoverKind::of(itemType);
    return kind ? kind->foundIn(*this) : QStringList();
}

void AppUninstallEntity::startRemoveDetails() { UninstallRemoval::removeAll(*this, *this); }

void AppUninstallEntity::startClearDetails(const QList<qint64>& itemTypes)
{
    UninstallRemoval::clear(*this, *this, itemTypes);
}

void AppUninstallEntity::restartService(const QString& path) { LaunchItemRule::restartService(path); }
