#pragma once
#include "Dunmere/MacFileAccesss/InternetScanRemoveCallBack.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/BrowserWorkingCopies.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>

class FileEntity;
class TessalyDatabase;
class TessalyResultSet;
struct FileStatus;
namespace Platform {
struct HTTPCookie;
}

// The engine's record of one browser: its type and bundle identifier, whether
// it is installed, its category nodes and the scan and clean of its private
// data. Databases and property lists are read and edited in working copies
// (BrowserWorkingCopies); a clean edits every copy first, puts the changed
// ones back, and only then reports each record by its real outcome.
class InternetAppEntity : public AppEntity {
public:
    enum BrowserType : qint64 { Safari = 0, Chrome = 1, Firefox = 2, Opera = 3 };
    // The categories, numbered as the statistics hooks number them.
    enum Category : int {
        Cache = 0,
        History = 1,
        Cookies = 2,
        Download = 3,
        Sessions = 4,
        SitePreferences = 5,
        FormValues = 6,
        SavedPasswords = 7,
    };

    InternetAppEntity();
    ~InternetAppEntity() override;
    static std::shared_ptr<InternetAppEntity> create() { return std::make_shared<InternetAppEntity>(); }

    static QString bundleIdentifierOf(qint64 browserType);
    static QString browserNameOf(qint64 browserType);
    // The working sub-folder's name.
    static QString workingFolderNameOf(qint64 browserType);

    qint64 browserType() const { return m_browserType; }
    void setBrowserType(qint64 type);
    void setupWithBrowserType(qint64 type);
    bool isExist() const { return m_isExist; }
    int32_t* isStopped() const { return m_isStopped; }
    void setIsStopped(int32_t* flag) { m_isStopped = flag; }
    // Not owned.
    InternetScanRemoveCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(InternetScanRemoveCallBack* d) { m_delegate.set(d); }

    std::shared_ptr<InterJunkNode> node(Category c) const;
    void setNode(Category c, const std::shared_ptr<InterJunkNode>& node);
    std::shared_ptr<InterJunkNode> internetCache() const { return node(Cache); }
    void setInternetCache(const std::shared_ptr<InterJunkNode>& n) { setNode(Cache, n); }
    std::shared_ptr<InterJunkNode> internetHistory() const { return node(History); }
    void setInternetHistory(const std::shared_ptr<InterJunkNode>& n) { setNode(History, n); }
    std::shared_ptr<InterJunkNode> cookies() const { return node(Cookies); }
    void setCookies(const std::shared_ptr<InterJunkNode>& n) { setNode(Cookies, n); }
    std::shared_ptr<InterJunkNode> downloadHistory() const { return node(Download); }
    void setDownloadHistory(const std::shared_ptr<InterJunkNode>& n) { setNode(Download, n); }
    std::shared_ptr<InterJunkNode> sessions() const { return node(Sessions); }
    void setSessions(const std::shared_ptr<InterJunkNode>& n) { setNode(Sessions, n); }
    std::shared_ptr<InterJunkNode> sitePreferences() const { return node(SitePreferences); }
    void setSitePreferences(const std::shared_ptr<InterJunkNode>& n) { setNode(SitePreferences, n); }
    std::shared_ptr<InterJunkNode> formValues() const { return node(FormValues); }
    void setFormValues(const std::shared_ptr<InterJunkNode>& n) { setNode(FormValues, n); }
    std::shared_ptr<InterJunkNode> savedPasswords() const { return node(SavedPasswords); }
    void setSavedPasswords(const std::shared_ptr<InterJunkNode>& n) { setNode(SavedPasswords, n); }
    // The categories of the browser type, in the order setup empties them.
    static QList<Category> categoriesOf(qint64 browserType);

