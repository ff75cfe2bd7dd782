#pragma once
#include "Dunmere/MacFileAccesss/AllowedAppsIndex.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/AppEntity.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

using AppList = QList<std::shared_ptr<AppEntity>>;
using ItemList = QList<std::shared_ptr<ItemBase>>;
// A system application refused for uninstall: its path and the refused flag.
using RefusedAppCallback = std::function<void(const QString& path, bool refused)>;
// The same with the application's display name.
using RefusedNamedAppCallback = std::function<void(const QString& path, const QString& displayName, bool refused)>;
// Total size, number of applications, number of 32-bit applications.
using AppStatisticsCallback = std::function<void(quint64 totalSize, quint64 count, quint64 count32)>;
class AppUninstallEntity;
class LanguageEntity;
class ScanRemoveAppJunk;
// One uninstall record of a listing (a standalone application or a vendor group).
using UninstallRecordCallback = std::function<void(const std::shared_ptr<AppUninstallEntity>& record)>;
using ListingCompletion = std::function<void()>;
// The vendor groups of one listing, by group key.
using VendorGroupTable = QMap<QString, std::shared_ptr<AppUninstallEntity>>;

// The catalogue of installed applications: lists the registered applications
// and fills a record for each, decides which the user may uninstall, keeps the
// filter tables the other engines read, counts the applications and reads and
// edits the Dock's preferences. One shared instance for the other engines, and
// private ones for scans of their own; one listing at a time per instance.
class AppOperation : public BaseOperation {
public:
    AppOperation();
    ~AppOperation() override;

    static AppOperation& shared();

    QString systemLanguage() const { return m_systemLanguage; }
    void setSystemLanguage(const QString& v) { m_systemLanguage = v; }
    QVariantMap keepLanguages() const { return m_keepLanguages; }
    void setKeepLanguages(const QVariantMap& v) { m_keepLanguages = v; }
    const AppList& installedApps() const { return m_installedApps; }
    const AppList& allowUninstallApps() const { return m_allowUninstallApps; }
    // Positions in allowUninstallApps, rising, of record itself, of the
    // applications at or below folder and of those with identifier.
    QList<qsizetype> allowedAppsOf(const AppEntity* record, const QString& folder, const QString& identifier) const
    {
        return m_allowedIndex.positions(m_allowUninstallApps, record, folder, identifier);
    }
    const AppList& unsupportedApps() const { return m_unsupportedApps; }
    // The catalogue a new listing replaced, kept until this is called (or the
    // next listing): freeing it takes a millisecond a listing need not wait for.
    // Safe beside another screen's listing, which may retire one meanwhile.
    void releaseRetired();
    ItemList& developApps() { return m_developApps; }
    void setDevelopApps(const ItemList& v) { m_developApps = v; }
    ItemList& languageArray() { return m_languageArray; }
    void setLanguageArray(const ItemList& v) { m_languageArray = v; }
    // The Dock's preferences as last read; null until read.
    QVariantMap* appDockIconItems() { return m_appDockIconItems ? &*m_appDockIconItems : nullptr; }
    QString osxVersion() const { return m_osxVersion; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* v) { m_delegate = v; }
    const QVariantMap& systemFilter() const { return m_systemFilter; }
    const QVariantMap& specialFilter() const { return m_specialFilter; }
    const QVariantMap& groupFilter() const { return m_groupFilter; }
    // No folder unless one is given (the catalogue itself names none).
    QString privateCacheFolder() const { return m_privateCacheFolder; }
    void setPrivateCacheFolder(const QString& v) { m_privateCacheFolder = v; }
    bool languageAndDevelopJunkScaned() const { return m_languageAndDevelopJunkScaned; }
    bool languageAndDevelopJunkCleaned() const { return m_languageAndDevelopJunkCleaned; }

    // Every listing below answers to this catalogue's pause and stop as they
    // are and clears neither: whoever starts one clears them first (the shared
    // catalogue's are clear unless a screen's driver lists through it).
    //
    // The registry listings. An empty folder list lets every application pass;
    // otherwise a path passes when it begins with one of the folders.
    AppList queryAllInstalledAppWithFilter(const QStringList& folders);
    AppList queryAllInstalledAppWithExcludeFilter(const QStringList& folders);
    QStringList queryAllInstalledAppPathsWithFilter(const QStringList& folders);
    QStringList queryAllInstalledAppPathsWithExcludeFilter(const QStringList& folders);
    // Cached listings: filled on first use, kept until clearAllData.
    const AppList& getAllInstalledApps();
    const QStringList& allAppPaths();

    // The applications of the three Applications folders the user may uninstall.
    const AppList& getAllAllowUninstallApps(const RefusedAppCallback& callback);
    // The same for paths the user chose: applications, and the registered
    // applications under chosen folders.
    const AppList& getAllowUninstallAppsForPaths(const QStringList& paths, const RefusedNamedAppCallback& callback);
    void parseAppWithPath(const QString& path, const RefusedNamedAppCallback& callback);
    // Counts the registered applications on a global queue and calls back there.
    // A count ended by stopStatistics calls back nothing: a part is no total.
    void statisticalApps(const AppStatisticsCallback& callback);
    // Ends the counts running and every later one: the application's quit,
    // which waits for the global queues, asks it first.
    void stopStatistics();

