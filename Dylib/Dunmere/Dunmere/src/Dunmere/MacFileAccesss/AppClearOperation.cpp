/*
 * Runs the scan and the clear over a list of application records and relays their progress to one
 * delegate. buildClearApp makes the records; queryClearApp stores them, files cached documents
 * under them and starts each record's scan; clearApp later walks the stored list. The callbacks
 * count finished records in m_currIndex, which together with m_totalCount turns a record's own
 * progress into an overall fraction. m_clearLock guards the list, the delegate and the sizes by
 * type, and is released before the delegate is called.
 */
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppClearEntity.h"

#include "Platform/Bundle.h"
#include "Platform/IconFile.h"
#include "Platform/Paths.h"
#include "Platform/Workspace.h"

#include <QFileInfo>
#include <QImage>

#include <unistd.h>

using ToolOp = ToolBoxDelegate::Op;

namespace {

struct ResetApp {
    // Tested as a bit of the caller's mask and also stored as the record's identify value, which
    // queryClearApp compares with 1 and 2.
    qint64 mask;
    const char* name;
    QStringList identifiers; // the first that is installed wins
    const char* domain;
    const char* fallbackImage;
    // Becomes scanTotalItems, by which fileDocuments divides so that filing documents fills one
    // step of a record's progress.
    quint8 steps;
};

const QString kRevisionStore = QStringLiteral("/.DocumentRevisions-V100");

} // namespace

AppClearOperation::AppClearOperation() = default;

AppClearOperation::~AppClearOperation() = default;

AppClearOperation& AppClearOperation::shared()
{
    static AppClearOperation instance;
    return instance;
}

// Gives a record for each table row whose bit is in mask, installed or not: mask 3 gives both
// rows, mask 2 the second alone, mask 0 an empty list.
ClearEntityList AppClearOperation::buildClearApp(qint64 mask)
{
    const ResetApp apps[] = {
        { 1, "Xcode", { QStringLiteral("com.apple.dt.Xcode") }, "com.apple", "xcode_icon", 8 },
        { 2, "Sketch", { QStringLiteral("com.bohemiancoding.sketch3"), QStringLiteral("com.bohemiancoding.sketch2") },
            "com.bohemiancoding", "sketch_icon", 5 },
    };
    ClearEntityList out;
    for (const ResetApp& a : apps) {
        if ((mask & a.mask) == 0)
            continue;
        auto r = std::make_shared<AppClearEntity>();
        r->setIdentify(a.mask);
        r->setAppName(QLatin1String(a.name));
        r->setAppDisplayName(QLatin1String(a.name));
        // Stands when none of the identifiers is installed; otherwise the loop below replaces it
        // with the one found.
        r->setAppBundleIdentifer(a.identifiers.first());
        r->setAppDomain(QLatin1String(a.domain));
        QString path;
        for (const QString& id : a.identifiers) {
            path = GeneralUtility::appAbsolutePathWithIdentifier(id);
            if (!path.isEmpty()) {
                r->setAppBundleIdentifer(id);
                break;
            }
        }
        r->setInstalled(!path.isEmpty());
        if (!path.isEmpty()) {
            r->setAppPath(path);
            const Platform::Bundle bundle(path);
            const QString icon = AppOperation::getOrCreateIconPath(bundle.infoDictionary(), path);
            if (!icon.isEmpty()) {
                r->setAppIconPath(icon);
                r->setAppIconImage(Platform::readIconFile(icon));
            }
        }
        // Reached both by an application that is not installed and by one whose icon could not be
        // read.
        if (r->appIconImage().isNull()) {
            const QString fallback
                = Platform::Bundle::main().pathForResource(QLatin1String(a.fallbackImage), QStringLiteral("png"));
            if (!fallback.isEmpty())
                r->setAppIconImage(QImage(fallback));
        }
        r->setScanTotalItems(a.steps);
        out.append(r);
    }
    return out;
}

