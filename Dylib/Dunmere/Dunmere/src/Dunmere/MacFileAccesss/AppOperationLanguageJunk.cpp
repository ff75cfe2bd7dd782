/*
 * Finds language folders and C header files inside application bundles, offers them as removable
 * records and later deletes the chosen ones. The query walks each application's Contents/Resources
 * once, collecting headers at once but holding language folders back until the whole set is known,
 * because which languages stay depends on what else is present. Results gather in m_developApps,
 * one row per application, and m_languageArray, one group per language with a row per application.
 * Removal works from these two lists, so a query has to fill them first. Both directions test
 * waitWhilePaused between items and report through the junk delegate.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Dunmere/MacFileAccesss/JunkFileRule.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/MacFileAccesss/ScanRemoveAppJunk.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Dunmere/model/app/language/LangAppInfo.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Zazediz/Zazediz.h"

#include "Platform/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <set>
#include <sys/stat.h>

namespace {

// Each value serves both as the statistics type and as a bit mask. 17 is 16 + 1 and 12 is 8 + 4,
// so the two share no bit and can be combined in one mask.
constexpr qint64 LanguageKind = 17;
constexpr qint64 DevelopJunkKind = 12;

// What lstat said about one directory entry. If lstat fails, all three flags stay false, so the
// entry counts neither as a file nor as a folder.
struct Entry {
    QString path;
    QString name;
    bool isLink = false;
    bool isFolder = false;
    bool isFile = false;
};

// lstat describes a link itself rather than its target, which is what lets the callers below
// recognise links.
bool lstatOf(const QString& path, struct stat& st) { return ::lstat(QFile::encodeName(path).constData(), &st) == 0; }

// False for a link to a folder as well as for a missing path.
bool isRealFolder(const QString& path)
{
    struct stat st { };
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

// Every entry below folder, depth first in name order. Links are listed but
// never entered, and a folder met twice (by device and inode) is not entered
// again. False when each(entry) asked to stop.
bool walk(const QString& folder, std::set<std::pair<dev_t, ino_t>>& seen, const std::function<bool(const Entry&)>& each)
{
    struct stat st { };
    // Having nothing to enter is not a stop, so an unreadable, linked or already visited folder
    // returns true and the walk goes on with its neighbours.
    if (!lstatOf(folder, st) || !S_ISDIR(st.st_mode) || !seen.insert({ st.st_dev, st.st_ino }).second)
        return true;
    const QStringList names
        = Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        Entry e;
        e.path = folder + QLatin1Char('/') + name;
        e.name = name;
        if (lstatOf(e.path, st)) {
            e.isLink = S_ISLNK(st.st_mode);
            e.isFolder = S_ISDIR(st.st_mode);
            e.isFile = S_ISREG(st.st_mode);
        }
        // The entry is reported before its contents, so a visitor can record a folder before it
        // meets the files inside.
        if (!each(e))
            return false;
        if (e.isFolder && !walk(e.path, seen, each))
            return false;
    }
    return true;
}

// Strictly below: "/a/Headers/x.h" is below "/a/Headers", but "/a/HeadersOld" and "/a/Headers"
// itself are not. The size test comes first so that at() stays in range.
bool below(const QString& path, const QString& folder)
{
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

// The removal of one chosen record: never through a link, never outside its
// bundle, and nothing there is no success.
bool removeInBundle(const std::shared_ptr<ItemBase>& record, const QString& path, const QString& bundle)
{
    struct stat st { };
    if (path.isEmpty() || bundle.isEmpty() || !lstatOf(path, st) || S_ISLNK(st.st_mode))
        return false;
    return KeptRecords::remove(record, path, { bundle });
}

} // namespace

// Null when there is no delegate or it does not implement ScanRemoveAppJunk, so each use tests the
// result.
ScanRemoveAppJunk* AppOperation::junkDelegate() const { return dynamic_cast<ScanRemoveAppJunk*>(m_delegate.data()); }

// Rebuilds both result lists from scratch. A stop ends the loop early, yet the scanned flag is
// still set and the completion callback still runs, so completion alone does not mean that every
// application was examined.
void AppOperation::queryLanguageAndDevelopJunk()
{
    const auto stopping = stopScope();
    if (auto* d = junkDelegate())
        d->languageAndDevelopJunkScanStart();
    m_languageArray.clear();
    m_developApps.clear();
    Zazediz::shared().writeInfoLog(QStringLiteral("QueryLanguageAndDevelopJunk getAllAllowUninstallApps start."));
    const AppList apps = getAllAllowUninstallApps(nullptr);
    Zazediz::shared().writeInfoLog(QStringLiteral("QueryLanguageAndDevelopJunk getAllAllowUninstallApps end."));
    // Kept as a double so that examined / total is not an integer division. With no applications
    // the loop body never runs and nothing is divided by zero.
    const double total = apps.size();
    int examined = 0;
    for (const auto& app : apps) {
        if (!waitWhilePaused())
            break;
        app->languageArray()->clear();
        app->developmentJunkArray()->clear();
        Zazediz::shared().writeInfoLog(QStringLiteral("Current start scan app: %1").arg(app->appDisplayName()));
        const QString path = app->appPath();
        // A bundle whose Contents or Resources is a link leads outside itself: not examined.
        const QString resources = path + QStringLiteral("/Contents/Resources");
        if (path.isEmpty() || !isRealFolder(path) || !isRealFolder(path + QStringLiteral("/Contents"))
            || !isRealFolder(resources))
            continue;
        if (!examineLanguageAndDevelopJunk(app, resources))
            break;
        // Skipped bundles count in total but not here: with 10 applications of which 2 are
        // skipped, the last progress reported is 0.8.
        ++examined;
        if (auto* d = junkDelegate())
            d->languageAndDevelopJunkScanProgress(examined / total);
    }
    m_languageAndDevelopJunkScaned = true;
    if (auto* d = junkDelegate())
        d->languageAndDevelopJunkScanComplete();
}

// Returns false only when a stop was asked for, which also ends the caller's loop. The work runs
// in order: walk the resources, choose the removable languages, publish the header row, then sort
// the language folders into the shared groups.
bool AppOperation::examineLanguageAndDevelopJunk(const std::shared_ptr<AppEntity>& app, const QString& resources)
{
    std::shared_ptr<DevJunkAppInfo> devRow;
    QSet<QString> headerPaths;
    QStringList headerFolders;
    // Language folders wait here because none can be offered before all the application's
    // languages are known.
    QList<std::shared_ptr<LanguageEntity>> candidates;

    // One record per path; nothing below a header folder already recorded.
    const auto addHeader = [&](const QString& path) {
        // A header inside a Headers folder is met twice, by the inner walk and again when the
        // outer walk enters that folder.
        if (headerPaths.contains(path))
            return;
        for (const QString& f : std::as_const(headerFolders)) {
            if (below(path, f))
                return;
        }
        auto record = std::make_shared<AppDevelopmentJunkEntity>();
        record->setDevelopmentJunkPath(path);
        // Sized here on the worker; the pages only read the figure. A size
        // cut short by Stop is no size: such a row is not listed.
        if (!record->measureSize())
            return;
        // Remembered only after the size is known, so a path whose measuring was cut short leaves
        // no trace.
        headerPaths.insert(path);
        // Inside Headers a folder whose name ends in .h is recorded whole; files below it are then
        // left out, or they would be listed twice.
        if (isRealFolder(path))
            headerFolders.append(path);
        // Made with the first header, so an application without headers gets no row. The row holds
        // a copy of the application, and the records are appended to that copy.
        if (!devRow) {
            devRow = std::make_shared<DevJunkAppInfo>();
            auto copy = app->copy();
            copy->setHandler(this);
            devRow->setAppEntity(copy);
        }
        // Headers start out selected; removeDevelopJunkFiles takes only records whose state is On.
        record->setCheckState(CheckState::On, false, nullptr);
        record->setParent(devRow);
        devRow->appEntity()->developmentJunkArray()->append(record);
        if (auto* d = junkDelegate())
            d->developJunkFileCountCallback(record);
    };

    std::set<std::pair<dev_t, ino_t>> seen;
    const bool finished = walk(resources, seen, [&](const Entry& e) {
        if (!waitWhilePaused())
            return false;
        if (e.name == QLatin1String("Headers") && e.isFolder) {
            // A set of its own keeps the inner walk from marking folders as seen for the outer
            // walk, which must still enter them to find language folders.
            std::set<std::pair<dev_t, ino_t>> inHeaders;
            const bool whole = walk(e.path, inHeaders, [&](const Entry& h) {
                if (!waitWhilePaused())
                    return false;
                if (h.path.endsWith(QLatin1String(".h")) && !h.isLink)
                    addHeader(h.path);
                return true;
            });
            if (!whole)
                return false;
        }
        if (e.isFile && e.name.endsWith(QLatin1String(".h")))
            addHeader(e.path);
        const QString lower = e.name.toLower();
        // The lowered name is used only for testing and for the code; the stored path keeps its
        // case. ".lproj" has 6 characters, so "zh_TW.lproj" becomes "zh_tw" and is identified as
        // "zh_TW". base.lproj is never a candidate.
        if (e.isFolder && lower.endsWith(QLatin1String(".lproj")) && lower != QLatin1String("base.lproj")) {
            auto folder = std::make_shared<LanguageEntity>();
            folder->setLangFilePath(e.path);
            folder->setLangIdentify(languageIdentify(lower.chopped(6)));
            if (folder->measureSize())
                candidates.append(folder);
        }
        return true;
    });
    if (!finished) {
        // Nothing of a stopped application reaches the results.
        app->developmentJunkArray()->clear();
        return false;
    }

    std::shared_ptr<AppEntity> languageCopy;
    // Hands a folder over as removable. The application copy is made on the first call, so a null
    // languageCopy later means that nothing was offered.
    const auto offer = [&](const std::shared_ptr<LanguageEntity>& folder) {
        if (!languageCopy) {
            languageCopy = app->copy();
            languageCopy->setHandler(this);
        }
        folder->setParent(languageCopy);
        languageCopy->languageArray()->append(folder);
        if (auto* d = junkDelegate())
            d->languageFileCountCallback(folder);
    };
    // An application with a single language folder keeps it.
    if (candidates.size() >= 2) {
        const QString system = shared().systemLanguage();
        // English is always kept, and so is a code found within the system language: if that is
        // "pt_BR", both "pt_BR" and "pt" are kept.
        const auto needed = [&](const std::shared_ptr<LanguageEntity>& c) {
            const QString id = c->langIdentify();
            return id == QLatin1String("en") || system.contains(id, Qt::CaseInsensitive);
        };
        // At least one needed language is present, so the others can go. With en, fr and de on a
        // system set to "fr", only de is offered.
        if (std::any_of(candidates.cbegin(), candidates.cend(), needed)) {
            for (const auto& c : std::as_const(candidates)) {
                if (!needed(c))
                    offer(c);
            }
        } else {
            // Neither English nor the system language is present, so the list of languages to keep
            // decides. Its keys are numbers in text form and are sorted by value, since as text
            // "10" would come before "2".
            const QVariantMap keep = shared().keepLanguages();
            QStringList keys = keep.keys();
            std::sort(
                keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            QString kept;
            for (const QString& key : std::as_const(keys)) {
                const QString code = keep.value(key).toString();
                if (code.isEmpty())
                    continue;
                const bool present = std::any_of(candidates.cbegin(), candidates.cend(),
                    [&](const auto& c) { return c->langIdentify().contains(code, Qt::CaseInsensitive); });
                // The first listed language the application really has wins; later ones are not
                // looked at.
                if (present) {
                    kept = code;
                    break;
                }
            }
            // With it, ja and ko present and a keep list of ru then ja, kept is "ja" and it and ko
            // are offered. If no listed language is present, the first candidate stays, so at
            // least one folder is left.
            for (qsizetype i = 0; i < candidates.size(); ++i) {
                const bool stays
                    = kept.isEmpty() ? i == 0 : candidates[i]->langIdentify().contains(kept, Qt::CaseInsensitive);
                if (!stays)
                    offer(candidates[i]);
            }
        }
    }

    // The row joins the results only here, after a finished walk, so a stopped application adds
    // none.
    if (devRow && !devRow->appEntity()->developmentJunkArray()->isEmpty()) {
        m_developApps.append(devRow);
        if (auto* d = junkDelegate())
            d->developJunkFound(devRow);
    }

    if (!languageCopy)
        return true;
    const auto folders = *languageCopy->languageArray();
    for (const auto& item : folders) {
        // A stop at this point leaves the groups filled so far in m_languageArray.
        if (!waitWhilePaused())
            return false;
        auto folder = std::dynamic_pointer_cast<LanguageEntity>(item);
        if (!folder)
            continue;
        const QString id = folder->langIdentify();
        std::shared_ptr<LanguageEntity> group;
        // Groups span applications, so one made for an earlier application is reused for the same
        // code.
        for (const auto& g : std::as_const(m_languageArray)) {
            auto candidate = std::dynamic_pointer_cast<LanguageEntity>(g);
            if (candidate && candidate->langIdentify() == id) {
                group = candidate;
                break;
            }
        }
        if (!group) {
            // Folders of an unidentified language get no group, and since removal starts from the
            // groups, they are not removed.
            if (id == QLatin1String("unknown"))
                continue;
            group = std::make_shared<LanguageEntity>();
            group->setIsGroup(true);
            group->setLangIdentify(id);
            // Needs the code set just above, from which it picks icon and name.
            fillLocalized(*group);
            m_languageArray.append(group);
            if (auto* d = junkDelegate())
                d->languageFound(group);
        }
        const quint64 size = folder->totalSize();
        group->addToStoredSize(size);
        const auto rows = group->appInfos();
        // One row per application in a group. languageCopy is made once per examined application,
        // so comparing pointers is enough.
        const bool hasRow = std::any_of(rows.cbegin(), rows.cend(), [&](const std::shared_ptr<ItemBase>& r) {
            auto row = std::dynamic_pointer_cast<LangAppInfo>(r);
            return row && row->appEntity() == languageCopy;
        });
        if (hasRow)
            continue;
        auto row = std::make_shared<LangAppInfo>();
        row->setLangIdentify(id);
        row->setLangSize(size);
        row->setAppEntity(languageCopy);
        row->setParent(group);
        // The folder's parent changes from the application copy to this row, giving the chain
        // folder, row, group.
        folder->setParent(row);
        group->appendAppInfo(row);
    }
    return true;
}

// A kind is cleaned only when all its bits are set: 29 (17 + 12) runs both removals, while 16
// alone runs neither.
void AppOperation::removeLanguageAndDevelopJunk(quint64 mask)
{
    const auto stopping = stopScope();
    if ((mask & LanguageKind) == LanguageKind)
        removeLanguageFiles();
    if ((mask & DevelopJunkKind) == DevelopJunkKind)
        removeDevelopJunkFiles();
    m_languageAndDevelopJunkCleaned = true;
}

// Deletes the folder of each row that is On, then drops the rows that really went. Rows whose
// removal failed stay in their group and can be tried again.
void AppOperation::removeLanguageFiles()
{
    const ItemList groups = m_languageArray;
    for (const auto& g : groups) {
        auto group = std::dynamic_pointer_cast<LanguageEntity>(g);
        if (!waitWhilePaused())
            break;
        // Only a group that is fully Off is passed over; in any other state its rows are checked
        // one by one.
        if (!group || group->checkState() == CheckState::Off)
            continue;
        // Rows are collected here and taken out after the loop, so the list is not changed while
        // it is being gone through.
        LanguageRowList gone;
        bool stopped = false;
        for (const auto& r : group->appInfos()) {
            // A stop leaves only the inner loop at first, so that rows already deleted from disk
            // are still dropped from the group before the outer loop ends.
            if (!waitWhilePaused()) {
                stopped = true;
                break;
            }
            auto row = std::dynamic_pointer_cast<LangAppInfo>(r);
            if (!row || row->checkState() != CheckState::On)
                continue;
            const auto folder = row->langItem();
            const auto app = row->appEntity();
            if (!folder || !app)
                continue;
            // Read before the removal, while the folder still exists.
            const quint64 size = folder->totalSize();
            const bool ok = removeInBundle(folder, folder->langFilePath(), app->appPath());
            if (ok) {
                // What remains drops only by what really left the disk.
                countDownOfType(LanguageKind, 1);
                sizeDownOfType(LanguageKind, qint64(size));
                gone.append(row);
            }
            if (group->parent())
                JunkFileRule::tellParent(*folder, ok);
            if (ok) {
                if (auto* d = junkDelegate())
                    d->removingLanguageFile(folder, true);
            }
        }
        group->removeAppInfos(gone);
        if (stopped)
            break;
    }
    // A null item tells the delegate that the language removal has ended, also after a stop.
    if (auto* d = junkDelegate())
        d->removingLanguageFile(nullptr, true);
}

// The counterpart for headers, with the records held directly in each row's application copy. The
// application's path is the bundle each removal is confined to.
void AppOperation::removeDevelopJunkFiles()
{
    const ItemList apps = m_developApps;
    for (const auto& a : apps) {
        if (!waitWhilePaused())
            break;
        auto row = std::dynamic_pointer_cast<DevJunkAppInfo>(a);
        const auto app = row ? row->appEntity() : nullptr;
        if (!app)
            continue;
        const SharedItemList list = app->developmentJunkArray();
        QList<std::shared_ptr<ItemBase>> gone;
        // Goes through a copy, as the list itself is pruned afterwards.
        for (const auto& item : QList<std::shared_ptr<ItemBase>>(*list)) {
            // Leaves the inner loop only; the records already removed are still pruned below, and
            // the outer loop then ends at its own test.
            if (!waitWhilePaused())
                break;
            auto record = std::dynamic_pointer_cast<AppDevelopmentJunkEntity>(item);
            if (!record || record->checkState() != CheckState::On)
                continue;
            const quint64 size = record->totalSize();
            const bool ok = removeInBundle(record, record->developmentJunkPath(), app->appPath());
            if (ok) {
                countDownOfType(DevelopJunkKind, 1);
                sizeDownOfType(DevelopJunkKind, qint64(size));
                gone.append(record);
            }
            // Told of failures too, whereas the delegate hears only of successes.
            JunkFileRule::tellParent(*record, ok);
            if (ok) {
                if (auto* d = junkDelegate())
                    d->removingDevelopJunkFile(record, true);
            }
        }
        list->removeIf([&gone](const std::shared_ptr<ItemBase>& r) { return gone.contains(r); });
    }
    // As with languages, a null record marks the end.
    if (auto* d = junkDelegate())
        d->removingDevelopJunkFile(nullptr, true);
}
