// Firefox's caches, history, cookies, site preferences, downloads, sessions
// and form values of the default profile.
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SitePrefrenceEntity.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/Paths.h"

#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

// The developer log of the form-value removal: results only, never a value.
Q_LOGGING_CATEGORY(lcForms, "dunmere.browser.forms", QtInfoMsg)

namespace {

// Lists and clears what Firefox keeps for its default profile, one category at a time. A database
// query finds the profile folder, has a working copy made and turns rows into entities that carry
// the row's id; the matching removal later deletes by that id. These names serve both as the
// file's name in the profile and as the name of its copy, so a query and its removal must use the
// same one. Visits and downloads share places.sqlite, so each of those removals checks for the
// other's rows before a page is dropped. Cache and session entries are files and come from
// scanners instead.
const QString kPlaces = QStringLiteral("places.sqlite");
const QString kCookies = QStringLiteral("cookies.sqlite");
const QString kPrefs = QStringLiteral("content-prefs.sqlite");
const QString kForms = QStringLiteral("formhistory.sqlite");

// Guards the static_cast in the cookie removal, which would take an entity of another kind for a
// CookieEntity without checking.
bool isCookieRow(const FileEntity& e) { return e.isKindOf(InternetRecordKind::CookieEntity); }
bool isFormRow(const FileEntity& e) { return e.isKindOf(InternetRecordKind::FormValueEntity); }

// Asks SQLite's schema table, so a database without the table gives false here instead of a failed
// query later. count(*) yields a row even when nothing matches, so the number is tested too: no
// match is one row holding 0.
bool tableExists(TessalyDatabase& db, const char* table)
{
    auto rs = db.executeQuery(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"),
        { QLatin1String(table) });
    return rs->next() && rs->longLongIntForColumnIndex(0) > 0;
}

} // namespace

// An empty result means that there is no usable profile. Callers must test for it before adding a
// file name: an empty folder plus "/places.sqlite" would name a file at the root of the disk.
QString InternetAppEntity::firefoxProfileFolder()
{
    // The lookup runs first and the path is looked at only if it succeeds; the null test then has
    // to precede the read of the first character.
    if (!acq_firefox_default_file() || !fire_fox_default_path || !*fire_fox_default_path)
        return QString();
    // A profile that is a link (or lies behind one) may lead out of the Mac
    // tree: none of it is read or written.
    const QString profile = GeneralUtility::convertCstringToString(fire_fox_default_path);
    return BrowserWorkingCopies::isReachableFolder(profile) ? profile : QString();
}

void InternetAppEntity::queryAllFirefoxCaches()
{
    // The file scans below are handed plain callback functions, which carry no object of their
    // own, so this is set before the first of them starts.
    handleEntity = this;
    clearTempCache(Firefox);
    queryFirefoxInterCache();
    queryFirefoxInterHistory();
    queryFirefoxCookies();
    queryFirefoxSitePreference();
    queryFirefoxDownloadHistory();
    queryFirefoxSession();
    queryFireFoxFormValues();
}

// A page that was both visited and downloaded goes only when both removals have dropped their
// rows. The history step deletes the visits but keeps the page while annotations remain; the
// download step then deletes the annotations and, finding no visit, the page. In the opposite
// order the history step would be the one to drop it.
void InternetAppEntity::removeAllFirefoxCache()
{
    removeFirefoxInterCache();
    removeFirefoxInterHistory();
    removeFirefoxCookies();
    removeFirefoxSitePreference();
    removeFirefoxDownloadHistory();
    removeFirefoxSession();
    removeFireFoxFormValues();
}

// The profile is not asked for here: the cache has its own folder under Library/Caches, so it is
// scanned even when no usable profile is found.
void InternetAppEntity::queryFirefoxInterCache()
{
    scanFiles(Cache, &firefox_internet_cache, &callbackForFirefoxInterCache);
    scanned(Cache, nullptr);
}

