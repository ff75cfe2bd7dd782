// The ordered removal of an application with its ticked leftovers, and the
// clearing of chosen leftover categories of one that stays.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Marrowfield/TextCall.h"

#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>

#include <QUrl>

#include <algorithm>

namespace PL = Platform::PropertyList;

namespace {

// The remove order: the bundles first, the Dock tiles last.
constexpr qint64 kRemoveOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9 };

// A tile's target as the Dock editor compares it: a URL's path, or the text itself.
QString tileTarget(const QVariantMap& tile)
{
    // The target sits two maps down, under tile-data and then file-data. A missing key or a value
    // of another type turns into an empty map, so a tile without a target yields an empty text
    // instead of an error.
    const QVariantMap fileData
        = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fileData.value(QStringLiteral("_CFURLString")).toString();
    if (fileData.value(QStringLiteral("_CFURLStringType")).toInt() == 15)
        return QUrl(text).path(QUrl::FullyDecoded);
    return text;
}

// Both texts are taken by value because one of them may be shortened for the comparison.
bool samePathIgnoringCase(QString a, QString b)
{
    // A slash is cut when just one side ends in it: "/Applications/Foo.app/" from a tile then
    // equals "/Applications/Foo.app" from an item. When both or neither end in one, the texts are
    // compared unchanged.
    if (a.endsWith(QLatin1Char('/')) != b.endsWith(QLatin1Char('/'))) {
        if (a.endsWith(QLatin1Char('/')))
            a.chop(1);
        else
            b.chop(1);
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Passes the item's own count and size to its parent, under the operation name given. An item
// without a parent, or whose parent does not answer that name with two arguments, is passed over
// silently.
void countOnParent(AppItem& item, const char* operation)
{
    // Held as a shared pointer so that the parent stays alive until the send below has returned.
    const std::shared_ptr<Base> parent = item.parent();
    if (!parent || !TextCall::answers(parent.get(), operation, 2))
        return;
    const QVariant count = QVariant::fromValue(item.totalCount());
    const QVariant size = QVariant::fromValue(item.totalSize());
    TextCall::send(parent.get(), operation, { count, size });
}

} // namespace

// The folders an item of this type may be deleted from. deleteItem hands them to
// ScanGuard::removeUnder, so a place where a scan rule finds items has to be listed here too, or
// their deletion has no folder to be checked against.
QStringList AppUninstallEntity::foundInFolders(qint64 itemType) const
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
        // Containers is listed for types 2, 3 and 4 alike, because support files, preferences and
        // caches can each lie inside an application's sandbox container.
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
        // The empty rest makes this the user's Library folder itself, the widest root among the
        // leftover types.
        return { lib("") };
    case 10:
        return { appPath(), GeneralUtility::applicationUtilityPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::localApplicationPath() };
    default:
        // Type 9 ends up here as well. Dock tiles are entries in a property list and not files, so
        // deleteItem sends them to removeDockTile without asking for folders.
        return {};
    }
}

// The failure is kept by the delegate, not by the record: removeCategory sets it there and this
// reads it back. Without a delegate, or with one that does not answer, the result is false and a
// failed deletion does not end the run.
bool AppUninstallEntity::authFailed()
{
    AppRemoveProtocol* d = removeDelegate();
    return d && d->answers(AppRemoveProtocol::Op::AuthFailedState) && d->authFailedState();
}