    // The Dock's preferences, read once; null when the file is missing or unreadable.
    QVariantMap* getAppDockIconItems();
    // Writes the tile changes made to appDockIconItems into the Dock's
    // preferences as they are now, then restarts the Dock. False when nothing
    // was read, the file cannot be read now, or the write fails.
    bool syncAppDockIconItems();
    // Runs a tool with its arguments (the first entry names the tool); its standard output.
    QString runCommand(const QStringList& arguments);

    void clearAllData() override;

    // A language folder's name (without ".lproj") as a language code; "unknown" when none fits.
    static QString languageIdentify(const QString& name);
    // A language group's flag and display name for its code; other codes leave it as it was.
    static void fillLocalized(LanguageEntity& row);
    // Finds the unneeded language folders and the header files inside the
    // applications the user may uninstall, in one pass on this thread.
    void queryLanguageAndDevelopJunk();
    // Removes the ticked ones: languages when mask has all bits of 17, header
    // files when it has all bits of 12.
    void removeLanguageAndDevelopJunk(quint64 mask);

    static QString pathForAppWithIdentifier(const QString& bundleIdentifier);
    // file://localhost/A%20B.app/ -> /A B.app
    virtual void formatAppPath(QString& path);
    virtual bool isApplication(const QString& path);

    // Fills a record from the bundle at path; false when the bundle is missing,
    // has no identifier or is this program.
    virtual bool wBscInfoFrPath(const QString& path, AppEntity* app);
    // The icon file of a bundle: named by its Info.plist inside its resources,
    // else one written into our own cache folder.
    static QString getOrCreateIconPath(const QVariantMap& info, const QString& bundlePath);
    // The picture of that icon made in memory, without writing a file.
    static QImage makeIconImage(const QVariantMap& info, const QString& bundlePath);
    // Whether an executable with these architectures runs on the machine with that code.
    static bool architecturesRunOn(const QList<int>& archs, int machineCode);

    // The uninstall listings: every registered application (under one of the
    // folders when any are given), or the paths the user chose, as uninstall
    // records with the products of a vendor folded into one group record.
    // Records are handed out one by one on the calling thread; the completion
    // runs once at the end, also when the listing is empty or stopped.
    void queryAllInstalledApps(
        const QStringList& folders, const UninstallRecordCallback& callback, const ListingCompletion& completed);
    void parseAppWithPaths(
        const QStringList& paths, const UninstallRecordCallback& callback, const ListingCompletion& completed);
    // Folds an application into its vendor group; the callback hears of the
    // group whenever it is to be shown again.
    void mergeToGroup(AppUninstallEntity& group, AppUninstallEntity& app, const UninstallRecordCallback& callback);

protected:
    void offer(const std::shared_ptr<AppEntity>& app);
    bool isSystemApp(const AppEntity& app) const;
    QStringList defaultFolders() const;
    // A record of the application at path, marked by where it lies; null when
    // its bundle cannot be read.
    std::shared_ptr<AppEntity> listedApp(const QString& path, const QStringList& defaults);
    // The registered applications' paths, all without folders, else those
    // inside them (or, not inside, those outside).
    QStringList registeredAppPaths(const QStringList& folders, bool inside);
    // Offers each listed application for removal, passing over those without
    // an identifier or name and those inside another; a system one is handed
    // to refused instead.
    void offerListed(const AppList& apps, const std::function<void(const AppEntity&)>& refused);
    // The catalogue emptied for a new listing, the old one retired.
    void retireAllowed();
    // The folders' applications as queryAllInstalledAppWithFilter lists them, but with no
    // walk inside a bundle: a nested one may be missing, for callers that drop those.
    AppList outermostApps(const QStringList& folders);

    QString m_systemLanguage;
    QVariantMap m_keepLanguages;
    AppList m_installedApps;
    AppList m_allowUninstallApps;
    std::mutex m_retiredLock;
    AppList m_retiredApps; // under m_retiredLock
    mutable AllowedAppsIndex m_allowedIndex;
    AppList m_unsupportedApps;
    ItemList m_developApps;
    ItemList m_languageArray;
    QStringList m_allAppPaths;
    std::optional<QVariantMap> m_appDockIconItems;
    // The Dock's preferences as read, to tell which tiles were changed.
    QVariantMap m_dockItemsAsRead;
    QString m_osxVersion;
    QPointer<QObject> m_delegate;
    QVariantMap m_systemFilter;
    QVariantMap m_specialFilter;
    QVariantMap m_groupFilter;
    QString m_privateCacheFolder;
    bool m_languageAndDevelopJunkScaned = false;
    bool m_languageAndDevelopJunkCleaned = false;
    // The counts' own flag: a listing's reset or a screen's stop of the
    // catalogue leaves them be. Shared with the counts that still run.
    std::shared_ptr<int32_t> m_statisticsStop = std::make_shared<int32_t>(0);

    ScanRemoveAppJunk* junkDelegate() const;
    // Examines one application's resources; false when the scan was stopped.
    bool examineLanguageAndDevelopJunk(const std::shared_ptr<AppEntity>& app, const QString& resources);
    void removeLanguageFiles();
    void removeDevelopJunkFiles();

    // One application of an uninstall listing; false when the listing was stopped.
    bool listUninstallApp(const QString& path, VendorGroupTable& groups, const UninstallRecordCallback& callback);
};
