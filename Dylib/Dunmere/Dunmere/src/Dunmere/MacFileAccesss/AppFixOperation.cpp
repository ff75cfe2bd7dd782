/*
 * Turns paths into applications, checks a copy of each for five kinds of trouble, and repairs the
 * kinds left ticked. A check gathers the troubles of a record as bits in its fixItems, and records
 * with at least one bit land in m_fixApps, which startFixApps later works through, so a check has
 * to come before a repair. The records report back through the scan and clear callbacks at the
 * end, which scale a record's own progress to one step of the current run. Page notices go out
 * through answering(), and the loops ask waitWhilePaused() before each item, ending when it
 * returns false.
 */
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Corvath/util/Locked.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppClearEntity.h"

#include <QDir>
#include <QFileInfo>

using ToolOp = ToolBoxDelegate::Op;

namespace {

const QString kXcode = QStringLiteral("com.apple.dt.Xcode");
const QString kSketch = QStringLiteral("com.bohemiancoding.sketch3");

} // namespace

AppFixOperation::AppFixOperation() = default;

AppFixOperation::~AppFixOperation() = default;

AppFixOperation& AppFixOperation::shared()
{
    static AppFixOperation instance;
    return instance;
}

// Returns the list by value, so a caller can walk it without holding the lock; the records in it
// are still shared.
ClearEntityList AppFixOperation::fixApps() const { return Locked::read(m_clearLock, m_fixApps); }

void AppFixOperation::clearAllData()
{
    {
        std::lock_guard lock(m_clearLock);
        m_fixApps.clear();
    }
    // Zero is a legal value for both counts: the callbacks below divide by at least 1.
    m_checkItemCount = 0;
    m_fixItemCount = 0;
}

bool AppFixOperation::acceptable(const AppEntity& app)
{
    if (app.appBundleIdentifer().isEmpty() || app.appName().isEmpty())
        return false;
    // An application inside another application's bundle is repaired with it, not alone.
    const QStringList parts = app.appPath().split(QLatin1Char('/'));
    // The last component is left out because it is the application itself: "/Applications/Foo.app"
    // passes, while "/Applications/Foo.app/Contents/Helper.app" is refused at "Foo.app".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (QFileInfo(parts[i]).suffix() == QLatin1String("app"))
            return false;
    }
    return true;
}

QList<std::shared_ptr<AppEntity>> AppFixOperation::getCheckFixAppsForPaths(const QStringList& paths)
{
    reset();
    QList<std::shared_ptr<AppEntity>> out;
    QStringList apps;
    QStringList others;
    for (const QString& p : paths) {
        if (!waitWhilePaused())
            break;
        (isApplication(p) ? apps : others).append(p);
    }
    QStringList folders;
    for (const QString& p : others) {
        if (!waitWhilePaused())
            break;
        const QFileInfo info(p);
        if (info.exists() && info.isDir())
            folders.append(p);
    }
    // Applications found in folders come first in the result, whatever the order of the dropped
    // paths.
    if (!folders.isEmpty()) {
        for (const auto& app : queryAllInstalledAppWithFilter(folders)) {
            if (!waitWhilePaused())
                break;
            if (app && acceptable(*app))
                out.append(app);
        }
    }
    // Taken by value, as formatAppPath edits the string in place.
    for (QString p : apps) {
        if (!waitWhilePaused())
            break;
        formatAppPath(p);
        auto app = std::make_shared<AppEntity>();
        app->setHandler(this);
        if (wBscInfoFrPath(p, app.get()) && acceptable(*app))
            out.append(app);
    }
    return out;
}

// Adds one kind to the record's mask and tells the page: kinds 1 and 4 together give 5. Kinds are
// powers of two so that they can be combined.
void AppFixOperation::found(const std::shared_ptr<AppClearEntity>& r, qint64 kind)
{
    r->setFixItems(r->fixItems() | kind);
    if (auto d = answering(ToolOp::AppsScanWithFixItem))
        d->appsScanWithFixItem(r, kind);
}

// Reports steps finished out of per as the record's own share, for example 2 of 5 as 0.4; a per of
// zero counts as complete.
void AppFixOperation::stepProgress(const std::shared_ptr<AppClearEntity>& r, double steps, double per)
{
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(r, overall(per > 0 ? steps / per : 1.0));
}