// Takes the tiles out of one tile list; true when any matched.
static bool dropTiles(QVariantMap& dock, const QString& path)
{
    bool dropped = false;
    // Applications and folders are kept in separate lists of the Dock's preferences, and a tile
    // for the path may stand in either or both, so the loop goes on after a match.
    for (const char* key : { "persistent-apps", "persistent-others" }) {
        const QString k = QLatin1String(key);
        if (!dock.contains(k))
            continue;
        QVariantList tiles = dock.value(k).toList();
        const auto gone = std::remove_if(tiles.begin(), tiles.end(), [&](const QVariant& t) {
            const QVariantMap tile = t.toMap();
            const QString type = tile.value(QStringLiteral("tile-type")).toString();
            // Tiles of other types are kept whatever their target, since their data need not name
            // a file.
            return (type == QLatin1String("file-tile") || type == QLatin1String("directory-tile"))
                && samePathIgnoringCase(tileTarget(tile), path);
        });
        // The list is a copy taken out of the map, so it has to be inserted again for the change
        // to count. An untouched list is not written back.
        if (gone != tiles.end()) {
            tiles.erase(gone, tiles.end());
            dock.insert(k, tiles);
            dropped = true;
        }
    }
    return dropped;
}

// True means that no tile for the path is left in the file, also when there was none to begin
// with. False means an empty path, preferences that are missing, empty or not a map, or a failed
// write.
bool AppUninstallEntity::removeDockTile(const QString& path, bool restartDock)
{
    // An empty path would equal the empty target of a file tile that has no URL text, and such
    // tiles would be dropped.
    if (path.isEmpty())
        return false;
    // Read again just before the change and written back at once, so nothing
    // the Dock or the user changed since the scan is undone.
    const QString prefs = GeneralUtility::appDockIconPlistPath();
    PL::Format format = PL::Format::Binary;
    const QVariant read = QFileInfo::exists(prefs) ? PL::read(prefs, &format) : QVariant();
    if (read.typeId() != QMetaType::QVariantMap || read.toMap().isEmpty())
        return false;
    QVariantMap dock = read.toMap();
    // Nothing matched, so the file is not rewritten and the Dock is not restarted.
    if (!dropTiles(dock, path))
        return true;
    // The file keeps the format it was read in, except that OpenStep is written as binary. A
    // failed write returns before the catalogue's copy is touched, so that copy still agrees with
    // the file.
    if (!PL::write(prefs, dock, format == PL::Format::OpenStep ? PL::Format::Binary : format))
        return false;
    // The catalogue's copy follows, so its own write-back agrees with the file.
    if (QVariantMap* kept = m_appOpera->appDockIconItems())
        dropTiles(*kept, path);
    // The restart comes after the write because a running Dock shows the tiles it has already
    // loaded; started again, it reads the changed list.
    if (restartDock)
        m_appOpera->runCommand({ QStringLiteral("killall"), QStringLiteral("Dock") });
    return true;
}

bool AppUninstallEntity::deleteItem(qint64 itemType, const AppItem& item, bool clearing)
{
    // Removal restarts the Dock after dropping a tile, while clearing leaves it running.
    if (itemType == 9)
        return removeDockTile(item.path(), !clearing);
    // Still what was scanned: below the folder it was found in, reached
    // through real folders only; only then may the privileged helper be asked.
    return ScanGuard::removeUnder(item.path(), foundInFolders(itemType));
}