QString AppClearOperation::itemNameOfItemType(qint64 itemType)
{
    // The position is the item type, so the order must not change. Types 0 to 14 have a name here;
    // anything outside that range reads "Other".
    static const char* const names[]
        = { "Executables", "Saved Status", "Application Support", "Preferences", "Caches", "Crash Logs", "Log-Ins",
              "Running Logs", "Other", "Dock Info", "Other", "Archive", "Derived Data", "Snapshot", "Cache Document" };
    if (itemType < 0 || itemType >= qint64(std::size(names)))
        return QStringLiteral("Other");
    return QLatin1String(names[itemType]);
}

// Hands out a copy, so callers can walk the records without holding m_clearLock.
ClearEntityList AppClearOperation::clearApps() const { return Locked::read(m_clearLock, m_clearApps); }

void AppClearOperation::setDelegate(const std::shared_ptr<ToolBoxDelegate>& delegate)
{
    Locked::write(m_clearLock, m_toolDelegate, delegate);
}

void AppClearOperation::dataChanged(const std::shared_ptr<BaseNode>& node)
{
    std::shared_ptr<ToolBoxDelegate> d;
    {
        std::lock_guard lock(m_clearLock);
        // The shared pointer keeps the delegate alive through the call below, which runs after the
        // lock is released. A delegate that is gone, or that is no DataChangeDelegate, makes the
        // cast null and the change is dropped.
        d = m_toolDelegate.lock();
    }
    if (auto* receiver = dynamic_cast<DataChangeDelegate*>(d.get()))
        receiver->dataChanged(node);
}

void AppClearOperation::dataChanged(const RefreshList& rows)
{
    std::shared_ptr<ToolBoxDelegate> d;
    {
        std::lock_guard lock(m_clearLock);
        d = m_toolDelegate.lock();
    }
    if (auto* receiver = dynamic_cast<DataChangeDelegate*>(d.get()))
        receiver->dataChanged(rows);
}

// Gives the delegate, held alive for the caller, or null when it is gone or does not answer op.
// Callers ask anew for each call, so a delegate replaced midway takes effect at the next step.
std::shared_ptr<ToolBoxDelegate> AppClearOperation::answering(ToolOp op) const
{
    std::shared_ptr<ToolBoxDelegate> d;
    {
        std::lock_guard lock(m_clearLock);
        d = m_toolDelegate.lock();
    }
    return d && d->answers(op) ? d : nullptr;
}

double AppClearOperation::overall(double own) const
{
    // Read once, so the zero test and the division use the same value.
    const qint64 total = m_totalCount;
    if (total <= 0)
        return 1.0;
    // With 2 records, 1 finished and the next half done, this is (1 + 0.5) / 2 = 0.75. The clamp
    // keeps the result in range when own or the count runs over.
    return std::clamp((double(m_currIndex) + own) / double(total), 0.0, 1.0);
}

// Turns the plain pointer a callback receives into the shared pointer the delegate's methods take;
// null stays null.
std::shared_ptr<AppClearEntity> AppClearOperation::held(AppClearEntity* record)
{
    return record ? record->self<AppClearEntity>() : nullptr;
}

void AppClearOperation::clearAllData()
{
    for (const auto& r : clearApps())
        r->clearAllData();
    {
        std::lock_guard lock(m_clearLock);
        m_clearApps.clear();
        m_typeSizes.clear();
    }
    // queryClearApp resets neither m_currIndex nor the sizes by type, so this call is what lets a
    // new scan count from zero.
    m_totalCount = 0;
    m_currIndex = 0;
    AppOperation::clearAllData();
}

