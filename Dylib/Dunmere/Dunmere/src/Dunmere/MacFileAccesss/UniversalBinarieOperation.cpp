/*
 * Finds installed universal applications that carry surplus code and thins the ticked executables.
 * A query takes the shared catalogue's list, works on a copy of each candidate, and gathers the
 * copies that have items into m_universalBinaries, one record per bundle identifier. Thinning then
 * reads that list, so a query, or a call to setUniversalBinaries, has to come first. The list is
 * guarded by m_listLock, while the totals are atomics that can be read during a run. Both loops
 * call waitWhilePaused before each step, which is where a pause or a stop takes effect.
 */
#include "Dunmere/MacFileAccesss/UniversalBinarieOperation.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/universal/UniversalAppEntity.h"
#include "Dunmere/model/app/universal/UniversalItem.h"

#include "Platform/Dispatch.h"
#include "Platform/SystemFacts.h"

UniversalBinarieOperation::UniversalBinarieOperation() = default;

UniversalBinarieOperation::~UniversalBinarieOperation() = default;

QList<std::shared_ptr<UniversalAppEntity>> UniversalBinarieOperation::universalBinaries() const
{
    // Building from iterators gives the caller a list of its own, so it can be walked without the
    // lock while a query appends. The entities themselves are still shared, and a tick set on one
    // is seen by startToThin.
    std::lock_guard lock(m_listLock);
    return QList<std::shared_ptr<UniversalAppEntity>>(m_universalBinaries.cbegin(), m_universalBinaries.cend());
}

void UniversalBinarieOperation::setUniversalBinaries(const QList<std::shared_ptr<UniversalAppEntity>>& v)
{
    std::lock_guard lock(m_listLock);
    m_universalBinaries = QList<std::shared_ptr<UniversalAppEntity>>(v.cbegin(), v.cend());
}

QString UniversalBinarieOperation::machinePlatform()
{
    // The different spellings of one architecture are folded into one name: both "amd64" and
    // "x86_64" give "x86_64", and "aarch64" gives "arm64".
    const QString m = Platform::SystemFacts::machine();
    if (m == QLatin1String("x86_64") || m == QLatin1String("amd64"))
        return QStringLiteral("x86_64");
    if (m == QLatin1String("aarch64") || m == QLatin1String("arm64"))
        return QStringLiteral("arm64");
    if (m == QLatin1String("i386") || m == QLatin1String("i686"))
        return QStringLiteral("i386");
    return QString();
}

quint64 UniversalBinarieOperation::getBinarySize(const QList<std::shared_ptr<UniversalItem>>& items)
{
    quint64 sum = 0;
    // A null item counts as 0; an empty list gives 0.
    for (const auto& item : items)
        sum += item ? item->totalSize() : 0;
    return sum;
}

void UniversalBinarieOperation::queryAllUniversalBinaries()
{
    const auto stopping = stopScope();
    m_fileCount = 0;
    m_sumSize = 0;
    // A second query starts afresh: nothing is counted or thinned twice.
    setUniversalBinaries({});
    // The catalogue is shared: a stop or pause on it belongs to the listing that put it
    // there, which clears it; clearing it here would lose it.
    AppOperation& catalogue = AppOperation::shared();
    QStringList excluded = GeneralUtility::pathWithSearchDirectory(5, 0xffff);
    excluded.append(GeneralUtility::applicationUtilityPath());
    AppList candidates;
    for (const auto& app : catalogue.queryAllInstalledAppWithExcludeFilter(excluded)) {
        if (app->isUniBinary())
            candidates.append(app);
    }
    const QString platform = machinePlatform();
    QStringList systemNames;
    for (const QVariant& v : catalogue.systemFilter())
        systemNames.append(v.toString().toLower());
    // Kept as a double so that done / total is a fraction: 1 of 4 candidates gives 0.25, where
    // integers would give 0. With no candidates the loop body never runs, so there is no division
    // by zero.
    const double total = candidates.size();
    int done = 0;
    for (const auto& app : std::as_const(candidates)) {
        // Stopping here leaves the records gathered so far in the list.
        if (!waitWhilePaused())
            return;
        // Both sides of the comparison are lower case and the suffix is dropped, so "Mail.app"
        // becomes "mail" and matches a filter entry "Mail".
        QString name = app->appDisplayName().toLower();
        if (name.endsWith(QLatin1String(".app")))
            name.chop(4);
        if (systemNames.contains(name))
            continue;
        // The copy class must be set before copy(), since the cast below gives null for anything
        // that is not a UniversalAppEntity, and the application would then add no record. Handler,
        // platform and found items go to the copy, not to the catalogue's record.
        app->setMCopyClass(&UniversalAppEntity::create);
        auto copy = std::dynamic_pointer_cast<UniversalAppEntity>(app->copy());
        if (copy) {
            copy->setHandler(this);
            copy->setPlatform(platform);
            copy->findAllBinaryFiles(stopFlag());
            const auto items = copy->binariesItems();
            if (!items.isEmpty()) {
                m_fileCount += items.size();
                m_sumSize = getBinarySize(items);
                // Held from the search to the append, so the list cannot change in between. It is
                // released before the delegate is called; the mutex is not recursive, and a
                // delegate calling universalBinaries() under it would deadlock.
                std::lock_guard lock(m_listLock);
                std::shared_ptr<UniversalAppEntity> same;
                for (const auto& r : std::as_const(m_universalBinaries)) {
                    if (r->appBundleIdentifer() == copy->appBundleIdentifer()) {
                        same = r;
                        break;
                    }
                }
                // A second application with the same identifier joins the existing record. Its
                // items need the new parent because startToThin reports item->parent() as the
                // record, and this copy is not kept. With items of 10 and 20 the record grows by
                // 30, the same amount a new record gets in one step.
                if (same) {
                    for (const auto& item : items) {
                        item->setParent(same);
                        same->addUniversalAppSize(item->totalSize());
                    }
                    same->appendBinariesItems(items);
                } else {
                    copy->addUniversalAppSize(m_sumSize);
                    m_universalBinaries.append(copy);
                }
            }
        }
        ++done;
        if (auto* d = delegate())
            d->appsThinScan(app, done / total);
    }
}

void UniversalBinarieOperation::startToThin(const QString& lipo)
{
    QList<std::shared_ptr<UniversalItem>> chosen;
    for (const auto& record : universalBinaries()) {
        // A Mixed record has only some items ticked, so it is let through and the item's own state
        // decides.
        if (record->checkState() != CheckState::On && record->checkState() != CheckState::Mixed)
            continue;
        for (const auto& item : record->binariesItems()) {
            if (item->checkState() == CheckState::On)
                chosen.append(item);
        }
    }
    // The items are gathered first so that the total is known before any work: with 4 chosen, the
    // second report carries 0.5. An item that fails still advances the count and is reported with
    // ok false.
    const double count = chosen.size();
    int n = 0;
    for (const auto& item : std::as_const(chosen)) {
        if (!waitWhilePaused())
            break;
        ++n;
        const bool ok = item->startThinToPlatform(lipo);
        if (auto* d = delegate())
            d->appsThinRemove(std::dynamic_pointer_cast<UniversalAppEntity>(item->parent()), item, n / count, ok);
        if (ok)
            Platform::Dispatch::sleepFor(200);
    }
}
