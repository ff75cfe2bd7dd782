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
constexpr qint64 kRemoveOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9 };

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
    switch (itemType) {
    case 0:
        // Bundles may lie anywhere in the Mac tree; the deepest known folder holding one counts.
        return { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::applicationUtilityPath(), GeneralUtility::userApplicationPath(),
            GeneralUtility::userDownlodsPath(), home, Platform::macRoot() };
    case 1:
        return { lib("/Saved Application State") };
    case 2:
        return { root("/Library/Application Support"), lib("/Application Support"), lib("/Containers") };
    case 3:
        return { lib("/Preferences"), root("/Library/Preferences"), lib("/Containers") };
    case 4:
        return { lib("/Caches"), lib("/Containers") };
    case 5:
        return { lib("/Application Support/CrashReporter"), lib("/Logs/DiagnosticReports") };
    case 6:
        return { lib("/LaunchAgents"), root("/Library/LaunchDaemons"), root("/Library/LaunchAgents"),
            root("/System/Library/LaunchAgents") };
    case 7:
        return { lib("/Logs"), root("/Library/Logs") };
    case 8:
        return { lib("") };
    case 10:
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
    if (itemType == 9)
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
        if (record.getStopState() || authFailed(record))
            break;
        if (itemType == 6)
            LaunchItemRule::restartService(item->path());
        record.m_removedTotalSize += item->totalSize();
        const bool ok = deleteItem(record, itemType, *item, clearing);
        if (!ok && itemType != 9 && d && d->answers(AppRemoveProtocol::Op::SetAuthFailedState))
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
        for (const qint64 type : kRemoveOrder) {
            switch (type) {
            case 0:
                record.removeBinariesItems();
                break;
            case 1:
                record.removeSavedStateItems();
                break;
            case 2:
                record.removeAppliationSupportItems();
                break;
            case 3:
                record.removePreferenceItems();
                break;
            case 4:
                record.removeCacheItems();
                break;
            case 5:
                record.removeCrashItems();
                break;
            case 6:
                record.removeLoginItems();
                break;
            case 7:
                record.removeLogItems();
                break;
            case 8:
                record.removeLibraryItems();
                break;
            case 10:
                record.removeOtherItems();
                break;
            case 9:
                record.removeDockItems();
                break;
            }
            if (type != 9 && (authFailed(record) || record.getStopState()))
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
            if (record.getStopState() || authFailed(record))
                return;
            switch (t) {
            case 1:
                record.clearSavedStateItems();
                break;
            case 2:
                record.clearAppliationSupportItems();
                break;
            case 3:
                record.clearPreferenceItems();
                break;
            case 4:
                record.clearCacheItems();
                break;
            case 5:
                record.clearCrashItems();
                break;
            case 6:
                record.clearLoginItems();
                break;
            case 7:
                record.clearLogItems();
                break;
            case 8:
                record.clearLibraryItems();
                break;
            case 9:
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
