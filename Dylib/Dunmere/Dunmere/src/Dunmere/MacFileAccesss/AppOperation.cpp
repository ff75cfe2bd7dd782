#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Platform/AppRegistry.h"
#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/ExecutableArchitectures.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <optional>

static const char* const kSystemApps[] = {
    "Activity Monitor",
    "Address Book",
    "AirPort Utility",
    "App Store",
    "AppleScript Editor",
    "AppleScript Utility",
    "Audio MIDI Setup",
    "Automator",
    "Bluetooth File Exchange",
    "Boot Camp Assistant",
    "Calculator",
    "Calendar",
    "Chess",
    "ColorSync Utility",
    "Console",
    "Contacts",
    "Dashboard",
    "Dictionary",
    "Digital Color Meter",
    "Directory",
    "Directory Utility",
    "Disk Utility",
    "DVD Player",
    "Expose",
    "Grab",
    "Grapher",
    "FaceTime",
    "Folder Actions Setup",
    "Font Book",
    "Front Row",
    "Game Center",
    "iCal",
    "iChat",
    "Image Capture",
    "iSync",
    "iTunes",
    "Java Preferences",
    "Keychain Access",
    "Launchpad",
    "Mail",
    "Messages",
    "Migration Assistant",
    "Mission Control",
    "Network Utility",
    "Notes",
    "ODBC Administrator",
    "Photo Booth",
    "Podcast Capture",
    "Podcast Publisher",
    "Preview",
    "QuickTime Player",
    "Reminders",
    "Remote Install Mac OS X",
    "Safari",
    "Script Editor",
    "Spaces",
    "Stickies",
    "System Information",
    "System Preferences",
    "System Profiler",
    "Terminal",
    "TextEdit",
    "Time Machine",
    "RAID Utility",
    "VoiceOver Utility",
    "X11",
    "/Developer",
    "/System/Library",
    "/opt",
    "/Library/Image Capture",
    "/Library/Application Support",
    "/Library/Scripts",
    "iTunesHelper",
    "Maps",
    "Photos",
    "iBooks",
    "Xcode",
    "Siri",
    "Screenshot",
    "Stocks",
    "Books",
    "Home",
    "VoiceMemos",
    "News",
    "Music",
    "TV",
    "Podcasts",
    "FindMy",
};
static_assert(std::size(kSystemApps) == 88);

static QVariantMap textList(const char* key, const char* value)
{
    return { { QLatin1String(key), QStringList { QLatin1String(value) } } };
}

AppOperation::AppOperation()
{
    m_systemLanguage = QLocale::system().name();
    const char* const keep[] = { "fr", "es", "ru", "ca", "zh", "de", "jp", "pt", "id" };
    for (int i = 0; i < int(std::size(keep)); ++i)
        m_keepLanguages.insert(QString::number(i), QLatin1String(keep[i]));
    for (int i = 0; i < int(std::size(kSystemApps)); ++i)
        m_systemFilter.insert(QString::number(i), QLatin1String(kSystemApps[i]));
    QVariantMap uninstall = textList("Caches", "Chrome");
    uninstall.insert(textList("Preferences", "com.google"));
    uninstall.insert(textList("Binaries", "com.microsoft"));
    m_specialFilter.insert(QStringLiteral("LeftOverElement"), textList("IgnoreLeftOver", "com.microsoft.office"));
    m_specialFilter.insert(QStringLiteral("UnInstallElement"), uninstall);
    m_groupFilter.insert(QStringLiteral("com.microsoft"), QStringLiteral("Microsoft Office"));
    m_groupFilter.insert(QStringLiteral("com.adobe"), QStringLiteral("Adobe"));
    m_osxVersion = GeneralUtility::osVersion();
}

AppOperation::~AppOperation() { m_delegate = nullptr; }

AppOperation& AppOperation::shared()
{
    static AppOperation instance;
    return instance;
}

QString AppOperation::pathForAppWithIdentifier(const QString& bundleIdentifier)
{
    return Platform::AppRegistry::pathForBundleIdentifier(bundleIdentifier);
}

static void normalise(QString& path)
{
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1String("file://localhost")))
        path.remove(0, 16);
    else if (path.startsWith(QLatin1String("file://")))
        path.remove(0, 7);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Looked for first: most paths hold no escape, and a replace sets up a search each time.
    if (path.contains(QLatin1Char('%')))
        path.replace(QLatin1String("%20"), QLatin1String(" "));
}

void AppOperation::formatAppPath(QString& path) { normalise(path); }

bool AppOperation::isApplication(const QString& path)
{
    // "X.app/" names the same item as "X.app".
    QString item = path;
    while (item.size() > 1 && item.endsWith(QLatin1Char('/')))
        item.chop(1);
    return ExtendTool::isAppFile(item);
}