// Maps the path of each stored document version to the size the helper reports. The map is empty
// when the helper cannot be reached or the store fails the ownership check.
QMap<QString, qint64> AppClearOperation::queryDocumentCaches()
{
    QMap<QString, qint64> out;
    if (!GeneralUtility::checkHelperConnect())
        return out;
    const QString store = Platform::rooted(kRevisionStore);
    // The helper lists it as root by its path: only a way no one but root can change.
    if (!DescriptorWalk::onlyRootCanChange(store, DescriptorWalk::NotALink))
        return out;
    QString listing;
    // listing is a local filled through the callback and read right after, so the answer has to
    // arrive before sendMessage returns. When ok is false it stays empty.
    GeneralUtility::sendMessage({ { QStringLiteral("command"), qlonglong(17) }, { QStringLiteral("path"), store },
                                    { QStringLiteral("hasSubPath"), true }, { QStringLiteral("size"), true } },
        [&](bool ok, const QString& object) {
            if (ok)
                listing = object;
        });
    const QVariantMap map = ExtendTool::jsonValue(listing).toMap();
    const uint me = Platform::userId();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Only a file below the store, owned by the user cleaned for, is ever offered.
        const QString path = it.key();
        const QFileInfo info(path);
        // A path can start with the store and still climb out through "/../", hence the second
        // test. isFile follows links, so links need a test of their own.
        if (!path.startsWith(store + QLatin1Char('/')) || path.contains(QStringLiteral("/../")) || !info.isFile()
            || info.isSymLink() || info.ownerId() != me)
            continue;
        out.insert(path, it.value().toLongLong());
    }
    return out;
}

// Shares the cached documents out to the two records by file suffix. False means a stop was asked
// for; having no record to file under counts as success.
bool AppClearOperation::fileDocuments(AppClearEntity* xcode, AppClearEntity* sketch)
{
    if (!xcode && !sketch)
        return true;
    const QMap<QString, qint64> docs = queryDocumentCaches();
    const qint64 count = docs.size();
    qint64 k = 0;
    for (auto it = docs.cbegin(); it != docs.cend(); ++it) {
        if (queryStopState())
            return false;
        ++k;
        const QString ext = QFileInfo(it.key()).suffix();
        AppClearEntity* owner = nullptr;
        // The comparison is case sensitive, so a suffix "H" finds no owner. An owner may also be
        // null because its record was not asked for; such files are skipped.
        if (ext == QLatin1String("h") || ext == QLatin1String("m") || ext == QLatin1String("xib"))
            owner = xcode;
        else if (ext == QLatin1String("sketch"))
            owner = sketch;
        if (!owner || ext.isEmpty())
            continue;
        if (owner->scanTotalItems() != 0)
            appScaning(owner, (double(k) / double(count)) / double(owner->scanTotalItems()));
        // The progress call above runs delegate code, so a stop is looked for again before the
        // file is measured.
        if (queryStopState())
            return false;
        auto item = std::make_shared<AppItem>();
        item->setAppBundleIdentifer(owner->appBundleIdentifer());
        item->setIconImg(Platform::Workspace::iconForFile(it.key()));
        item->setPath(it.key());
        // Shown sizes are what the disk gets back: the file's blocks, the
        // helper's figure only when the file cannot be measured here. One
        // whose walk was cut short has no size: not listed.
        const std::optional<quint64> measured = item->measureSize();
        if (!measured)
            continue;
        if (*measured == 0)
            item->setTotalSize(quint64(std::max<qint64>(0, it.value())));
        item->setItemName(QFileInfo(it.key()).fileName());
        owner->fileItem(ItemType::CacheDocuments, item, true);
    }
    return true;
}

void AppClearOperation::queryClearApp(const ClearEntityList& records)
{
    const auto stopping = stopScope();
    AppClearEntity* xcode = nullptr;
    AppClearEntity* sketch = nullptr;
    for (const auto& r : records) {
        r->setHandler(this);
        // Only these two identities take documents and get this object as scan and clear delegate.
        // The plain pointers stay valid because records owns the entries throughout the call.
        if (r->identify() == 1 || r->identify() == 2) {
            (r->identify() == 1 ? xcode : sketch) = r.get();
            r->setScanDelegate(this);
            r->setClearDelegate(this);
        }
    }
    {
        std::lock_guard lock(m_clearLock);
        m_clearApps = records;
    }
    if (auto d = answering(ToolOp::AppsScanStart))
        d->appsScanStart();
    // Set before fileDocuments, whose progress reports go through overall; a total of 0 would show
    // them as finished.
    m_totalCount = records.size();
    if (!records.isEmpty()) {
        // A stop while documents are filed leaves at once: no record starts its scan and
        // appsScanCompleted is not sent.
        if (!fileDocuments(xcode, sketch))
            return;
        for (const auto& r : records) {
            if (auto d = answering(ToolOp::AppsScanWithItem))
                d->appsScan(r, nullptr);
            r->startQueryDetails();
        }
    }
    if (auto d = answering(ToolOp::AppsScanCompleted))
        d->appsScanCompleted();
}