// The entries are visits, not pages: a page opened three times gives three entries with the same
// address and different keys. The left join keeps a visit whose page row is missing, so the opened
// list has as many rows as the count promised; an inner join could come out shorter.
void InternetAppEntity::queryFirefoxInterHistory()
{
    const QString profile = firefoxProfileFolder();
    if (!getStopState() && !profile.isEmpty() && makeCopy(kPlaces, profile + QLatin1Char('/') + kPlaces, false)) {
        // Listed as its count of visits; each is made only when the list is opened.
        scanCounted(History, kPlaces, QStringLiteral("select count(*) from moz_historyvisits"),
            QStringLiteral(
                "select a.id,b.url from moz_historyvisits as a left join moz_places as b on a.place_id = b.id"),
            [](const TessalyResultSet& rs) {
                auto e = HistoryEntity::create();
                e->setCheckState(CheckState::On);
                e->setBrowserType(Firefox);
                // The id is that of the visit, not of the page, because the removal ticks rows of
                // moz_historyvisits by it.
                e->setKey(rs.longLongIntForColumnIndex(0));
                e->setIdentifier(QString::number(e->key()));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFileName(e->url());
                return e;
            });
    }
    // Reached on every path, also after a stop or without a profile, so the category is closed
    // even when nothing was listed.
    scanned(History, nullptr);
}

void InternetAppEntity::queryFirefoxCookies()
{
    const QString profile = firefoxProfileFolder();
    if (!getStopState() && !profile.isEmpty() && makeCopy(kCookies, profile + QLatin1Char('/') + kCookies, true)) {
        // One entry for each cookie, named by its domain: three cookies of one domain look alike
        // in the list and differ only in the rowid, by which they are deleted.
        scanRows(Cookies, kCookies, QStringLiteral("select rowid,baseDomain from moz_cookies"),
            [](const TessalyResultSet& rs) {
                auto e = CookieEntity::create();
                e->setCheckState(CheckState::On);
                e->setBroserType(Firefox);
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setCookieName(rs.stringForColumnIndex(1));
                e->setFileName(e->cookieName());
                return e;
            });
    }
    scanned(Cookies, nullptr);
}

void InternetAppEntity::queryFirefoxSitePreference()
{
    const QString profile = firefoxProfileFolder();
    if (!getStopState() && !profile.isEmpty() && makeCopy(kPrefs, profile + QLatin1Char('/') + kPrefs, false)) {
        scanRows(SitePreferences, kPrefs, QStringLiteral("select settings.id, settings.name from settings"),
            [](const TessalyResultSet& rs) {
                auto e = SitePrefrenceEntity::create();
                e->setCheckState(CheckState::On);
                e->setBrowserType(Firefox);
                // Taken as text and turned back into a number by the removal, so the row with id 7
                // travels as "7".
                e->setIdentifier(rs.stringForColumnIndex(0));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFileName(e->url());
                return e;
            });
    }
    scanned(SitePreferences, nullptr);
}