// The host folders holding the Mac root, empty where the root is the system's:
// asked once for a whole listing, as each asking reads the environment.
static QString hostPrefix()
{
    const QString root = Platform::macRoot();
    return root == QLatin1String("/") ? QString() : root;
}

// The path as the Mac names it: the rules below look at its components, which
// must not include the host folders holding the Mac root.
static QString macPath(const QString& hostPath, const QString& prefix)
{
    if (prefix.isEmpty())
        return hostPath;
    return hostPath.startsWith(prefix + QLatin1Char('/')) ? hostPath.mid(prefix.size()) : hostPath;
}

static QString macPath(const QString& hostPath) { return macPath(hostPath, hostPrefix()); }

static QList<QUrl> registryURLs() { return ZDCopyAllApplicationURLs ? ZDCopyAllApplicationURLs() : QList<QUrl>(); }

QStringList AppOperation::defaultFolders() const
{
    return { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userApplicationPath() };
}

std::shared_ptr<AppEntity> AppOperation::listedApp(const QString& path, const QStringList& defaults)
{
    auto app = AppEntity::create();
    app->setHandler(this);
    if (!wBscInfoFrPath(path, app.get()))
        return nullptr;
    app->setIsDefaultLocation(UninstallMatch::isAtOrBelowAny(path, defaults));
    app->setIsThirdPartyApp(!app->appBundleIdentifer().startsWith(QLatin1String("com.apple")));
    return app;
}

// No bundle the registry finds below the home's folders can pass the filter
// of folders: none of them is one of those folders, above one or inside one.
static bool keepsNoUserFolder(const QStringList& folders)
{
    if (folders.isEmpty())
        return false;
    const QStringList user = Platform::AppRegistry::userFolders();
    return std::none_of(user.cbegin(), user.cend(), [&](const QString& folder) {
        // Named as the registry names the bundles below it, then as the filter sees them.
        QString walked = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        normalise(walked);
        return UninstallMatch::isAtOrBelowAny(walked, folders)
            || std::any_of(folders.cbegin(), folders.cend(),
                [&](const QString& f) { return UninstallMatch::isAtOrBelowAny(f, { walked }); });
    });
}

AppList AppOperation::queryAllInstalledAppWithFilter(const QStringList& folders)
{
    AppList apps;
    QList<QUrl> urls;
    QSet<QUrl> seen;
    // The home's Desktop, Downloads and Documents are walked only where the filter can keep what they hold.
    std::optional<Platform::AppRegistry::WithoutUserFolders> applicationFoldersOnly;
    if (keepsNoUserFolder(folders))
        applicationFoldersOnly.emplace();
    const QList<QUrl> registered = registryURLs();
    seen.reserve(registered.size());
    for (const QUrl& u : registered) {
        // One hashing of each: the set grows only by a new one.
        const qsizetype before = seen.size();
        seen.insert(u);
        if (seen.size() != before)
            urls.append(u);
    }
    const QStringList defaults = defaultFolders();
    QStringList paths;
    for (const QUrl& url : urls) {
        QString path = url.path();
        formatAppPath(path);
        if (folders.isEmpty() || UninstallMatch::isAtOrBelowAny(path, folders))
            paths.append(path);
    }
    // Each bundle is read on its own, many at a time; the list keeps the
    // registry's order and ends before the first bundle a stop left unread.
    std::vector<std::shared_ptr<AppEntity>> listed(size_t(paths.size()));
    std::vector<char> unread(size_t(paths.size()), 0);
    QThread* const caller = QThread::currentThread();
    Platform::Bundle::ReadOnce* const once = Platform::Bundle::ReadOnce::current();
    Platform::Dispatch::apply(paths.size(), 0, [&](long long k) {
        if (!waitWhilePaused()) {
            unread[size_t(k)] = 1;
            return;
        }
        // A scan that reads each bundle once reads it once here too.
        const Platform::Bundle::ReadOnce::Joined joined(once);
        listed[size_t(k)] = listedApp(paths.at(k), defaults);
        if (listed[size_t(k)])
            listed[size_t(k)]->moveToThread(caller); // as if made here
    });
    for (size_t k = 0; k < listed.size() && !unread[k]; ++k) {
        if (listed[k])
            apps.append(listed[k]);
    }
    return apps;
}

