// The media data record: its six lists, the scanner callbacks that fill them,
// the category tree and its totals.
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/CategoryHeadChecks.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Localization.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>

#include <type_traits>

namespace {

// A backup's own description, read only when it is a file the user may remove
// reached without a link (UserFile): another user's names no device here.
QVariantMap backupInfo(const QString& backup)
{
    return Platform::UserFile(backup + QStringLiteral("/Info.plist"), Platform::UserFile::Owners::UserOrSystem)
        .propertyList()
        .toMap();
}

// What a scanner hands back to our callback: the stop flag it was given is the
// first member, so the callback finds the record and kind of its own scan.
struct ScanContext {
    int32_t stop = 0;
    iTunesAppEntity* record = nullptr;
    qint64 kind = 0;
};
// onEntry casts the address of stop back to the whole struct. That is valid only for a
// standard-layout type, whose first member shares its address, so a virtual function or a base
// with fields added here must fail the build.
static_assert(std::is_standard_layout_v<ScanContext>);

// Files one entry under the kind of its scan and gives it a first tick. Both add methods return
// null for an entry they refuse, which then gets no tick. The return value is 0 on each path, so a
// refused entry looks the same to the scanner as a filed one.
int onEntry(FileStatus* status, int32_t* stop)
{
    auto* ctx = reinterpret_cast<ScanContext*>(stop);
    if (!ctx || !ctx->record || !status)
        return 0;
    if (ctx->kind == 1) {
        if (auto folder = ctx->record->addBackupStatus(status, true))
            folder->setCheckState(CheckState::On, false, nullptr);
        return 0;
    }
    auto item = ctx->record->addStatus(status, ctx->kind, true);
    if (!item)
        return 0;
    // Caches (4) and extras (32) start ticked, iOS applications (2) unticked. For downloads and
    // software updates the path's ending decides, case-sensitively: "a.ipsw.download" is ticked,
    // "a.ipsw" is not. These ticks last until buildItemNodesWithCheckState gives the items its own
    // state.
    CheckState state = CheckState::On;
    if (ctx->kind == 2)
        state = CheckState::Off;
    else if (ctx->kind == 8 || ctx->kind == 16)
        state
            = item->filePath().endsWith(QLatin1String(".download")) || item->filePath().endsWith(QLatin1String(".tmp"))
            ? CheckState::On
            : CheckState::Off;
    item->setCheckState(state, false, nullptr);
    return 0;
}

using Scanner = int (*)(FileStatusCallback, int32_t*);

// startQueryDetails calls the result without testing it, so each value in kKinds needs a case
// here; a missing one would call a null pointer.
Scanner scannerOf(qint64 kind)
{
    switch (kind) {
    case 1:
        return &itunes_backups;
    case 2:
        return &itunes_ios_apps;
    case 4:
        return &itunes_cache;
    case 8:
        return &itunes_download;
    case 16:
        return &itunes_iossoftware_updates;
    case 32:
        return &itunes_extras;
    default:
        return nullptr;
    }
}

// The order of scanning and of the category nodes. The values are single bits that add up to 63,
// which is kAllKinds; a new kind has to change both, the switches on kind and the list in
// startRemoveDetails.
constexpr qint64 kKinds[] = { 1, 2, 4, 8, 16, 32 };

} // namespace

iTunesAppEntity::iTunesAppEntity() { m_itunesVersion = GeneralUtility::getiTunesVersion(); }

iTunesAppEntity::~iTunesAppEntity() = default;

std::shared_ptr<AppEntity> iTunesAppEntity::create() { return std::make_shared<iTunesAppEntity>(); }

QString iTunesAppEntity::nodeKey(qint64 kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("iTunes_iOS_Backup");
    case 2:
        return QStringLiteral("iTunes_iOS_APP");
    case 4:
        return QStringLiteral("iTunes_Caches");
    case 8:
        return QStringLiteral("iTunes_Downloads");
    case 16:
        return QStringLiteral("iTunes_iOS_Software_Updates");
    case 32:
        return QStringLiteral("iTunes_Extras");
    default:
        return QString();
    }
}

