// The scan sequence of a reset record: Xcode's own data, then the saved
// state, cache, crash report and log rules every application gets.
#include "Dunmere/model/app/AppClearEntity.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Platform/Bundle.h"
#include "Platform/FolderNames.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// Compared exactly and with case in startQueryDetails; a record with this identifier gets three
// more queries than the others.
const QString kXcodeIdentifier = QStringLiteral("com.apple.dt.Xcode");

// Every entry of a folder in name order; nothing for a missing or unreadable one,
// nor for one reached through a link (a container's caches that lead to the
// documents are not the application's).
QStringList entriesOf(const QString& folder)
{
    if (folder.isEmpty() || !DescriptorWalk::openListedFolder(folder).isOpen())
        return {};
    return Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The Xcode folders pass over the Finder's own file.
QStringList xcodeEntriesOf(const QString& folder)
{
    QStringList out = entriesOf(folder);
    out.removeAll(QStringLiteral(".DS_Store"));
    return out;
}

QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Ignores case. The empty check is needed because startsWith is true for an empty prefix, so an
// application without a display name would otherwise match each log and report.
bool beginsWith(const QString& entry, const QString& prefix)
{
    return !prefix.isEmpty() && entry.toLower().startsWith(prefix.toLower());
}

// A second "."-separated component, when there are at least minParts.
QString vendorOf(const QString& dotted, int minParts)
{
    if (dotted.isEmpty())
        return QString();
    const QStringList parts = dotted.split(QLatin1Char('.'));
    return parts.size() >= minParts ? parts.at(1) : QString();
}

QString home() { return GeneralUtility::userHomePath(); }

} // namespace

// The clamp keeps the promise of 0 to 1 made to the receiver, even when more queries run than
// m_scanTotalItems allows for.
void AppClearEntity::sendProgress(double progress)
{
    if (AppClearScanProtocol* d = scanDelegate(); d && d->answers(AppClearScanProtocol::Op::AppScaningWithProgress))
        d->appScaning(this, std::clamp(progress, 0.0, 1.0));
}

// Places entry k of n inside the current query's share of the bar. With query 1 of 5 and entry 2
// of 4, it sends 1/5 + (2/4)/5 = 0.3. Either count at zero would mean a division by zero, so
// nothing is sent.
void AppClearEntity::sendEntryProgress(quint64 k, quint64 n)
{
    if (n == 0 || m_scanTotalItems == 0)
        return;
    sendProgress(
        double(m_currScanItems) / double(m_scanTotalItems) + (double(k) / double(n)) / double(m_scanTotalItems));
}

void AppClearEntity::sendScanCompleted()
{
    if (AppClearScanProtocol* d = scanDelegate(); d && d->answers(AppClearScanProtocol::Op::AppScanCompleted))
        d->appScanCompleted(this);
}

// Counts one entry, reports it and says whether to go on. k is the caller's counter and is raised
// here, so callers must not raise it themselves. With stopFirst, a scan already stopped sends no
// further progress; without it, the entry is reported before the stop is looked at.
bool AppClearEntity::step(quint64& k, quint64 n, bool stopFirst)
{
    if (stopFirst && getStopState())
        return false;
    sendEntryProgress(++k, n);
    return !getStopState();
}

// Runs the queries in order, one at a time. A query that is stopped just returns, so the stop is
// checked again before the next one starts. Completion is sent in either case, which lets the
// driver move on after a stop.
void AppClearEntity::startQueryDetails()
{
    // Starts at 1 and rises after each query, so m_currScanItems / m_scanTotalItems is the base
    // that sendEntryProgress adds to while a query runs.
    m_currScanItems = 1;
    using Query = void (AppClearEntity::*)();
    QList<Query> queries;
    if (appBundleIdentifer() == kXcodeIdentifier)
        queries << &AppClearEntity::queryArchiveItems << &AppClearEntity::queryDerivedDataItems
                << &AppClearEntity::querySnapshotItems;
    queries << &AppClearEntity::querySavedStateItems << &AppClearEntity::matchCachesWithAllRulesInPath
            << &AppClearEntity::matchCrashesWithAllRulesInPath << &AppClearEntity::matchLogItemsWithAllRulesInPath;
    for (const Query q : queries) {
        if (getStopState())
            break;
        (this->*q)();
        ++m_currScanItems;
        if (m_scanTotalItems != 0)
            sendProgress(double(m_currScanItems) / double(m_scanTotalItems));
    }
    sendScanCompleted();
}