// Works on a copy of the list stored by the last scan, so replacing that list meanwhile does not
// disturb the loop.
void AppClearOperation::clearApp()
{
    const auto stopping = stopScope();
    m_currIndex = 0;
    const ClearEntityList records = clearApps();
    m_totalCount = records.size();
    if (auto d = answering(ToolOp::AppsClearStart))
        d->appsClearStart();
    for (const auto& r : records) {
        if (auto d = answering(ToolOp::AppsClear))
            d->appsClear(r, nullptr, overall(0), true);
        // False means stop: the remaining records are left alone, but appsClearCompleted is still
        // sent.
        if (!waitWhilePaused())
            break;
        // A ticked, installed application is asked to quit before its files are removed.
        // startRemoveDetails is called for unticked records too.
        if (r->checkState() != CheckState::Off && r->installed())
            GeneralUtility::runningApplicationTerminateIdentifier(r->appBundleIdentifer());
        r->startRemoveDetails();
    }
    if (auto d = answering(ToolOp::AppsClearCompleted))
        d->appsClearCompleted();
}

bool AppClearOperation::queryStopState() { return !waitWhilePaused(); }

void AppClearOperation::appScanStart(AppClearEntity* record)
{
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(held(record), overall(0));
}

void AppClearOperation::appScaning(AppClearEntity* record, double progress)
{
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(held(record), overall(progress));
}

void AppClearOperation::appScanCompleted(AppClearEntity* record)
{
    // Counted before reporting, so overall(0) includes this record: after the first of two it
    // gives 0.5. A null record is counted as well.
    ++m_currIndex;
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(held(record), overall(0));
    if (!record)
        return;
    // The nodes are built before the record itself is ticked, so a finished scan leaves it
    // selected for clearing.
    record->buildItemNodesWithCheckState(CheckState::On);
    record->setCheckState(CheckState::On, true, nullptr);
}

void AppClearOperation::appScaning(AppClearEntity* record, const std::shared_ptr<AppItem>& item)
{
    if (auto d = answering(ToolOp::AppsScanWithItem))
        d->appsScan(held(record), item);
}

void AppClearOperation::appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item)
{
    auto d = answering(ToolOp::AppsScanItem);
    if (!d || !item)
        return;
    quint64 size = 0;
    {
        std::lock_guard lock(m_clearLock);
        // Adds to the type's running total and reports the sum: items of 100 and 50 bytes give
        // 100, then 150. Items that arrive while no delegate answers are not added.
        size = (m_typeSizes[itemType] += item->totalSize());
    }
    d->appsScanItem({ { QStringLiteral("key"), itemType }, { QStringLiteral("name"), itemNameOfItemType(itemType) },
        { QStringLiteral("size"), QVariant::fromValue<quint64>(size) } });
}

void AppClearOperation::appClearStart(AppClearEntity* record)
{
    if (auto d = answering(ToolOp::AppsClearProgress))
        d->appsClearProgress(held(record), overall(0));
}

// progress is the fraction of this record alone, which overall fits into the whole run; ok is
// passed on unchanged as the item's outcome.
void AppClearOperation::appCleaning(
    AppClearEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool ok)
{
    if (auto d = answering(ToolOp::AppsClear))
        d->appsClear(held(record), item, overall(progress), ok);
}

void AppClearOperation::appCleanCompleted(AppClearEntity* record)
{
    // Raised first, as in appScanCompleted, so the last record reports 1.0.
    ++m_currIndex;
    if (auto d = answering(ToolOp::AppsClearProgress))
        d->appsClearProgress(held(record), overall(0));
}
