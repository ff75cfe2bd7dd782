// The record's leftover rules, removal and clearing, each handed to the
// helper of its concern, and the array operations those helpers use.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Dunmere/model/app/leftover/CacheRule.h"
#include "Dunmere/model/app/leftover/DockTileRule.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Dunmere/model/app/leftover/LibraryRule.h"
#include "Dunmere/model/app/leftover/LogRules.h"
#include "Dunmere/model/app/leftover/PreferenceRule.h"
#include "Dunmere/model/app/leftover/SavedStateRule.h"
#include "Dunmere/model/app/leftover/SupportRule.h"
#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Platform/Workspace.h"

#include <QFileInfo>

// Empties the list in place and keeps the object, so whoever shares the pointer sees it empty too.
// An unknown type is ignored, and a list not yet made stays unmade.
void AppUninstallEntity::emptyItems(qint64 itemType)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType] && !m_items[itemType]->isEmpty())
        m_items[itemType]->clear();
}

// Builds the item for a path a rule has found and appends it as unique: false means an unknown
// type or a path the category already holds. The bundle identifier comes from by, which ties the
// leftover to its application.
bool AppUninstallEntity::addLeftover(qint64 itemType, const QString& path, const AppItem& by, const QString& itemName)
{
    if (!validItemType(itemType))
        return false;
    auto item = std::make_shared<AppItem>();
    item->setAppBundleIdentifer(by.appBundleIdentifer());
    item->setIconImg(Platform::Workspace::iconForFile(path));
    item->setPath(path);
    // Without a name given, the last path component is used: "/Library/Caches/com.acme.foo" is
    // shown as "com.acme.foo". The path should not end in a slash, as QFileInfo gives an empty
    // file name then.
    item->setItemName(itemName.isEmpty() ? QFileInfo(path).fileName() : itemName);
    return appendItem(itemType, item, true);
}

// Returns true when the item was added and reported. With unique set, item must not be null,
// because its path is compared with those already there.
bool AppUninstallEntity::appendItem(qint64 itemType, const std::shared_ptr<AppItem>& item, bool unique)
{
    if (!validItemType(itemType))
        return false;
    {
        // The repeat test and the append share one lock. Were it released between them, two
        // threads could both find the path absent and both add it.
        std::lock_guard lock(m_itemsLock);
        AppItemArray& items = m_items[itemType];
        if (unique && items && checkRepeatPath(item->path(), *items))
            return false;
        // A category's list is made with its first item, so users of m_items have to test the
        // pointer before using the list.
        if (!items)
            items = std::make_shared<AppItemList>();
        items->append(item);
    }
    // Reported after the lock is released, so a slow receiver does not keep other threads from
    // adding items. A rejected item has returned earlier and is not reported.
    reportItem(itemType, item);
    return true;
}

// Items are compared by pointer: another object with the same path stays. Only the array changes
// here; rows of the tree bound to the dropped items are left to the caller.
void AppUninstallEntity::dropItems(qint64 itemType, const AppItemList& gone)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType])
        m_items[itemType]->removeIf([&](const auto& i) { return gone.contains(i); });
}

// The rules get the record itself and return nothing, so what they find has to reach the caller
// through the record, by way of operations such as addLeftover.
void AppUninstallEntity::querySavedStateItems() { SavedStateRule::run(*this); }
void AppUninstallEntity::matchAppSupportWithAllRulesInPath() { SupportRule::run(*this); }
void AppUninstallEntity::matchPreferencesWithAllRulesInPath() { PreferenceRule::run(*this); }
void AppUninstallEntity::matchCachesWithAllRulesInPath() { CacheRule::run(*this); }
void AppUninstallEntity::matchLibrariesWithAllRulesInPath() { LibraryRule::run(*this); }
void AppUninstallEntity::matchCrashesWithAllRulesInPath() { LogRules::crashes(*this); }
void AppUninstallEntity::matchLogItemsWithAllRulesInPath() { LogRules::runningLogs(*this); }
void AppUninstallEntity::matchLoginItemsWithAllRulesInPath() { LaunchItemRule::run(*this); }
void AppUninstallEntity::matchDockItemsWithAllRulesInPath() { DockTileRule::run(*this); }
// The helper is given the path alone, so the call does not depend on which list, if any, holds the
// item.
void AppUninstallEntity::restartService(const QString& path) { LaunchItemRule::restartService(path); }

QStringList AppUninstallEntity::foundInFolders(qint64 itemType) const
{
    return UninstallRemoval::foundInFolders(*this, itemType);
}

void AppUninstallEntity::startRemoveDetails() { UninstallRemoval::removeAll(*this); }
void AppUninstallEntity::startClearDetails(const QList<qint64>& itemTypes)
{
    UninstallRemoval::clear(*this, itemTypes);
}

void AppUninstallEntity::removeBinariesItems()
{
    // The last argument separates the two uses of category: false removes along with the
    // application, true clears leftovers of one that stays.
    UninstallRemoval::category(*this, ItemType::Executables, false);
    // Jobs of the removed application that still run are restarted before
    // their own category is handled, ticked or not.
    for (const auto& item : itemsOfType(ItemType::LoginItems))
        restartService(item->path());
}

void AppUninstallEntity::removeSavedStateItems() { UninstallRemoval::category(*this, ItemType::SavedState, false); }
void AppUninstallEntity::removeAppliationSupportItems()
{
    UninstallRemoval::category(*this, ItemType::ApplicationSupport, false);
}
void AppUninstallEntity::removePreferenceItems() { UninstallRemoval::category(*this, ItemType::Preferences, false); }
void AppUninstallEntity::removeCacheItems() { UninstallRemoval::category(*this, ItemType::Caches, false); }
void AppUninstallEntity::removeCrashItems() { UninstallRemoval::category(*this, ItemType::CrashLogs, false); }
void AppUninstallEntity::removeLoginItems() { UninstallRemoval::category(*this, ItemType::LoginItems, false); }
void AppUninstallEntity::removeLogItems() { UninstallRemoval::category(*this, ItemType::RunningLogs, false); }
void AppUninstallEntity::removeLibraryItems() { UninstallRemoval::category(*this, ItemType::Libraries, false); }
void AppUninstallEntity::removeDockItems() { UninstallRemoval::category(*this, ItemType::DockInfo, false); }
void AppUninstallEntity::removeOtherItems() { UninstallRemoval::category(*this, ItemType::Other, false); }
// The same categories as the removals above, except Executables and Other, which have no clearing
// counterpart.
void AppUninstallEntity::clearSavedStateItems() { UninstallRemoval::category(*this, ItemType::SavedState, true); }
void AppUninstallEntity::clearAppliationSupportItems()
{
    UninstallRemoval::category(*this, ItemType::ApplicationSupport, true);
}
void AppUninstallEntity::clearPreferenceItems() { UninstallRemoval::category(*this, ItemType::Preferences, true); }
void AppUninstallEntity::clearCacheItems() { UninstallRemoval::category(*this, ItemType::Caches, true); }
void AppUninstallEntity::clearCrashItems() { UninstallRemoval::category(*this, ItemType::CrashLogs, true); }
void AppUninstallEntity::clearLoginItems() { UninstallRemoval::category(*this, ItemType::LoginItems, true); }
void AppUninstallEntity::clearLogItems() { UninstallRemoval::category(*this, ItemType::RunningLogs, true); }
void AppUninstallEntity::clearLibraryItems() { UninstallRemoval::category(*this, ItemType::Libraries, true); }
void AppUninstallEntity::clearDockItems() { UninstallRemoval::category(*this, ItemType::DockInfo, true); }