AppList AppOperation::queryAllInstalledAppWithExcludeFilter(const QStringList& folders)
{
    AppList apps;
    const QString volumes = Platform::rooted(QStringLiteral("/Volumes/"));
    const QStringList defaults = defaultFolders();
    for (const QUrl& url : registryURLs()) {
        if (!waitWhilePaused())
            break;
        if (url.path().startsWith(volumes))
            continue;
        QString path = url.path();
        // The screens follow the listing by these notices.
        if (!path.isEmpty())
            Platform::NotificationCenter::defaultCenter().postNotificationName(
                QStringLiteral("Load_Process"), nullptr, { { QStringLiteral("filePath"), path } });
        formatAppPath(path);
        if (!folders.isEmpty() && UninstallMatch::isAtOrBelowAny(path, folders))
            continue;
        if (auto app = listedApp(path, defaults))
            apps.append(app);
    }
    return apps;
}

QStringList AppOperation::registeredAppPaths(const QStringList& folders, bool inside)
{
    QStringList paths;
    for (const QUrl& url : registryURLs()) {
        if (!waitWhilePaused())
            break;
        QString path = url.path();
        formatAppPath(path);
        if (folders.isEmpty() || UninstallMatch::isAtOrBelowAny(path, folders) == inside)
            paths.append(path);
    }
    return paths;
}

QStringList AppOperation::queryAllInstalledAppPathsWithFilter(const QStringList& folders)
{
    return registeredAppPaths(folders, true);
}

QStringList AppOperation::queryAllInstalledAppPathsWithExcludeFilter(const QStringList& folders)
{
    return registeredAppPaths(folders, false);
}

const AppList& AppOperation::getAllInstalledApps()
{
    if (m_installedApps.isEmpty())
        m_installedApps.append(queryAllInstalledAppWithFilter({}));
    return m_installedApps;
}

const QStringList& AppOperation::allAppPaths()
{
    if (m_allAppPaths.isEmpty())
        m_allAppPaths.append(queryAllInstalledAppPathsWithFilter({}));
    return m_allAppPaths;
}