// Files the entries inside each dated folder, not the folder itself. It also changes the disk: a
// dated folder found to be empty is removed during the scan.
void AppClearEntity::queryArchiveItems()
{
    // Emptied before the early return below, so that results of an earlier scan do not linger when
    // there is no developer folder. The other queries do the same.
    emptyCategory(ItemType::Archives);
    const QString dev = GeneralUtility::xcodeDeveloperPath();
    if (dev.isEmpty())
        return;
    const QString archives = join(dev, QStringLiteral("Archives"));
    const QStringList entries = xcodeEntriesOf(archives);
    quint64 k = 0;
    for (const QString& e : entries) {
        if (!step(k, entries.size(), true))
            return;
        const QString dated = join(archives, e);
        const QFileInfo info(dated);
        // Only a real folder we can read is judged: anything else stays as it is.
        if (!info.isDir() || info.isSymLink() || !info.isReadable() || !info.isExecutable())
            continue;
        // entriesOf gives an empty list for a folder it cannot open as well as for an empty one,
        // which is why the checks above must come before the removal. Hidden files count as
        // entries, so a folder that holds one is kept.
        const QStringList inner = entriesOf(dated);
        if (inner.isEmpty()) {
            ScanGuard::removeUnder(dated, { archives });
            continue;
        }
        for (const QString& name : inner)
            fileItem(ItemType::Archives, newItem(join(dated, name)), false);
    }
}

// Files each project folder as one item, under a friendlier name when its built application can be
// found. A missing product or icon costs only the name or picture; the item is filed regardless.
void AppClearEntity::queryDerivedDataItems()
{
    emptyCategory(ItemType::DerivedData);
    const QString dev = GeneralUtility::xcodeDeveloperPath();
    if (dev.isEmpty())
        return;
    const QString derived = join(dev, QStringLiteral("DerivedData"));
    const QStringList entries = xcodeEntriesOf(derived);
    quint64 k = 0;
    for (const QString& e : entries) {
        if (!step(k, entries.size(), true))
            return;
        const QString path = join(derived, e);
        auto item = newItem(path);
        // The folder is named after the project, a "-" and a hash.
        const QString project = e.contains(QLatin1Char('-')) ? e.section(QLatin1Char('-'), 0, 0) : e;
        const QString product = project + QStringLiteral(".app");
        QString productPath;
        // Debug is tried first, so it supplies the name and icon when both builds exist.
        for (const char* config : { "Debug", "Release" }) {
            const QString candidate
                = join(path, QStringLiteral("Build/Products/%1/").arg(QLatin1String(config)) + product);
            if (QFileInfo::exists(candidate)) {
                productPath = candidate;
                break;
            }
        }
        if (productPath.isEmpty()) {
            item->setItemName(project);
        } else {
            item->setItemName(product);
            const Platform::Bundle bundle(productPath);
            const QString icon = AppOperation::getOrCreateIconPath(bundle.infoDictionary(), productPath);
            if (!icon.isEmpty() && QFileInfo::exists(icon)) {
                const QImage image(icon);
                // An icon file that cannot be decoded gives a null image, and the item then keeps
                // the picture it had.
                if (!image.isNull())
                    item->setIconImg(image);
            }
        }
        fileItem(ItemType::DerivedData, item, false);
    }
}

void AppClearEntity::querySnapshotItems()
{
    emptyCategory(ItemType::Snapshots);
    const QString dev = GeneralUtility::xcodeDeveloperPath();
    if (dev.isEmpty())
        return;
    const QString snapshots = join(dev, QStringLiteral("Snapshots"));
    const QStringList entries = xcodeEntriesOf(snapshots);
    quint64 k = 0;
    for (const QString& e : entries) {
        if (!step(k, entries.size(), true))
            return;
        fileItem(ItemType::Snapshots, newItem(join(snapshots, e)), false);
    }
}

void AppClearEntity::querySavedStateItems()
{
    emptyCategory(ItemType::SavedState);
    const QString folder = join(home(), QStringLiteral("Library/Saved Application State"));
    const QStringList entries = entriesOf(folder);
    const QString bid = appBundleIdentifer();
    const QString name = appName().toLower();
    quint64 k = 0;
    for (const QString& e : entries) {
        if (!step(k, entries.size(), true))
            return;
        // The identifier must match with its case, the name in any case and anywhere in the entry.
        // Both empty checks are needed, since an empty string is contained in every entry name.
        const bool match = (!bid.isEmpty() && e.contains(bid)) || (!name.isEmpty() && e.toLower().contains(name));
        if (match)
            fileItem(ItemType::SavedState, newItem(join(folder, e)), false);
    }
}