void AppFixOperation::checkAppWithApps(const QList<std::shared_ptr<AppEntity>>& apps)
{
    {
        std::lock_guard lock(m_clearLock);
        m_fixApps.clear();
    }
    m_checkItemCount = 5;
    const auto stopping = stopScope();
    if (apps.isEmpty())
        return;
    m_totalCount = apps.size();
    // Every check's progress runs from 0, also after a repair in this driver.
    m_currIndex = 0;
    ClearEntityList copies;
    // Both stay null when that application is not in the list. They remain valid because copies
    // owns the records until the end of this method.
    AppClearEntity* xcode = nullptr;
    AppClearEntity* sketch = nullptr;
    bool stopped = false;
    for (const auto& app : apps) {
        if (!waitWhilePaused()) {
            stopped = true;
            break;
        }
        // The copy has to be an AppClearEntity, since the checks need its members; an application
        // whose copy fails the cast is skipped.
        app->setMCopyClass(&AppClearEntity::create);
        auto r = std::dynamic_pointer_cast<AppClearEntity>(app->copy());
        if (!r)
            continue;
        r->setHandler(this);
        r->setScanDelegate(this);
        r->setClearDelegate(this);
        // The qualified call runs the base class's version, bypassing any override in the record's
        // class.
        r->AppEntity::setCheckState(CheckState::Off);
        r->setLastUsedString(app->lastUsedString());
        r->setTraversed(false);
        if (r->appBundleIdentifer() == kXcode) {
            r->setIdentify(1);
            r->setScanTotalItems(8);
            xcode = r.get();
        } else if (r->appBundleIdentifer() == kSketch) {
            r->setIdentify(2);
            r->setScanTotalItems(5);
            sketch = r.get();
        }
        copies.append(r);
    }
    if (!stopped) {
        if (!fileDocuments(xcode, sketch))
            return;
        if (auto d = answering(ToolOp::AppsScanStart))
            d->appsScanStart();
        for (const auto& r : copies) {
            if (!waitWhilePaused())
                break;
            checkOne(r);
        }
    }
    // A stop in either loop above still ends with this notice, with the records checked so far
    // kept in m_fixApps.
    if (auto d = answering(ToolOp::AppsScanCompleted))
        d->appsScanCompleted();
}

void AppFixOperation::checkOne(const std::shared_ptr<AppClearEntity>& r)
{
    const double per = double(m_checkItemCount);
    // -1 announces the start of a record. It bypasses found(), where OR-ing -1 would set every bit
    // of the mask.
    if (auto d = answering(ToolOp::AppsScanWithFixItem))
        d->appsScanWithFixItem(r, -1);
    r->startQueryDetails();
    // The nodes have to be built before the sum below, which reads their sizes. Exactly
    // kRedundantBytes is not yet redundant.
    r->buildItemNodesWithCheckState(CheckState::On);

    quint64 bytes = 0;
    for (const auto& node : r->bindingItems())
        bytes += node->totalSize();
    if (bytes > kRedundantBytes)
        found(r, 1);
    stepProgress(r, 1, per);

    r->queryPreferences();
    if (!r->unOpenPreferenceItems().isEmpty())
        found(r, 2);
    stepProgress(r, 2, per);

    // Emptied first, so that a later repair sees just the paths this check found.
    r->setFixPermItems({});
    QStringList repair;
    if (!GeneralUtility::checkExecutablePermissionsOfApp(r->appPath(), &repair) && !repair.isEmpty()) {
        r->setFixPermItems(repair);
        found(r, 4);
    }
    stepProgress(r, 3, per);

    if (!r->savedStateItems().isEmpty() || !r->preferenceItems().isEmpty())
        found(r, 8);
    stepProgress(r, 4, per);

    // Kind 16 is reported but has no repair: startFixApps goes no further than 8.
    if (!r->platformSupport() || !GeneralUtility::checkCompatibleOfApp(r->appPath()))
        found(r, 16);
    stepProgress(r, 5, per);

    // The record now counts as finished, so its own share goes back to 0 in the same step.
    ++m_currIndex;
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(r, overall(0));
    if (r->fixItems() == 0)
        return;
    r->buildFixItemNodesWithCheckState(CheckState::On);
    r->setCheckState(CheckState::On, true, nullptr);
    // Locked just for the append, after the notices: the mutex is not recursive, and a page
    // calling fixApps() from a notice on this thread would deadlock.
    std::lock_guard lock(m_clearLock);
    m_fixApps.append(r);
}

// Stops at the first path that is refused or fails; paths before it stay repaired. An empty list
// succeeds.
bool AppFixOperation::repairPermissions(const AppClearEntity& r)
{
    const QString bundle = r.appPath();
    if (bundle.isEmpty())
        return false;
    for (const QString& path : r.fixPermItems()) {
        // chmod may run as root through the helper: only clean paths inside this bundle.
        const bool clean = path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path
            && !path.contains(QStringLiteral("&|&")) && !path.contains(QChar(0));
        // The added slash keeps siblings out: "/Applications/Foo.app2/x" starts with
        // "/Applications/Foo.app" but is not inside it.
        const bool inside = path == bundle || path.startsWith(bundle + QLatin1Char('/'));
        // A link is refused because chmod follows it, and its target may lie outside the bundle.
        if (!clean || !inside || QFileInfo(path).isSymLink())
            return false;
        if (!GeneralUtility::fixExecutablePermissions(path))
            return false;
    }
    return true;
}

