// The scan frame: the executables stage, the leftover stage with its fixed
// category order, saved state, and the "other" items of a vendor group.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"
#include "Dunmere/model/app/MeasuredAppend.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "Platform/Dispatch.h"
#include "Platform/FolderNames.h"
#include "Platform/Metadata.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

using namespace UninstallMatch;

namespace {

// Executables are sized a few at a time, the calling thread taking its share,
// instead of a thread for each; all are done on return.
void sizeOnPool(const std::vector<std::shared_ptr<AppItem>>& items,
    const std::function<void(const std::shared_ptr<AppItem>&)>& size, bool pooled)
{
    Platform::Dispatch::apply(qsizetype(items.size()), pooled ? 4 : 1, [&](long long k) { size(items[size_t(k)]); });
}

// Entries of a folder, hidden ones skipped, in name order.
QStringList visibleEntries(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QStringList out;
    const QDir dir(folder);
    for (const QString& name :
        Platform::folderNames(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (!Platform::Metadata::isHidden(path))
            out.append(path);
    }
    return out;
}

} // namespace

bool AppUninstallEntity::isApplication(const QString& path)
{
    return GeneralUtility::dicForMDItem(path, { QStringLiteral("kMDItemKind") })
               .value(QStringLiteral("kMDItemKind"))
               .toString()
               .toLower()
        == QLatin1String("application");
}

std::shared_ptr<AppItem> AppUninstallEntity::createBinaryItemByEntity(AppEntity& app) const
{
    auto item = std::make_shared<AppItem>();
    item->setIcon(app.appIcon());
    item->setPath(app.appPath());
    item->setExecutablePath(app.executablePath());
    item->setAppBundleIdentifer(app.appBundleIdentifer());
    item->setItemName(app.appName());
    item->setItemDisplayName(app.appDisplayName());
    item->setTotalSize(app.appSize());
    item->setTotalCount(1);
    return item;
}

void AppUninstallEntity::calculateBinarySize(const std::shared_ptr<AppItem>& item)
{
    // A bundle the catalogue could not size is measured here, never by the page it is reported to.
    if (item->measureSize())
        reportItem(ItemType::Executables, item);
}

void AppUninstallEntity::startQueryBinaryDetails()
{
    const mac_file::WalkStopScope stopping(
        handler() ? handler()->stopFlag() : nullptr, handler() ? &handler()->gate() : nullptr);
    sendScanStart();
    m_currScanItems = 0;
    queryBinaryDetails();
    const AppItemArray bins = binariesItems();
    // Without executables there is nothing left to scan; the completion is
    // still reported once, below or by the leftover stage that follows.
    m_currScanItems = !bins || bins->isEmpty() ? 10 : 1;
    if (askScanDetail())
        return;
    sendScanCompleted();
}

void AppUninstallEntity::queryBinaryDetails()
{
    {
        std::lock_guard lock(m_itemsLock);
        if (m_items[typeNumber(ItemType::Executables)])
            m_items[typeNumber(ItemType::Executables)]->clear();
    }
    // Asked again for each candidate below: the handler's protocols looked up once.
    const StopTest stopped(*this);
    if (stopped())
        return;
    const QString path = appPath();
    // The folders' names ask the system version: once per scan, not per record.
    LeftoverListing* listing = LeftoverListing::current();
    const QString folder = matchFolder(path, listing ? listing->appFolders() : appFolders());
    const QString identifier = appBundleIdentifer();
    const AppList apps = m_appOpera->allowUninstallApps();
    const bool detail = askScanDetail();
    const bool me = self<AppUninstallEntity>() != nullptr;
    const qsizetype n = apps.size();
    // Only the catalogue's entries that can be taken are visited; the progress
    // still runs over the whole catalogue and ends at its end.
    QList<qsizetype> candidates = m_appOpera->allowedAppsOf(this, folder, identifier);
    candidates.removeIf([n](qsizetype at) { return at >= n; });
    if (n > 0 && (candidates.isEmpty() || candidates.last() != n - 1))
        candidates.append(-1);
    std::vector<std::shared_ptr<AppItem>> found;
    bool cutShort = false;
    for (const qsizetype at : std::as_const(candidates)) {
        if (stopped()) {
            cutShort = true;
            break;
        }
        const qsizetype i = at < 0 ? n : at + 1;
        const double part = double(i) / double(n);
        sendScanProgress(detail ? (m_currScanItems + part) / m_scanTotalItems : part);
        if (at < 0)
            continue;
        const std::shared_ptr<AppEntity>& app = apps.at(at);
        if (app->traversed() || checkRepeatPath(app->appPath(), itemsOfType(ItemType::Executables)))
            continue;
        const auto item = createBinaryItemByEntity(*app);
        app->setTraversed(true);
        {
            std::lock_guard lock(m_itemsLock);
            if (!m_items[typeNumber(ItemType::Executables)])
                m_items[typeNumber(ItemType::Executables)] = std::make_shared<AppItemList>();
            m_items[typeNumber(ItemType::Executables)]->append(item);
        }
        found.push_back(item);
    }
    if (!m_executablesSizedLater)
        sizeOnPool(
            found, [this](const std::shared_ptr<AppItem>& item) { calculateBinarySize(item); }, me);
    if (cutShort)
        return;
    if (binariesItems())
        return;
    // Nothing of the catalogue matched: the record's own bundle, when it is there.
    if (QFileInfo::exists(path) || kind() == UninstallRecordKind::AppLeftEntity)
        setBinariesItems(std::make_shared<AppItemList>(AppItemList { createBinaryItemByEntity(*this) }));
}

void AppUninstallEntity::startQueryOtherDetails(const QList<qint64>& categories)
{
    const mac_file::WalkStopScope stopping(
        handler() ? handler()->stopFlag() : nullptr, handler() ? &handler()->gate() : nullptr);
    // The rules share one reading of the folders, also with the records
    // scanned before and after this one in the same run.
    const LeftoverListing::Scope listing;
    if (m_leftoversSizedLater)
        m_leftoverSizesPending = true;
    const bool all = categories.isEmpty();
    const bool detail = askScanDetail();
    m_currScanItems = 1;
    if (!detail)
        sendScanStart();
    const UninstallEntityArray members = subAppCache();
    if (members && !members->isEmpty()) {
        m_subAppCount = quint8(qMin<qsizetype>(members->size(), 255));
        m_currScanSubAppIndex = 0;
        for (const auto& m : *members)
            m->setScanDelegate(this);
        if ((all || categories.contains(typeNumber(ItemType::Other))) && !appPath().isEmpty() && !otherItems())
            queryOtherItems();
        sendScanCompleted();
        return;
    }
    {
        std::lock_guard lock(m_itemsLock);
        m_keepInstalledOthers = true;
    }
    for (qint64 k = typeNumber(ItemType::SavedState); k <= typeNumber(ItemType::DockInfo); ++k) {
        if (!all && !categories.contains(k)) {
            ++m_currScanItems;
            continue;
        }
        if (getStopState())
            continue;
        scanKind(ItemType(k));
        ++m_currScanItems;
        sendScanProgress(double(m_currScanItems) / m_scanTotalItems);
    }
    {
        std::lock_guard lock(m_itemsLock);
        m_keepInstalledOthers = false;
        m_installedOthers.reset();
    }
    sendScanCompleted();
}

void AppUninstallEntity::queryOtherItems()
{
    setOtherItems(std::make_shared<AppItemList>());
    const auto others = installedOthers();
    // An entry holding another installed application is that application's.
    auto holdsOther = [&](const QString& entry) {
        return std::any_of(
            others->cbegin(), others->cend(), [&](const InstalledApp& o) { return isAtOrBelow(o.path, entry); });
    };
    auto take = [&](const QString& entry) {
        if (isApplication(entry) || holdsOther(entry))
            return;
        auto item = std::make_shared<AppItem>();
        item->setAppBundleIdentifer(appBundleIdentifer());
        item->setPath(entry);
        item->setItemName(QFileInfo(entry).fileName());
        item->setIconImg(Platform::Workspace::iconForFile(entry));
        auto repeated = [&] { return checkRepeatPath(entry, *m_items[typeNumber(ItemType::Other)]); };
        // Sized on the worker, like every leftover.
        MeasuredAppend::append(
            m_itemsLock, *item, repeated, [&] { m_items[typeNumber(ItemType::Other)]->append(item); },
            !m_leftoversSizedLater);
    };
    for (const QString& entry : visibleEntries(appPath()))
        take(entry);
    if (!appBundleIdentifer().toLower().contains(QLatin1String("adobe")))
        return;
    for (const QString& folder : { GeneralUtility::applicationUtilityPath(), GeneralUtility::systemApplicationPath(),
             GeneralUtility::localApplicationPath() }) {
        for (const QString& entry : visibleEntries(folder)) {
            if (entry.contains(QLatin1String("adobe"), Qt::CaseInsensitive))
                take(entry);
        }
    }
}