    void queryCaches();
    void removeCaches();
    void clearAllData();
    // Forgets the browser's copies and makes its working sub-folder fresh (another
    // browser's is removed), through the working folder's descriptor.
    void clearTempCache(qint64 browserType);
    bool getStopState();
    // Whether a process runs the browser's own executable now.
    bool isBrowserRunning() const;
    // A scan of this record ran since it was made, and some record it found is ticked.
    bool scannedThisRun() const { return m_scanned; }
    bool hasTickedRecords() const;

    std::shared_ptr<FileEntity> addStatus(
        const FileStatus* status, const std::shared_ptr<InterJunkNode>& node, bool checkPermission);
    std::shared_ptr<FileEntity> addStatus(const FileStatus* status, const std::shared_ptr<InterJunkNode>& node,
        bool checkPermission, bool (*additionalCheck)(const FileStatus*));

    // The statistics hooks: no browser statistics exist.
    void initSingleItemProcessCounter() { }
    void setStasticOfType(int) { }
    void countDownOfType(int, int) { }
    void countDownSizeOfType(int, qint64) { }

    // The scanner callbacks' way in: a record found by the scan running on this thread.
    void scannerFound(Category c, const FileStatus* status, bool (*filter)(const FileStatus*));

    // Scan-all and remove-all of each browser.
    void queryAllSafariCaches();
    void removeAllSafariCaches();
    void queryAllChromeCaches();
    void removeAllChromeCaches();
    void queryAllFirefoxCaches();
    void removeAllFirefoxCache();
    void queryAllOperaCaches();
    void removeAllOperaCache();

    // The browsers' files (host paths).
    static QString chromeProfileFolder();
    static QString operaFolder();
    static QString safariFolder();
    // The default Firefox profile folder, or null (also when it is not a real
    // folder reached from the home without a link).
    static QString firefoxProfileFolder();
    // The browser's files that a clean may put back (host paths).
    static QStringList workedFilesOf(qint64 browserType);

private:
    using RowMaker = std::function<std::shared_ptr<FileEntity>(const TessalyResultSet&)>;
    // One ticked record's deletion in an open working copy; true when its statements ran.
    using RowDelete = std::function<bool(TessalyDatabase&, FileEntity&)>;

    // A record a clean acted on, settled once the copies are back.
    struct Pending {
        std::shared_ptr<FileEntity> record;
        QString copy; // the working copy its deletion lives in; empty for a file
        bool ok = false;
        bool told = false; // counted and reported as it went (a file)
    };
    struct Outcome {
        Category category;
        QList<Pending> items;
    };
    // A kind cleaned whole while its rows were still a count: what left with
    // one DELETE, settled once its copy is back.
    struct Counted {
        Category category;
        QString copy;
        quint64 count = 0;
        bool ok = false;
        QList<std::shared_ptr<ItemBase>> left; // rows the file kept, ticked
    };
    // A kind the scan lists as a count, and how its rows are read from the copy.
    struct CountedKind {
        Category category;
        QString copy;
        QString rowSql;
        RowMaker make;
    };
    // Side files to delete once a copy is back and rows really left it.
    struct SideFiles {
        QString copy;
        QStringList paths;
        QString folder;
    };

    // Deletes what a put-back cut short left beside the browser's files.
    void removeStalePutBacks() const;

    // Scans.
    void scanned(Category c, const std::shared_ptr<FileEntity>& record);
    void adopt(Category c, const std::shared_ptr<FileEntity>& record);
    bool makeCopy(const QString& name, const QString& original, bool replace,
        BrowserWorkingCopies::Kind kind = BrowserWorkingCopies::Kind::Database);
    // Rows of the statement in the working copy, each made a record of the category.
    void scanRows(
        Category c, const QString& copy, const QString& sql, const RowMaker& make, const QVariantList& args = {});
    // The category lists the rows of rowSql in the copy as their count (of
    // countSql); they are made only when its list is opened.
    void scanCounted(
        Category c, const QString& copy, const QString& countSql, const QString& rowSql, const RowMaker& make);
    // The rows of the statement in the working copy; empty when it does not open.
    QList<std::shared_ptr<ItemBase>> rowsOf(const QString& copy, const QString& sql, const RowMaker& make) const;
    QList<std::shared_ptr<ItemBase>> rowsOf(TessalyDatabase& db, const QString& sql, const RowMaker& make) const;
    // The kind when the category is still a count and ticked whole, else null.
    const CountedKind* countedWhole(Category c) const;
    void scanFiles(
        Category c, int (*scanner)(int (*)(FileStatus*, int32_t*), int32_t*), int (*callback)(FileStatus*, int32_t*));
    std::shared_ptr<TessalyDatabase> openCopy(const QString& copy);

