#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/leftover/DockTileRule.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"

#include "Marrowfield/TextCall.h"

#include "Platform/Paths.h"

#include <algorithm>

namespace {

// The remove order: the bundles first, the Dock tiles last.
constexpr ItemType kRemoveOrder[] = { ItemType::Executables, ItemType::SavedState, ItemType::ApplicationSupport,
    ItemType::Preferences, ItemType::Caches, ItemType::CrashLogs, ItemType::LoginItems, ItemType::RunningLogs,
    ItemType::Libraries, ItemType::Other, ItemType::DockInfo };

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

QStringList UninstallRemoval::foundInFolders(const AppUninstallEntity& record, qint64 itemType)
{
    const QString home = GeneralUtility::userHomePath();
    auto lib = [&](const char* rest) -> QString { return home + QStringLiteral("/Library") + QLatin1String(rest); };
    auto root = [](const char* mac) { return Platform::rooted(QLatin1String(mac)); };
    switch (ItemType(itemType)) {
    case ItemType::Executables:
        // Bundles may lie anywhere in the Mac tree; the deepest known folder holding one counts.
        return { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::applicationUtilityPath(), GeneralUtility::userApplicationPath(),
            GeneralUtility::userDownlodsPath(), home, Platform::macRoot() };
    case ItemType::SavedState:
        return { lib("/Saved Application State") };
    case ItemType::ApplicationSupport:
        return { root("/Library/Application Support"), lib("/Application Support"), lib("/Containers") };
    case ItemType::Preferences:
        return { lib("/Preferences"), root("/Library/Preferences"), lib("/Containers") };
    case ItemType::Caches:
        return { lib("/Caches"), lib("/Containers") };
    case ItemType::CrashLogs:
        return { lib("/Application Support/CrashReporter"), lib("/Logs/DiagnosticReports") };
    case ItemType::LoginItems:
        return { lib("/LaunchAgents"), root("/Library/LaunchDaemons"), root("/Library/LaunchAgents"),
            root("/System/Library/LaunchAgents") };
    case ItemType::RunningLogs:
        return { lib("/Logs"), root("/Library/Logs") };
    case ItemType::Libraries:
        return { lib("") };
    case ItemType::Other:
        return { record.appPath(), GeneralUtility::applicationUtilityPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::localApplicationPath() };
    default:
        return {};
    }
}

bool UninstallRemoval::authFailed(const AppUninstallEntity& record)
{
    AppRemoveProtocol* d = record.removeDelegate();
    return d && d->answers(AppRemoveProtocol::Op::AuthFailedState) && d->authFailedState();
}

bool UninstallRemoval::deleteItem(AppUninstallEntity& record, qint64 itemType, const AppItem& item, bool clearing)
{
    if (itemType == typeNumber(ItemType::DockInfo))
        return DockTileRule::removeTile(*record.appOpera(), item.path(), !clearing);
    // Still what was scanned: below the folder it was found in, reached
    // through real folders only; only then may the privileged helper be asked.
    return ScanGuard::removeUnder(item.path(), foundInFolders(record, itemType));
}

void UninstallRemoval::category(AppUninstallEntity& record, qint64 itemType, bool clearing)
{
    AppRemoveProtocol* d = record.removeDelegate();
    const AppItemList items = record.itemsOfType(itemType);
    AppItemList deleted;
    for (const auto& item : items) {
        if (item->checkState() != 1)
            continue;
        // A removal ends at the first failure; a clearing goes on with the rest
        // and reports each failure.
        if (record.getStopState() || (!clearing && authFailed(record)))
            break;
        if (itemType == typeNumber(ItemType::LoginItems))
            LaunchItemRule::restartService(item->path());
        record.m_removedTotalSize += item->totalSize();
        const bool ok = deleteItem(record, itemType, *item, clearing);
        if (!ok && !clearing && itemType != typeNumber(ItemType::DockInfo) && d
            && d->answers(AppRemoveProtocol::Op::SetAuthFailedState))
            d->setAuthFailedState();
        const quint64 selected = record.m_selectTotalSize;
        // Nothing ticked with a size: all of it is done. Never above 1.
        const double progress
            = selected == 0 ? 1.0 : std::min(1.0, double(record.m_removedTotalSize) / double(selected));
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
    record.dropItems(itemType, deleted);
}

void UninstallRemoval::removeAll(AppUninstallEntity& record)
{
    AppRemoveProtocol* d = record.removeDelegate();
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveStart))
        d->appRemoveStart(&record);
    auto run = [&] {
        record.m_selectTotalSize = 0;
        for (const auto& node : record.bindingItems()) {
            if (record.getStopState())
                return;
            node->addUpSelectedCountAndSize();
            record.m_selectTotalSize += node->selectedSize();
        }
        record.m_removedTotalSize = 0;
        if (record.getStopState())
            return;
        for (const ItemType type : kRemoveOrder) {
            switch (type) {
            case ItemType::Executables:
                record.removeBinariesItems();
                break;
            case ItemType::SavedState:
                record.removeSavedStateItems();
                break;
            case ItemType::ApplicationSupport:
                record.removeAppliationSupportItems();
                break;
            case ItemType::Preferences:
                record.removePreferenceItems();
                break;
            case ItemType::Caches:
                record.removeCacheItems();
                break;
            case ItemType::CrashLogs:
                record.removeCrashItems();
                break;
            case ItemType::LoginItems:
                record.removeLoginItems();
                break;
            case ItemType::RunningLogs:
                record.removeLogItems();
                break;
            case ItemType::Libraries:
                record.removeLibraryItems();
                break;
            case ItemType::Other:
                record.removeOtherItems();
                break;
            case ItemType::DockInfo:
                record.removeDockItems();
                break;
            default:
                break;
            }
            if (type != ItemType::DockInfo && (authFailed(record) || record.getStopState()))
                return;
        }
    };
    run();
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveCompleted))
        d->appRemoveCompleted(&record);
}

void UninstallRemoval::clear(AppUninstallEntity& record, const QList<qint64>& itemTypes)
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
        record.m_selectTotalSize = 0;
        for (const auto& node : record.bindingItems()) {
            if (record.getStopState())
                return;
            node->addUpSelectedCountAndSize();
            if (types.contains(node->nodeType()))
                record.m_selectTotalSize += node->totalSize();
        }
        record.m_removedTotalSize = 0;
        for (const qint64 t : types) {
            if (record.getStopState())
                return;
            switch (ItemType(t)) {
            case ItemType::SavedState:
                record.clearSavedStateItems();
                break;
            case ItemType::ApplicationSupport:
                record.clearAppliationSupportItems();
                break;
            case ItemType::Preferences:
                record.clearPreferenceItems();
                break;
            case ItemType::Caches:
                record.clearCacheItems();
                break;
            case ItemType::CrashLogs:
                record.clearCrashItems();
                break;
            case ItemType::LoginItems:
                record.clearLoginItems();
                break;
            case ItemType::RunningLogs:
                record.clearLogItems();
                break;
            case ItemType::Libraries:
                record.clearLibraryItems();
                break;
            case ItemType::DockInfo:
                record.clearDockItems();
                break;
            default:
                break;
            }
        }
    };
    run();
    if (d && d->answers(AppRemoveProtocol::Op::AppCleanCompleted))
        d->appCleanCompleted(&record);
}