// Builds the host paths by putting the home folder before fixed tails. The list is also the limit
// removeEntry hands to the removal, so a folder dropped here makes its entries unremovable. Kind 2
// must keep its applications folder first, since removeFiles takes value(0) as the common folder.
QStringList iTunesAppEntity::kindFolders(qint64 kind)
{
    const QString home = GeneralUtility::userHomePath();
    QStringList tails;
    switch (kind) {
    case 1:
        tails = { QStringLiteral("/Library/Application Support/MobileSync/Backup"),
            QStringLiteral("/Library/Application Support/Zidezozi/Backup") };
        break;
    case 2:
        tails = { QStringLiteral("/Music/iTunes/iTunes Media/Mobile Applications") };
        break;
    case 4:
        tails
            = { QStringLiteral("/Music/iTunes/Album Artwork/Cache"), QStringLiteral("/Music/Music/Album Artwork/Cache"),
                  QStringLiteral("/Library/Caches/com.apple.iTunes/fsCachedData"),
                  QStringLiteral("/Library/Caches/com.apple.iTunes/CommerceRequestCache/fsCachedData"),
                  QStringLiteral("/Library/Caches/com.apple.iTunes/SubscriptionPlayCache") };
        break;
    case 8:
        tails = { QStringLiteral("/Music/iTunes/Album Artwork/Download"),
            QStringLiteral("/Music/Music/Album Artwork/Download"),
            QStringLiteral("/Music/iTunes/iTunes Media/Downloads"),
            QStringLiteral("/Music/Music/Media/Downloads-Music") };
        break;
    case 16:
        tails = { QStringLiteral("/Library/iTunes/iPod Software Updates"),
            QStringLiteral("/Library/iTunes/iPhone Software Updates"),
            QStringLiteral("/Library/iTunes/iPad Software Updates") };
        break;
    case 32:
        tails = { QStringLiteral("/Music/iTunes/iTunes Media/Movies"),
            QStringLiteral("/Music/iTunes/iTunes Media/Home Videos") };
        break;
    default:
        break;
    }
    QStringList out;
    // Without a home folder the tails would turn into absolute paths such as
    // "/Library/Caches/...", outside the user's own data. An empty list is returned instead.
    if (home.isEmpty())
        return out;
    for (const QString& t : tails)
        out.append(home + t);
    return out;
}

iTunesAppEntity::BackupList iTunesAppEntity::iosBackups() const { return Locked::read(m_listLock, m_iosBackups); }

// Returns a copy taken under the lock, so callers can loop over it while a scan appends. value()
// gives an empty list for an unknown kind and adds no entry to the hash.
iTunesAppEntity::FileList iTunesAppEntity::files(qint64 kind) const
{
    std::lock_guard lock(m_listLock);
    return m_files.value(kind);
}

QList<std::shared_ptr<ItemNode>> iTunesAppEntity::bindingItems() const
{
    return Locked::read(m_listLock, m_bindingItems);
}

// The stop question goes to handler(), while progress goes to m_delegate; the two are set
// separately. With no handler, or one that is not an ITunesRecordProtocol, the answer is false and
// the work runs on.
bool iTunesAppEntity::getStopState()
{
    auto* d = dynamic_cast<ITunesRecordProtocol*>(handler());
    return d && d->answers(ITunesRecordProtocol::Op::QueryStopState) && d->queryStopState();
}

void iTunesAppEntity::reportFound(const std::shared_ptr<FileEntity>& item)
{
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppScanItemWithFileItem))
        m_delegate->appScanItem(this, item);
}

// Checks one entry, measures it, lists it under its kind and reports it. The cheap tests come
// before ItemSize::measure, which may have to walk a whole folder. Null means the entry was not
// listed.
std::shared_ptr<FileEntity> iTunesAppEntity::addStatus(const FileStatus* status, qint64 kind, bool checkPermission)
{
    if (getStopState() || !status || !status->path)
        return nullptr;
    // A 'w' anywhere in the permission text is enough. A null text makes an empty QByteArray and
    // is refused as well.
    if (checkPermission && !QByteArray(status->permission).contains('w'))
        return nullptr;
    // Extras are the media application's own "ite" files only.
    if (kind == 32 && (!status->extension || QByteArray(status->extension) != "ite"))
        return nullptr;
    auto item = FileEntity::create(status);
    if (!item || item->filePath().isEmpty())
        return nullptr;
    // A size cut short by Stop is no size: such a file is not listed. A folder's
    // own entry leaves with it.
    const std::optional<quint64> size = ItemSize::measure(item->filePath());
    if (!size)
        return nullptr;
    item->setSize(qint64(*size));
    {
        // The lock covers the append alone. It is released before reportFound because the mutex is
        // not recursive: a delegate that calls files() from its callback would otherwise deadlock.
        std::lock_guard lock(m_listLock);
        m_files[kind].append(item);
    }
    reportFound(item);
    return item;
}