// Downloads have no table of their own here; they are put together from annotations on pages. A
// page with two or more annotations counts as a download, and its place id becomes the identifier.
// If the copy cannot be opened or either annotation table is absent, the list stays empty.
void InternetAppEntity::queryFirefoxDownloadHistory()
{
    const QString profile = firefoxProfileFolder();
    std::shared_ptr<TessalyDatabase> db;
    if (!getStopState() && !profile.isEmpty() && makeCopy(kPlaces, profile + QLatin1Char('/') + kPlaces, false))
        db = openCopy(kPlaces);
    if (db && tableExists(*db, "moz_annos") && tableExists(*db, "moz_anno_attributes")) {
        auto attribute = [&](const char* name) {
            // Stays 0 when the database does not know the name. The comparisons below test for 0,
            // so that an unknown attribute can't match an annotation that reads as 0.
            int id = 0;
            auto rs = db->executeQuery(
                QStringLiteral("select id from moz_anno_attributes where name = ?"), { QLatin1String(name) });
            while (rs->next())
                id = rs->intForColumn(QStringLiteral("id"));
            return id;
        };
        const int nameAttribute = attribute("downloads/destinationFileName");
        const int uriAttribute = attribute("downloads/destinationFileURI");
        QList<qint64> places;
        {
            // The ids are gathered first, and the block ends this result set before the queries
            // for the single places begin.
            auto rs = db->executeQuery(
                QStringLiteral("SELECT place_id FROM moz_annos GROUP BY place_id HAVING COUNT(*) > 1"));
            while (rs->next())
                places.append(rs->longLongIntForColumnIndex(0));
        }
        for (qint64 place : std::as_const(places)) {
            // Tested between places, so a stop keeps the downloads already adopted and leaves out
            // the rest.
            if (getStopState())
                break;
            auto e = DownloadEntity::create();
            e->setCheckState(CheckState::On);
            e->setBrowserType(Firefox);
            e->setIdentifier(QString::number(place));
            auto rs = db->executeQuery(
                QStringLiteral("SELECT anno_attribute_id,content FROM moz_annos where place_id = ?"), { place });
            // The last annotation decides, as the list is read in row order.
            while (rs->next()) {
                const qint64 attr = rs->longLongIntForColumnIndex(0);
                const QString content = rs->stringForColumnIndex(1);
                if (attr == nameAttribute && nameAttribute != 0) {
                    e->setFileName(content);
                    e->setFilePath(QStringLiteral(""));
                } else if (attr == uriAttribute && uriAttribute != 0) {
                    e->setFilePath(QUrl(content).path());
                    e->setFileName(PathText::lastComponent(e->filePath()));
                } else {
                    e->setFilePath(QStringLiteral(""));
                    e->setFileName(QStringLiteral(""));
                }
            }
            // The entry is adopted before it is reported, and only after its annotations have
            // settled name and path.
            adopt(Download, e);
            scanned(Download, e);
        }
    }
    if (db)
        db->close();
    scanned(Download, nullptr);
}

void InternetAppEntity::queryFirefoxSession()
{
    // The session scanner finds its files by itself, so the profile is tested here only to keep a
    // linked or missing one from being scanned.
    if (!firefoxProfileFolder().isEmpty())
        scanFiles(Sessions, &firefox_internet_sesssion, &callbackForFirefoxInterSession);
    scanned(Sessions, nullptr);
}

void InternetAppEntity::queryFireFoxFormValues()
{
    const QString profile = firefoxProfileFolder();
    if (!getStopState() && !profile.isEmpty() && makeCopy(kForms, profile + QLatin1Char('/') + kForms, true)) {
        // The values are shown in the list only; no log line carries one.
        scanRows(FormValues, kForms, QStringLiteral("select id,fieldname,value from moz_formhistory"),
            [](const TessalyResultSet& rs) {
                auto e = FormValueEntity::create();
                e->setCheckState(CheckState::On);
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setFieldName(rs.stringForColumnIndex(1));
                e->setFormValue(rs.stringForColumnIndex(2));
                // The list name is the field's name; the typed value is held separately in the
                // entity.
                e->setFileName(e->fieldName());
                return e;
            });
    }
    scanned(FormValues, nullptr);
}

void InternetAppEntity::removeFirefoxInterCache()
{
    if (!getStopState())
        removeFiles(Cache, { Platform::homeDirectory() + QStringLiteral("/Library/Caches/Firefox") });
}