    // Clean, phase one: edits and file removals, gathered in m_outcomes.
    Outcome& outcome(Category c);
    QList<std::shared_ptr<FileEntity>> tickedRecords(Category c) const;
    void removeFiles(Category c, const QStringList& folders, bool (*only)(const FileEntity&) = nullptr);
    // Deletes the ticked records of the category (those that accept) from the copy.
    // inTransaction runs the walk in one transaction, each record all or nothing.
    void removeRows(Category c, const QString& copy, bool inTransaction, const RowDelete& del,
        bool (*only)(const FileEntity&) = nullptr);
    // Rows that go with the records' own: those of tables.first() that match
    // where, a condition that asks ticked(k) whether k is a ticked key; skipped
    // unless every table named is in the copy.
    struct LinkedRows {
        QStringList tables;
        QString where;
        QString unless = {}; // also skipped when this table is in the copy
    };
    // What removeRowSet does beyond the linked rows: statements run first in its
    // transaction (to note what the records take with them), and rows deleted
    // after the records' own, when a page goes only with its last visit.
    struct AfterRows {
        QStringList first;
        QList<LinkedRows> after;
    };
    // Deletes the ticked records of the category set-wise: their keys answer
    // the SQL function ticked(k), the linked rows and then the records' own rows
    // (table by key) go with one statement each, in one transaction. A record
    // counts as removed when its row is no longer in table. A category still
    // listed as a count and ticked goes whole: ticked(k) holds for every key.
    void removeRowSet(Category c, const QString& copy, const QString& table, const QString& key,
        const QList<LinkedRows>& linked, qint64 (*keyOf)(const FileEntity&), const AfterRows& then = {});
    // A history page's key: its row's own, or its identifier's number.
    static qint64 historyKeyOf(const FileEntity& e);
    void addSideFiles(const QString& copy, const QStringList& paths, const QString& folder);
    // The category a working copy's own bytes count in: the first whose scan read it.
    void ownCopy(Category c, const QString& copy);
    Category ownerOf(const QString& copy) const;
    // Gives each owning category what putting its copy back would free.
    void noteSideBytes();
    // Gives the Safari cookies what rewriting the shared store without the ticked ones frees.
    void noteStoreBytes(const QList<Platform::HTTPCookie>& listed);
    // Tells the category what left the disk beyond its records' own figures.
    void tellFreed(Category c, quint64 bytes);
    // Clean, phases two and three.
    void putBackAndSettle(const QList<Category>& order);
    // A kind cleaned whole: its figures, its notice, and the rows the file kept.
    void settleCounted(const Counted& k, bool back);
    void refuse(const QList<Category>& order, const QString& message);
    void removalNotice(Category c, const std::shared_ptr<FileEntity>& record);

    // Per browser: their categories.
    void querySafariInterCache();
    void querySafariInterHistory();
    void querySafariInterPlistHistory();
    void querySafariCookies();
    void querySafariDownload();
    void querySafariFormValues();
    void removeSafariInternetCache();
    void removeSafariInternetHistory();
    void removeSafariPlistInternetHistory();
    void removeSafariCookies();
    void removeSafariDownload();
    void removeSafariFormValues();