// Files a backup folder under the group of its device, making the group when this is its first
// folder. The group key is the "Target Identifier" of Info.plist, or kBrokenGroup when a plist is
// missing, so broken backups share one group.
std::shared_ptr<BackupFolderEntity> iTunesAppEntity::addBackupStatus(const FileStatus* status, bool checkPermission)
{
    if (getStopState() || !status || !status->path)
        return nullptr;
    if (checkPermission && !QByteArray(status->permission).contains('w'))
        return nullptr;
    const QString p = QFile::decodeName(status->path);
    const auto has = [&](const char* name) { return QFileInfo::exists(p + QLatin1Char('/') + QLatin1String(name)); };
    // A backup still in its database form is not ours to judge.
    if (has("Manifest.mbdb") || has("Manifest.db"))
        return nullptr;
    const std::optional<quint64> size = ItemSize::measure(p);
    if (!size)
        return nullptr;
    const bool complete = has("Info.plist") && has("Manifest.plist");
    QVariantMap info;
    QString key = QLatin1String(BackupEntity::kBrokenGroup);
    if (complete) {
        info = backupInfo(p);
        // A complete backup whose plist lacks the identifier gets a null key, distinct from an
        // identifier that is present but empty.
        key = info.contains(QStringLiteral("Target Identifier"))
            ? info.value(QStringLiteral("Target Identifier")).toString()
            : QString();
    }
    std::shared_ptr<BackupEntity> group;
    {
        std::lock_guard lock(m_listLock);
        for (const auto& g : m_iosBackups) {
            // QString's == treats null and empty as equal, so the isNull() comparison is what
            // keeps those two cases in separate groups.
            if (g->uuid() == key && g->uuid().isNull() == key.isNull()) {
                group = g;
                break;
            }
        }
    }
    const bool fresh = !group;
    auto folder = std::make_shared<BackupFolderEntity>(group, status);
    if (fresh) {
        group = std::make_shared<BackupEntity>();
        if (complete) {
            const auto text = [&](const char* k) {
                const QString name = QLatin1String(k);
                return info.contains(name) ? info.value(name).toString() : QString();
            };
            group->setDeviceName(text("Device Name"));
            group->setUuid(key);
            group->setProductName(text("Product Name"));
            group->setProductType(text("Product Type"));
        } else {
            group->setDeviceName(Platform::localized(QStringLiteral("Broken Backups")));
            group->setUuid(key);
        }
    }
    if (!complete && has("Info.plist")) {
        // Not read for grouping: only so the broken backup's row can name its device.
        const QVariantMap own = backupInfo(p);
        folder->setDeviceName(own.value(QStringLiteral("Device Name")).toString().trimmed());
    }
    if (complete) {
        if (info.contains(QStringLiteral("GUID")))
            folder->setGuid(info.value(QStringLiteral("GUID")).toString());
        if (info.contains(QStringLiteral("Last Backup Date")))
            folder->setLastBackupDate(Platform::PropertyList::dateTime(info.value(QStringLiteral("Last Backup Date"))));
    }
    folder->setSize(qint64(*size));
    group->addItem(folder);
    // A new group is published after its names and first folder are set, so iosBackups() doesn't
    // hand out a half-filled one.
    if (fresh) {
        std::lock_guard lock(m_listLock);
        m_iosBackups.append(group);
    }
    reportFound(folder);
    return folder;
}

// Runs the scanners of the chosen kinds one after another; a mask of 0 means all six. The mask is
// kept in m_clearItems, which startRemoveDetails reads later, so a removal covers the kinds of the
// last scan. Entries are appended to what is already listed; clearAllData empties the lists.
void iTunesAppEntity::startQueryDetails(qint64 mask)
{
    m_clearItems = mask == 0 ? kAllKinds : mask;
    m_totalItems = 0;
    m_currIndex = 0;
    // Counts the known bits: mask 5 gives 2 steps. A mask such as 64 holds no known kind, so
    // nothing is scanned and start and completion are still reported.
    for (const qint64 k : kKinds) {
        if (m_clearItems & k)
            ++m_totalItems;
    }
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppClearStart))
        m_delegate->appClearStart(this);
    for (const qint64 k : kKinds) {
        if ((m_clearItems & k) == 0)
            continue;
        // A stop skips the remaining kinds but still leads to appScanCompleted, so the delegate
        // cannot take that call as proof of a full scan.
        if (getStopState())
            break;
        // Each scanner gets a fresh context on the stack. It is gone after this pass of the loop,
        // so the pointer must not be kept beyond the scanner call.
        ScanContext ctx;
        ctx.record = this;
        ctx.kind = k;
        scannerOf(k)(&onEntry, &ctx.stop);
        // Progress moves by whole kinds: with mask 7 the delegate gets 1/3, 2/3 and 1.
        ++m_currIndex;
        if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppScaningWithProgress))
            m_delegate->appScaning(this, double(m_currIndex) / double(std::max<qint64>(1, m_totalItems)));
    }
    if (m_delegate && m_delegate->answers(ITunesRecordProtocol::Op::AppScanCompleted))
        m_delegate->appScanCompleted(this);
}