// An application inside another bundle belongs to that bundle. In any case, as the registry
// takes a folder for a bundle ("Foo.APP" too).
static bool isNested(const QString& path, const QString& prefix)
{
    // Every component but the last; its suffix is "app" exactly when it ends in ".app".
    const QString mac = macPath(path, prefix);
    qsizetype start = 0;
    for (qsizetype slash = mac.indexOf(QLatin1Char('/')); slash >= 0;
         start = slash + 1, slash = mac.indexOf(QLatin1Char('/'), start)) {
        if (QStringView(mac).sliced(start, slash - start).endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

static bool isNested(const QString& path) { return isNested(path, hostPrefix()); }

bool AppOperation::isSystemApp(const AppEntity& app) const
{
    // The filter is the fixed table above: its names lowered once, not per application.
    static const QSet<QString> names = [] {
        QSet<QString> lowered;
        for (const char* name : kSystemApps)
            lowered.insert(QString(QLatin1String(name)).toLower());
        return lowered;
    }();
    return names.contains(PathText::withoutExtension(app.appName()).toLower());
}

void AppOperation::retireAllowed()
{
    AppList older;
    {
        std::lock_guard hold(m_retiredLock);
        // An older retired catalogue still here (no caller released it) goes now, outside the lock.
        older = std::exchange(m_retiredApps, std::exchange(m_allowUninstallApps, AppList()));
    }
    m_allowedIndex.invalidate();
    m_unsupportedApps.clear();
}

void AppOperation::releaseRetired()
{
    AppList retired;
    {
        std::lock_guard hold(m_retiredLock);
        retired.swap(m_retiredApps);
    }
}

void AppOperation::offer(const std::shared_ptr<AppEntity>& app)
{
    m_allowUninstallApps.append(app);
    if (!app->platformSupport())
        m_unsupportedApps.append(app);
}

const AppList& AppOperation::getAllAllowUninstallApps(const RefusedAppCallback& callback)
{
    retireAllowed();
    offerListed(outermostApps(defaultFolders()), [&](const AppEntity& app) {
        if (callback)
            callback(app.appPath(), true);
    });
    return m_allowUninstallApps;
}

// What offerListed keeps: nested bundles are dropped there, so the registry need not look inside bundles.
AppList AppOperation::outermostApps(const QStringList& folders)
{
    const Platform::AppRegistry::Outermost outermost;
    return queryAllInstalledAppWithFilter(folders);
}

void AppOperation::offerListed(const AppList& apps, const std::function<void(const AppEntity&)>& refused)
{
    const QString prefix = hostPrefix();
    for (const auto& app : apps) {
        if (!waitWhilePaused())
            break;
        if (app->appBundleIdentifer().isEmpty() || app->appName().isEmpty() || isNested(app->appPath(), prefix))
            continue;
        if (isSystemApp(*app)) {
            refused(*app);
            continue;
        }
        offer(app);
    }
}

const AppList& AppOperation::getAllowUninstallAppsForPaths(
    const QStringList& paths, const RefusedNamedAppCallback& callback)
{
    retireAllowed();
    QStringList appPaths, folders;
    for (const QString& p : paths) {
        if (!waitWhilePaused())
            break;
        (isApplication(p) ? appPaths : folders).append(p);
    }
    QStringList kept;
    for (const QString& f : folders) {
        waitWhilePaused();
        if (QFileInfo(f).isDir())
            kept.append(f);
        if (isStop())
            break;
    }
    if (!kept.isEmpty()) {
        offerListed(outermostApps(kept), [&](const AppEntity& app) {
            if (callback)
                callback(app.appPath(), app.appDisplayName(), true);
        });
    }
    for (const QString& p : appPaths) {
        if (!waitWhilePaused())
            break;
        parseAppWithPath(p, callback);
    }
    return m_allowUninstallApps;
}

void AppOperation::parseAppWithPath(const QString& path, const RefusedNamedAppCallback& callback)
{
    QString p = path;
    formatAppPath(p);
    auto app = AppEntity::create();
    app->setHandler(this);
    if (!wBscInfoFrPath(p, app.get()))
        return;
    if (isSystemApp(*app)) {
        if (callback)
            callback(app->appPath(), app->appDisplayName(), true);
        return;
    }
    if (!app->appBundleIdentifer().isEmpty() && !app->appName().isEmpty() && !isNested(app->appPath()))
        offer(app);
}

void AppOperation::statisticalApps(const AppStatisticsCallback& callback)
{
    const CopyAllApplicationURLsFunction copyURLs = ZDCopyAllApplicationURLs;
    if (!copyURLs)
        return;
    Platform::Dispatch::global([copyURLs, callback, stop = m_statisticsStop] {
        // Every bundle's size walk stops with the count.
        const mac_file::WalkStopScope stopping(stop.get());
        quint64 size = 0, count = 0, count32 = 0;
        const QString volumes = Platform::rooted(QStringLiteral("/Volumes/"));
        // Each application once, where it really lies: a bundle the registry met twice, or
        // through a link, is one application, and a link that leads out of the Mac is none.
        QStringList floors;
        for (const QString& floor : { Platform::rooted(QStringLiteral("/")), Platform::homeDirectory() })
            if (const QString real = QFileInfo(floor).canonicalFilePath(); !real.isEmpty())
                floors.append(real == QLatin1String("/") ? QString() : real);
        QSet<QString> counted;
        for (const QUrl& url : copyURLs()) {
            if (Platform::WalkContext::stopRequested())
                return;
            QString path = url.path(QUrl::FullyDecoded);
            normalise(path);
            const QString real = QFileInfo(path).canonicalFilePath();
            const bool inside = std::any_of(floors.cbegin(), floors.cend(),
                [&](const QString& floor) { return real.startsWith(floor + QLatin1Char('/')); });
            if (real.isEmpty() || !inside || counted.contains(real))
                continue;
            counted.insert(real);
            const Platform::Bundle bundle(path);
            const QString mac = macPath(path);
            if (!bundle.isValid() || !ExtendTool::isAppFile(path) || path.startsWith(volumes)
                || mac.contains(QLatin1String(".framework")) || mac.contains(QLatin1String(".dylib"))
                || mac.contains(QLatin1String(".bundle")) || isNested(path))
                continue;
            // Without an indexed size (no Spotlight value stored) the bundle is measured
            // as the App Uninstall list measures it, its own folder entry too, so the
            // total never counts an application as empty.
            const QVariant logical = GeneralUtility::attributesOfApp(path).value(QStringLiteral("kMDItemLogicalSize"));
            const std::optional<quint64> measured
                = logical.isValid() ? std::optional<quint64>(logical.toULongLong()) : ItemSize::measure(path);
            // A part of a bundle is no size of it: a cut walk gives no total at all.
            if (!measured)
                return;
            size += *measured;
            ++count;
            const QList<int> archs = Platform::executableArchitectures(bundle.executablePath());
            if (archs.contains(7) || archs.contains(18))
                ++count32;
        }
        if (Platform::WalkContext::stopRequested())
            return;
        if (callback)
            callback(size, count, count32);
    });
}

void AppOperation::stopStatistics() { __atomic_store_n(m_statisticsStop.get(), 1, __ATOMIC_RELEASE); }

void AppOperation::clearAllData()
{
    m_installedApps.clear();
    m_allowUninstallApps.clear();
    releaseRetired();
    m_allowedIndex.invalidate();
    m_unsupportedApps.clear();
    m_developApps.clear();
    m_languageArray.clear();
    m_allAppPaths.clear();
    if (m_appDockIconItems) {
        m_appDockIconItems->clear();
        m_dockItemsAsRead.clear();
    }
    m_languageAndDevelopJunkScaned = false;
    m_languageAndDevelopJunkCleaned = false;
}