// Visits are deleted first, then the pages they leave unused. If visits 5 and 6 both belong to
// page 9 and only 5 is ticked, page 9 is noted but stays because of visit 6; with both ticked it
// goes, unless a bookmark or annotation holds it.
void InternetAppEntity::removeFirefoxInterHistory()
{
    if (getStopState())
        return;
    // A page goes with its last visit, unless a bookmark or a download points
    // to it: the pages of the ticked visits are noted before they go.
    const QString gone
        = QStringLiteral("id IN (SELECT id FROM temp.gone_pages)"
                         " AND NOT EXISTS (SELECT 1 FROM moz_historyvisits WHERE place_id = moz_places.id)"
                         " AND NOT EXISTS (SELECT 1 FROM moz_bookmarks WHERE fk = moz_places.id)");
    // Kept apart from the main condition because SQLite rejects a statement that names a missing
    // table: the second variant below leaves this test out and lists moz_annos separately.
    const QString annotated
        = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM moz_annos WHERE place_id = moz_places.id)");
    const QString places = QStringLiteral("moz_places");
    const QString bookmarks = QStringLiteral("moz_bookmarks");
    const QString annos = QStringLiteral("moz_annos");
    // The temporary table must be filled while the ticked visits still exist, since they alone
    // tell which pages were meant. The page condition can hold only after those visits are
    // deleted. DISTINCT notes a page once however many of its visits are ticked.
    removeRowSet(History, kPlaces, QStringLiteral("moz_historyvisits"), QStringLiteral("id"), {}, &historyKeyOf,
        { { QStringLiteral("CREATE TEMP TABLE gone_pages AS SELECT DISTINCT place_id AS id FROM moz_historyvisits"
                           " WHERE ticked(id) AND place_id IS NOT NULL") },
            { { { places, bookmarks, annos }, gone + annotated }, { { places, bookmarks }, gone, annos } } });
}

void InternetAppEntity::removeFirefoxCookies()
{
    if (getStopState())
        return;
    removeRows(
        Cookies, kCookies, true,
        [](TessalyDatabase& db, FileEntity& e) {
            return db.executeUpdate(QStringLiteral("delete from moz_cookies where rowid = ?"),
                { static_cast<CookieEntity&>(e).identifier().toLongLong() });
        },
        &isCookieRow);
}

void InternetAppEntity::removeFirefoxSitePreference()
{
    if (getStopState())
        return;
    removeRows(SitePreferences, kPrefs, true, [](TessalyDatabase& db, FileEntity& e) {
        return db.executeUpdate(QStringLiteral("delete from settings where settings.id = ?"),
            { static_cast<SitePrefrenceEntity&>(e).identifier().toLongLong() });
    });
}

// The identifier is a place id, so one entry stands for several annotation rows, which are deleted
// together.
void InternetAppEntity::removeFirefoxDownloadHistory()
{
    if (getStopState())
        return;
    removeRows(Download, kPlaces, true, [](TessalyDatabase& db, FileEntity& e) {
        const qint64 place = static_cast<DownloadEntity&>(e).identifier().toLongLong();
        // Annotations go before the page, and a failure here returns at once with the page row
        // untouched.
        if (!db.executeUpdate(QStringLiteral("delete from moz_annos where place_id = ?"), { place }))
            return false;
        // The download's page row goes too, unless a bookmark or a visit still points to it.
        return db.executeUpdate(QStringLiteral("delete from moz_places where id = ?1"
                                               " and not exists (select 1 from moz_bookmarks where fk = ?1)"
                                               " and not exists (select 1 from moz_historyvisits where place_id = ?1)"),
            { place });
    });
}

void InternetAppEntity::removeFirefoxSession()
{
    if (getStopState())
        return;
    // Looked up anew, so a profile that has become unreachable since the scan is left alone.
    const QString profile = firefoxProfileFolder();
    if (!profile.isEmpty())
        removeFiles(Sessions, { profile });
}

void InternetAppEntity::removeFireFoxFormValues()
{
    if (getStopState())
        return;
    removeRows(
        FormValues, kForms, true,
        [](TessalyDatabase& db, FileEntity& e) {
            const bool ok = db.executeUpdate(QStringLiteral("delete from moz_formhistory where id = ?"),
                { static_cast<FormValueEntity&>(e).identifier().toLongLong() });
            // The category starts at info level, so this debug line is silent until it is switched
            // on.
            qCDebug(lcForms, "%d", ok ? 1 : 0);
            return ok;
        },
        &isFormRow);
}