// Builds the tree once: a head for each kind that has entries, with one row per backup group or
// file. While a tree exists, later calls put the new state on its rows and items and return the
// same nodes, so entries scanned since then appear only after clearAllData and another build.
QList<std::shared_ptr<ItemNode>> iTunesAppEntity::buildItemNodesWithCheckState(CheckState state)
{
    const auto built = bindingItems();
    if (!built.isEmpty()) {
        for (const auto& node : built) {
            if (!node->isRoot())
                continue;
            for (const auto& row : node->childs()) {
                row->setCheckState(state);
                if (const auto item = row->bindingItem())
                    item->setCheckState(state);
            }
        }
        return built;
    }
    const auto me = self<iTunesAppEntity>();
    QList<std::shared_ptr<ItemNode>> nodes;
    for (const qint64 k : kKinds) {
        QList<std::shared_ptr<ItemBase>> rows;
        if (k == 1) {
            for (const auto& g : iosBackups())
                rows.append(g);
        } else {
            for (const auto& f : files(k))
                rows.append(f);
        }
        if (rows.isEmpty())
            continue;
        auto node = std::make_shared<ItemNode>();
        node->setParent(me);
        node->setIdentify(k);
        node->setIsRoot(true);
        node->setNodeName(Platform::localized(nodeKey(k)));
        for (const auto& item : rows) {
            auto row = std::make_shared<ItemNode>();
            row->setIdentify(k);
            row->setCheckState(state);
            row->setBindingItem(item);
            // The state goes to the item as well as its row, because removal looks at the items'
            // ticks and not at the rows.
            item->setCheckState(state);
            item->setParent(row);
            row->setIsRoot(false);
            if (auto g = std::dynamic_pointer_cast<BackupEntity>(item)) {
                row->setNodeName(g->shownName());
                row->setTotalSize(g->totalSize());
                row->setTotalCount(g->totalCount());
            } else if (auto f = std::dynamic_pointer_cast<FileEntity>(item)) {
                row->setNodeName(f->fileName());
                // A negative size is shown as 0; converted directly, -1 would become
                // 18446744073709551615.
                row->setTotalSize(quint64(std::max<qint64>(0, f->size())));
                row->setTotalCount(1);
            }
            row->setParent(node);
            node->addChild(row);
        }
        node->setBindingItem(me);
        node->setCheckState(state);
        // Sums the ticked rows, so it has to follow the loop that attaches them.
        node->addUpSelectedCountAndSize();
        nodes.append(node);
    }
    {
        // The nodes are stored before the totals below, which read them back through
        // bindingItems(). The lock must be dropped first, since bindingItems() takes it again.
        std::lock_guard lock(m_listLock);
        m_bindingItems = nodes;
    }
    totalSize();
    totalCount();
    addUpSelectedCountAndSize();
    return nodes;
}

// Drops the tree together with the entries it points to, which lets buildItemNodesWithCheckState
// build anew. Lists already copied out keep their entries alive through their shared pointers.
void iTunesAppEntity::clearAllData()
{
    std::lock_guard lock(m_listLock);
    m_bindingItems.clear();
    m_iosBackups.clear();
    m_files.clear();
}

// This and the tick methods below work on a copy of the head nodes, so the lock is not held while
// the nodes are summed or ticked.
quint64 iTunesAppEntity::totalSize() { return CategoryHeadChecks::storeTotalSize(*this, bindingItems()); }

quint64 iTunesAppEntity::totalCount() { return CategoryHeadChecks::storeTotalCount(*this, bindingItems()); }

void iTunesAppEntity::addUpSelectedCountAndSize() { ChildSums::storeSelected(*this, bindingItems()); }

void iTunesAppEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    CategoryHeadChecks::setCheckState(*this, bindingItems(), state, changeChildState, refreshNodes);
}

void iTunesAppEntity::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void iTunesAppEntity::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    // The delegate is looked up when the helper asks for it. The cast gives null when no delegate
    // is set or when it is not also a DataChangeDelegate.
    CategoryHeadChecks::notifyCheckStateChanged(
        *this, bindingItems(), state, refreshNodes, [this] { return dynamic_cast<DataChangeDelegate*>(m_delegate); });
}

CheckState iTunesAppEntity::selfCheckState() { return ChildSums::storeDerived(*this, bindingItems()); }
