// The record's item arrays as the store of its rules and its removal, and
// the runs of one leftover kind's row.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Dunmere/model/app/MeasuredAppend.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Dunmere/model/app/leftover/LeftoverKind.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"
#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Platform/Workspace.h"

#include <QFileInfo>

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
    item->setItemName(itemName.isEmpty() ? QFileInfo(path).fileName() : itemName);
    return appendItem(itemType, item, true);
}

bool AppUninstallEntity::appendItem(qint64 itemType, const std::shared_ptr<AppItem>& item, bool unique)
{
    if (!validItemType(itemType))
        return false;
    auto repeated = [&] {
        const AppItemArray& items = m_items[itemType];
        return unique && items && checkRepeatPath(item->path(), *items);
    };
    // Sized here, on the scan's worker and under its stop flag, so a page only reads the figure.
    const bool listed = MeasuredAppend::append(m_itemsLock, *item, repeated, [&] {
        AppItemArray& items = m_items[itemType];
        if (!items)
            items = std::make_shared<AppItemList>();
        items->append(item);
    });
    if (!listed)
        return false;
    reportItem(itemType, item);
    return true;
}

void AppUninstallEntity::dropItems(qint64 itemType, const AppItemList& gone)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType])
        m_items[itemType]->removeIf([&](const auto& i) { return gone.contains(i); });
}

void AppUninstallEntity::scanKind(ItemType t)
{
    const LeftoverKind* kind = LeftoverKind::of(t);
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