    void queryFirefoxInterCache();
    void queryFirefoxInterHistory();
    void queryFirefoxCookies();
    void queryFirefoxSitePreference();
    void queryFirefoxDownloadHistory();
    void queryFirefoxSession();
    void queryFireFoxFormValues();
    void removeFirefoxInterCache();
    void removeFirefoxInterHistory();
    void removeFirefoxCookies();
    void removeFirefoxSitePreference();
    void removeFirefoxDownloadHistory();
    void removeFirefoxSession();
    void removeFireFoxFormValues();

    // One Chromium profile: Chrome's default profile, or Opera's folder,
    // which holds the same files directly.
    struct ChromiumProfile {
        BrowserType browser;
        QString folder;
        // What the cache removal stays below.
        QString cacheFolder;
        int (*cacheScan)(int (*)(FileStatus*, int32_t*), int32_t*);
        int (*cacheFound)(FileStatus*, int32_t*);
        int (*cookiesScan)(int (*)(FileStatus*, int32_t*), int32_t*);
        int (*cookiesFound)(FileStatus*, int32_t*);
        int (*sessionScan)(int (*)(FileStatus*, int32_t*), int32_t*);
        int (*sessionFound)(FileStatus*, int32_t*);
        QString historySql;
        QString downloadsSql;
        // Files beside the history database that hold traces of its pages.
        QList<const char*> historySides;
        QString in(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
    };
    static ChromiumProfile chromeProfile();
    static ChromiumProfile operaProfile();
    // The scan and the removal of a Chromium profile's categories, in their order.
    void queryChromiumProfile(const ChromiumProfile& p);
    void removeChromiumProfile(const ChromiumProfile& p);

    // The history and download removal Chrome and Opera share: the visits,
    // segments and search terms of a page go with it, the address chain with a download.
    void removeChromiumHistory();
    void removeChromiumDownloads();
    // The saved-logins scan and removal Chrome and Opera share.
    void queryLogins(const QString& original);
    void removeLogins();

    qint64 m_browserType = Safari;
    std::atomic<bool> m_isExist { false };
    int32_t* m_isStopped = nullptr;
    NoticeReceiver<InternetScanRemoveCallBack> m_delegate;
    mutable std::mutex m_nodeLock;
    std::array<std::shared_ptr<InterJunkNode>, 8> m_nodes;
    BrowserWorkingCopies m_copies;
    bool m_scanned = false;
    QList<Outcome> m_outcomes;
    QList<Counted> m_counted;
    QList<CountedKind> m_countedKinds; // of this scan
    QList<SideFiles> m_sideFiles;
    QHash<QString, Category> m_copyOwners; // of this scan
    QHash<QString, quint64> m_sideFileBytes; // files beside a copy's original that go with its rows
};

// The record whose scan runs on this thread; the scanners' plain callbacks reach it here.
extern thread_local InternetAppEntity* handleEntity;

// The scanners' plain callbacks.
int callBackForSafariInterCache(FileStatus* status, int32_t* stop);
int callBackForSafariCookies(FileStatus* status, int32_t* stop);
int callBackForChromeInterCache(FileStatus* status, int32_t* stop);
int callBackForChromeCookies(FileStatus* status, int32_t* stop);
int callBackForChromeSessionHistory(FileStatus* status, int32_t* stop);
int callbackForFirefoxInterCache(FileStatus* status, int32_t* stop);
int callbackForFirefoxInterSession(FileStatus* status, int32_t* stop);
int callbackForOperaInterCache(FileStatus* status, int32_t* stop);
int callBackForOperaCookies(FileStatus* status, int32_t* stop);
int callBackForOperaSessionHistory(FileStatus* status, int32_t* stop);
// Session files: the lower-cased name of the entry holds "session" and the entry is no folder.
bool filterSessionFile(const FileStatus* status);
// Firefox session files: the lower-cased name holds "sessionstore" and the entry is no folder.
bool filterFirefoxSessionFile(const FileStatus* status);