// Deletes the ticked items of one type, reporting each as it is handled, and afterwards takes
// those that are really gone out of the tree and the array. Items that failed stay in both.
void AppUninstallEntity::removeCategory(qint64 itemType, bool clearing)
{
    AppRemoveProtocol* d = removeDelegate();
    // The loop works on a list of its own and without m_itemsLock, so slow deletions and delegate
    // calls do not hold up other users of the arrays.
    const AppItemList items = itemsOfType(itemType);
    AppItemList deleted;
    for (const auto& item : items) {
        if (item->checkState() != 1)
            continue;
        // A break and not a return: items deleted before the stop still have to leave the tree and
        // the array below.
        if (getStopState() || authFailed())
            break;
        // The job is handled while its file is still in place; after deleteItem the path may lead
        // to nothing.
        if (itemType == 6)
            restartService(item->path());
        // The size is added before the result is known, so progress measures what was handled, not
        // what was freed. With 400 selected, items of 100 and 300 report 0.25 and then 1.0 even if
        // one of them fails.
        m_removedTotalSize += item->totalSize();
        const bool ok = deleteItem(itemType, *item, clearing);
        // A Dock tile that could not be dropped is not recorded as a failure, so it does not end
        // the run as a failed file deletion does.
        if (!ok && itemType != 9 && d && d->answers(AppRemoveProtocol::Op::SetAuthFailedState))
            d->setAuthFailedState();
        const quint64 selected = m_selectTotalSize;
        // Nothing ticked with a size: all of it is done. Never above 1.
        const double progress = selected == 0 ? 1.0 : std::min(1.0, double(m_removedTotalSize) / double(selected));
        if (d && clearing && d->answers(AppRemoveProtocol::Op::AppCleaning))
            d->appCleaning(this, item, progress, ok);
        else if (d && !clearing && d->answers(AppRemoveProtocol::Op::AppRemoving))
            d->appRemoving(this, item, progress, ok);
        // The parent hears of two counts: this one for items handled, and increaseRealDeletedCount
        // for those that are gone. They differ by the failures.
        countOnParent(*item, "increaseDeletedCount");
        if (ok) {
            countOnParent(*item, "increaseRealDeletedCount");
            deleted.append(item);
        }
    }
    // What is gone leaves the tree and the array, however the category ended.
    if (deleted.isEmpty())
        return;
    AppItemNodeList nodes = bindingItems();
    const auto node
        = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n->nodeType() == itemType; });
    if (node != nodes.end()) {
        for (const auto& row : (*node)->childs()) {
            const std::shared_ptr<Base> bound = row->bindingItem();
            // Rows are matched to items by pointer, so a row goes only if it is bound to the very
            // object that was deleted, not to another with an equal path.
            if (std::any_of(deleted.cbegin(), deleted.cend(), [&](const auto& i) { return i == bound; }))
                (*node)->removeChild(row);
        }
        (*node)->removeControls();
        // A category without rows leaves the tree. nodes is a local list, so the shortened one
        // must be set again, and the iterator is not to be used after the erase.
        if ((*node)->childs().isEmpty()) {
            nodes.erase(node);
            setBindingItems(nodes);
        }
    }
    // The lock is taken this late because it guards the arrays, and the tree work above does not
    // touch them.
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType])
        m_items[itemType]->removeIf([&](const auto& i) { return deleted.contains(i); });
}

// A ticked launch item gets restartService twice in a full removal: here, and again in
// removeCategory just before its file is deleted.
void AppUninstallEntity::removeBinariesItems()
{
    removeCategory(0, false);
    // Jobs of the removed application that still run are restarted before
    // their own category is handled, ticked or not.
    for (const auto& item : itemsOfType(6))
        restartService(item->path());
}

void AppUninstallEntity::removeSavedStateItems() { removeCategory(1, false); }
void AppUninstallEntity::removeAppliationSupportItems() { removeCategory(2, false); }
void AppUninstallEntity::removePreferenceItems() { removeCategory(3, false); }
void AppUninstallEntity::removeCacheItems() { removeCategory(4, false); }
void AppUninstallEntity::removeCrashItems() { removeCategory(5, false); }
void AppUninstallEntity::removeLoginItems() { removeCategory(6, false); }
void AppUninstallEntity::removeLogItems() { removeCategory(7, false); }
void AppUninstallEntity::removeLibraryItems() { removeCategory(8, false); }
void AppUninstallEntity::removeDockItems() { removeCategory(9, false); }
void AppUninstallEntity::removeOtherItems() { removeCategory(10, false); }
// With clearing set, items are reported through appCleaning instead of appRemoving. Types 0 and 10
// have no clearing method, as the application itself stays.
void AppUninstallEntity::clearSavedStateItems() { removeCategory(1, true); }
void AppUninstallEntity::clearAppliationSupportItems() { removeCategory(2, true); }
void AppUninstallEntity::clearPreferenceItems() { removeCategory(3, true); }
void AppUninstallEntity::clearCacheItems() { removeCategory(4, true); }
void AppUninstallEntity::clearCrashItems() { removeCategory(5, true); }
void AppUninstallEntity::clearLoginItems() { removeCategory(6, true); }
void AppUninstallEntity::clearLogItems() { removeCategory(7, true); }
void AppUninstallEntity::clearLibraryItems() { removeCategory(8, true); }
void AppUninstallEntity::clearDockItems() { removeCategory(9, true); }