// Gathers from three places: the user's cache folder, the application's container, and the private
// cache folder if there is one. The same name rule serves the first and last; the container's
// caches are taken whole.
void AppClearEntity::matchCachesWithAllRulesInPath()
{
    emptyCategory(ItemType::Caches);
    const QString caches = join(home(), QStringLiteral("Library/Caches"));
    const QStringList entries = entriesOf(caches);
    // The catalogue's private cache folder, when it names one.
    const QString privateCaches = m_appOpera ? m_appOpera->privateCacheFolder() : QString();
    const QStringList privateEntries = privateCaches.isEmpty() ? QStringList() : entriesOf(privateCaches);
    // One total and one counter span both lists. With 30 and 10 entries, the private ones go from
    // 31/40 to 40/40. Container entries are not in the total, so their loop checks for a stop
    // without calling step.
    const quint64 n = quint64(entries.size() + privateEntries.size());
    const QString name = appName().toLower();
    // Lowered because entries are lowered before the comparison. The container lookup further down
    // takes the identifier as it stands.
    const QString bid = appBundleIdentifer().toLower();
    const QString vendor = vendorOf(appDomain(), 2).toLower();
    const auto ruleA
        = [&](const QString& lower) { return (!name.isEmpty() && lower == name) || ExtendTool::contains(lower, bid); };
    quint64 k = 0;
    for (const QString& e : entries) {
        if (!step(k, n, false))
            return;
        const QString lower = e.toLower();
        if (ruleA(lower)) {
            fileItem(ItemType::Caches, newItem(join(caches, e)), true);
            continue;
        }
        // A vendor folder may hold caches of several applications, so it is never filed itself;
        // only an entry in it named exactly like this application is. Apple's is passed over.
        if (vendor.isEmpty() || vendor == QLatin1String("apple") || lower != vendor)
            continue;
        const QString v = join(caches, e);
        const QFileInfo vi(v);
        // isDir follows links, so the link check is needed to keep a vendor name that leads
        // elsewhere from being searched.
        if (!vi.isDir() || vi.isSymLink())
            continue;
        for (const QString& f : entriesOf(v)) {
            if (getStopState())
                return;
            if (!name.isEmpty() && f.toLower() == name) {
                fileItem(ItemType::Caches, newItem(join(v, f)), true);
                break;
            }
        }
    }
    const QString container = GeneralUtility::findContainerFilesByPath(
        join(home(), QStringLiteral("Library/Containers")), appBundleIdentifer());
    if (!container.isEmpty()) {
        const QString inner = join(container, QStringLiteral("Data/Library/Caches"));
        for (const QString& e : entriesOf(inner)) {
            if (getStopState())
                return;
            fileItem(ItemType::Caches, newItem(join(inner, e)), true);
        }
    }
    for (const QString& e : privateEntries) {
        if (!step(k, n, false))
            return;
        if (ruleA(e.toLower()))
            fileItem(ItemType::Caches, newItem(join(privateCaches, e)), true);
    }
}

// Reports match by the start of their name: a display name of "Tool" takes "tool_1234.plist" and
// also "Toolbox_1.plist". The diagnostics folder asks for more, namely an entry equal to the
// vendor part of the identifier as well.
void AppClearEntity::matchCrashesWithAllRulesInPath()
{
    emptyCategory(ItemType::CrashLogs);
    const QString reports = join(home(), QStringLiteral("Library/Application Support/CrashReporter"));
    const QString diagnostics = join(home(), QStringLiteral("Library/Logs/DiagnosticReport"));
    const QStringList first = entriesOf(reports);
    const QStringList second = entriesOf(diagnostics);
    const quint64 n = quint64(first.size() + second.size());
    const QString display = appDisplayName();
    // Three parts are asked for here, so an identifier like "com.acme" gives no vendor and nothing
    // in the diagnostics folder matches.
    const QString vendor = vendorOf(appBundleIdentifer(), 3).toLower();
    quint64 k = 0;
    for (const QString& e : first) {
        if (!step(k, n, false))
            return;
        if (beginsWith(e, display))
            fileItem(ItemType::CrashLogs, newItem(join(reports, e)), true);
    }
    for (const QString& e : second) {
        if (!step(k, n, false))
            return;
        if (!vendor.isEmpty() && vendor != QLatin1String("apple") && e.toLower() == vendor && beginsWith(e, display))
            fileItem(ItemType::CrashLogs, newItem(join(diagnostics, e)), true);
    }
}

// Takes entries of the user's and the system's log folders that start with either the display name
// or the application name, in any case. An empty name matches nothing.
void AppClearEntity::matchLogItemsWithAllRulesInPath()
{
    emptyCategory(ItemType::RunningLogs);
    const QString userLogs = join(home(), QStringLiteral("Library/Logs"));
    const QString systemLogs = Platform::rooted(QStringLiteral("/Library/Logs"));
    const QStringList first = entriesOf(userLogs);
    const QStringList second = entriesOf(systemLogs);
    const quint64 n = quint64(first.size() + second.size());
    const QString display = appDisplayName();
    const QString name = appName();
    quint64 k = 0;
    // Each list travels with its folder so that the path is built from the right one. k is
    // declared outside, so progress runs on through the second folder instead of starting over.
    for (const auto& [folder, list] : { std::pair { userLogs, first }, std::pair { systemLogs, second } }) {
        for (const QString& e : list) {
            if (!step(k, n, false))
                return;
            if (beginsWith(e, display) || beginsWith(e, name))
                fileItem(ItemType::RunningLogs, newItem(join(folder, e)), true);
        }
    }
}