bool AppFixOperation::repairKind(const std::shared_ptr<AppClearEntity>& r, qint64 kind, bool redundantRemoved)
{
    switch (kind) {
    case 1:
        // appCleaning raises this flag for each item that fails while startRemoveDetails runs, so
        // it must be lowered before the call and read after it.
        m_cleanFailed = false;
        r->startRemoveDetails();
        return !m_cleanFailed;
    case 2:
        return r->fixPreferences();
    case 4:
        return repairPermissions(*r);
    case 8: {
        bool ok = r->preferenceItems().isEmpty() || r->removePreferences();
        // The redundant-data removal already took the saved state with it.
        if (!redundantRemoved)
            ok = r->removeSavedState() && ok;
        return ok;
    }
    default:
        return false;
    }
}

void AppFixOperation::startFixApps()
{
    const auto stopping = stopScope();
    m_currIndex = 0;
    const ClearEntityList records = fixApps();
    m_totalCount = records.size();
    if (auto d = answering(ToolOp::AppsFixStart))
        d->appsFixStart();
    for (const auto& r : records) {
        if (r->checkState() != CheckState::Off) {
            if (!waitWhilePaused())
                break;
            m_fixItemCount = 4;
            r->setFixedCount(0);
            // Kinds are collected from the ticked nodes, not from fixItems, so a kind the user
            // unticked is left alone.
            qint64 kinds = 0;
            for (const auto& node : r->bindFixNodes()) {
                if (node->checkState() == CheckState::On)
                    kinds |= node->fixType();
            }
            GeneralUtility::runningApplicationTerminateIdentifier(r->appBundleIdentifer());
            if (auto d = answering(ToolOp::AppFixStart))
                d->appFixStart(r);
            bool redundantRemoved = false;
            int j = 0;
            // Kind 1 has to come before 8, which needs to know whether the redundant data was
            // removed. j also counts skipped kinds: with kinds 1 and 8 ticked, progress goes from
            // 0.25 straight to 1.
            for (const qint64 kind : { 1, 2, 4, 8 }) {
                ++j;
                if ((kinds & kind) == 0)
                    continue;
                const bool ok = repairKind(r, kind, redundantRemoved);
                if (kind == 1)
                    redundantRemoved = true;
                if (ok) {
                    r->setFixedCount(r->fixedCount() + 1);
                    if (auto d = answering(ToolOp::AppsFixedItemIncrease))
                        d->appsFixedItemIncrease();
                }
                if (auto d = answering(ToolOp::AppsFix))
                    d->appsFix(r, nullptr, overall(double(j) / double(m_fixItemCount)));
            }
        }
        // Unticked records are counted too, as m_totalCount includes them.
        ++m_currIndex;
        if (auto d = answering(ToolOp::AppsFix))
            d->appsFix(r, nullptr, overall(0));
    }
    if (auto d = answering(ToolOp::AppsFixCompleted))
        d->appsFixCompleted();
}

// The record's query is the first of the five check steps, so its progress of 0.5 becomes 0.1 of
// the record.
void AppFixOperation::appScaning(AppClearEntity* record, double progress)
{
    const double per = double(std::max<qint64>(1, m_checkItemCount));
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(held(record), overall(progress / per));
}

void AppFixOperation::appScanCompleted(AppClearEntity* record)
{
    if (record)
        record->buildItemNodesWithCheckState(CheckState::On);
    // One whole step, 0.2 with five checks: the same value checkOne reports after its first check.
    const double per = double(std::max<qint64>(1, m_checkItemCount));
    if (auto d = answering(ToolOp::AppsScanWithProgress))
        d->appsScan(held(record), overall(1.0 / per));
}

void AppFixOperation::appClearStart(AppClearEntity* record)
{
    if (auto d = answering(ToolOp::AppsFix))
        d->appsFix(held(record), nullptr, overall(0));
}

void AppFixOperation::appCleaning(
    AppClearEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool ok)
{
    // Raised here but never lowered, so a later success cannot hide an earlier failure; repairKind
    // lowers it.
    if (!ok)
        m_cleanFailed = true;
    const double per = double(std::max<qint64>(1, m_fixItemCount));
    if (auto d = answering(ToolOp::AppsFix))
        d->appsFix(held(record), item, overall(progress / per));
}

void AppFixOperation::appCleanCompleted(AppClearEntity* record)
{
    // A finished removal is one of four repair steps, 0.25, matching what startFixApps reports for
    // kind 1.
    const double per = double(std::max<qint64>(1, m_fixItemCount));
    if (auto d = answering(ToolOp::AppsFix))
        d->appsFix(held(record), nullptr, overall(1.0 / per));
}