void AppUninstallEntity::startRemoveDetails()
{
    AppRemoveProtocol* d = removeDelegate();
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveStart))
        d->appRemoveStart(this);
    // The work sits in a lambda so that its early returns leave just the work: appRemoveCompleted
    // is still reported after a stop or a failure.
    auto run = [&] {
        m_selectTotalSize = 0;
        for (const auto& node : bindingItems()) {
            if (getStopState())
                return;
            // The node adds up its ticked items first, so that selectedSize reflects the current
            // ticks. The sum over the nodes is what removeCategory divides by.
            node->addUpSelectedCountAndSize();
            m_selectTotalSize += node->selectedSize();
        }
        m_removedTotalSize = 0;
        if (getStopState())
            return;
        for (const qint64 type : kRemoveOrder) {
            switch (type) {
            case 0:
                removeBinariesItems();
                break;
            case 1:
                removeSavedStateItems();
                break;
            case 2:
                removeAppliationSupportItems();
                break;
            case 3:
                removePreferenceItems();
                break;
            case 4:
                removeCacheItems();
                break;
            case 5:
                removeCrashItems();
                break;
            case 6:
                removeLoginItems();
                break;
            case 7:
                removeLogItems();
                break;
            case 8:
                removeLibraryItems();
                break;
            case 10:
                removeOtherItems();
                break;
            case 9:
                removeDockItems();
                break;
            }
            // Tested between categories, since removeCategory returns no result. A failure or stop
            // before type 9 therefore also leaves the Dock tile in place.
            if (type != 9 && (authFailed() || getStopState()))
                return;
        }
    };
    run();
    if (d && d->answers(AppRemoveProtocol::Op::AppRemoveCompleted))
        d->appRemoveCompleted(this);
}

void AppUninstallEntity::startClearDetails(const QList<qint64>& itemTypes)
{
    AppRemoveProtocol* d = removeDelegate();
    if (d && d->answers(AppRemoveProtocol::Op::AppClearStart))
        d->appClearStart(this);
    auto run = [&] {
        QList<qint64> types;
        for (const qint64 t : itemTypes) {
            if (getStopState())
                return;
            types.append(t);
        }
        m_selectTotalSize = 0;
        for (const auto& node : bindingItems()) {
            if (getStopState())
                return;
            node->addUpSelectedCountAndSize();
            // Categories that were not chosen add nothing, so their sizes do not hold the progress
            // down.
            if (types.contains(node->nodeType()))
                m_selectTotalSize += node->totalSize();
        }
        m_removedTotalSize = 0;
        // Categories are cleared in the order the caller lists them; kRemoveOrder plays no part
        // here.
        for (const qint64 t : types) {
            if (getStopState() || authFailed())
                return;
            switch (t) {
            case 1:
                clearSavedStateItems();
                break;
            case 2:
                clearAppliationSupportItems();
                break;
            case 3:
                clearPreferenceItems();
                break;
            case 4:
                clearCacheItems();
                break;
            case 5:
                clearCrashItems();
                break;
            case 6:
                clearLoginItems();
                break;
            case 7:
                clearLogItems();
                break;
            case 8:
                clearLibraryItems();
                break;
            case 9:
                clearDockItems();
                break;
            // Types without a clearing method, such as 0 for the bundles, are passed over, so a
            // list naming them deletes nothing of the application.
            default:
                break;
            }
        }
    };
    run();
    if (d && d->answers(AppRemoveProtocol::Op::AppCleanCompleted))
        d->appCleanCompleted(this);
}
