// Login items: startup items, launch agents and daemons, the session
// login-item list and the login applications inside installed applications.
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionLoginItem.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"

#include "Corvath/category/NSDictionaryExtendTool.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Bundle.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/FolderNames.h"
#include "Platform/IconFile.h"
#include "Platform/LoginItems.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The entries of a folder reached through real folders only (from the home or
// the Mac root, or from anchor when given): a folder reached through a link is
// someone else's, and none of its entries is listed.
QStringList entriesOf(const QString& folder, const QString& anchor = QString())
{
    // With no anchor the walk starts from the home or the Mac root. An application's login folder
    // passes the application itself as the anchor, so only the steps below it must be real
    // folders. The choice tests isNull, so an empty but non-null anchor would count as given.
    const DescriptorWalk::Folder open = anchor.isNull()
        ? DescriptorWalk::openListedFolder(folder)
        : DescriptorWalk::openFolderBelow(QFile::encodeName(anchor), QFile::encodeName(folder));
    if (!open.isOpen())
        return {};
    // Hidden and system entries are asked for as well, so a dot file is listed like the rest. The
    // dot entries must stay out: callers join each name to the folder, and ".." would name its
    // parent.
    return Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A launchd job's settings; empty when unreadable. One in the home is read
// only when the user may remove it and it is reached without a link (UserFile).
QVariantMap jobOf(const QString& plist)
{
    const std::optional<QByteArray> data = Platform::UserFile::readDeciding(plist);
    // A refused read and an empty file both end as an empty map, which callers need not tell
    // apart: every key looked up in it is simply absent.
    if (!data || data->isEmpty())
        return {};
    const QVariant job = Platform::PropertyList::fromData(*data);
    // A property list whose root is an array or a string is no job; it gives the same empty map as
    // an unreadable one.
    return job.typeId() == QMetaType::QVariantMap ? job.toMap() : QVariantMap();
}

// Takes absolute Mac paths only: "/usr/bin/tool" is looked up under the rooted path, while a bare
// "tool" fails without touching the disk.
bool existsOnMac(const QString& macPath)
{
    return !macPath.isEmpty() && macPath.startsWith(QLatin1Char('/')) && QFileInfo::exists(Platform::rooted(macPath));
}

// The kind is compared before the static_cast, so an item of another kind gives null instead of a
// wrongly typed pointer. A null item is accepted too.
ExtensionLoginItem* asLoginItem(ExtensionItem* item)
{
    return item && item->kind() == ExtensionRecordKind::ExtensionLoginItem ? static_cast<ExtensionLoginItem*>(item)
                                                                           : nullptr;
}

const ExtensionLoginItem* asLoginItem(const ExtensionItem& item)
{
    return item.kind() == ExtensionRecordKind::ExtensionLoginItem ? static_cast<const ExtensionLoginItem*>(&item)
                                                                  : nullptr;
}

// A launch agent (1) or daemon (2) found through its property list; on while
// its executable (a Mac path) runs.
std::shared_ptr<ExtensionLoginItem> launchJobItem(
    qint64 type, const QString& plist, const QString& executable, const QString& name)
{
    // The job names a Mac path, but the running check needs the host path. It is stored in the
    // item so that updateLaunchAgentItem later asks about the same file.
    const QString host = Platform::rooted(executable);
    // Removal takes the property list and leaves the executable: the list is
    // what it frees.
    const std::optional<quint64> size = ItemSize::measure(plist);
    // The callers pass the result straight to append, so a property list that cannot be measured
    // reaches append as null.
    if (!size)
        return nullptr;
    auto item = std::make_shared<ExtensionLoginItem>();
    item->setLoginItemType(type);
    item->setPath(plist);
    item->setRunningExecutablePath(host);
    item->setItemName(name);
    item->setIconImg(GeneralUtility::iconForFile(plist, 64));
    // On means that the process was found running at this moment, not that launchd has the job
    // loaded.
    item->setEnabled(GeneralUtility::appIsRunningAtPath(host));
    item->setTotalSize(*size);
    return item;
}

// False for items that are no login items at all, so the removal filters can run it over mixed
// lists.
bool ofSubKind(const ExtensionItem& item, qint64 type)
{
    const ExtensionLoginItem* login = asLoginItem(item);
    return login && login->loginItemType() == type;
}

} // namespace

// Each query stamps its items with its own type: 0 startup items, 1 agents, 2 daemons, 3 the
// session list, 4 applications' login items. updateLoginItem and removeLoginItems choose their
// branch by that number, so a new source needs a number and a case in both.
void ExtensionEntity::queryLoginItems()
{
    queryStartUpItems();
    queryLaunchAgentsItems();
    queryLaunchDaemonItems();
    querySystemDaemonItems();
    queryApplicationLoginItems();
}

void ExtensionEntity::queryStartUpItems()
{
    const QString folder = systemLibrary(QStringLiteral("StartupItems"));
    // The folder an entry lies in is its state: the same loop lists the regular folder as on and
    // its disabled counterpart as off.
    for (const auto& [where, on] : { std::pair { folder, true }, std::pair { disabledFolder(folder), false } }) {
        // The disabled folder may not exist, as updateStartUpItem makes it only when an item is
        // switched off.
        if (!QFileInfo(where).isDir())
            continue;
        for (const QString& name : entriesOf(where)) {
            const QString path = where + QLatin1Char('/') + name;
            const QFileInfo info(path);
            // isDir follows links, so the second test is what keeps a link to a folder in the
            // list; only real folders are passed over.
            if (info.isDir() && !info.isSymLink())
                continue;
            // The blocks removal frees; a link is removed as itself, its target stays.
            const std::optional<quint64> size = ItemSize::measure(path);
            if (!size)
                continue;
            auto item = std::make_shared<ExtensionLoginItem>();
            item->setLoginItemType(0);
            item->setPath(path);
            item->setItemName(name);
            item->setIconImg(GeneralUtility::iconForFile(path, 64));
            item->setTotalSize(*size);
            item->setEnabled(on);
            append(item, true);
        }
    }
}

void ExtensionEntity::queryLaunchAgentsItems()
{
    // System agents are listed only when they start at load; the user's own agents are listed
    // whatever RunAtLoad says.
    for (const auto& [folder, runAtLoadOnly] : { std::pair { systemLibrary(QStringLiteral("LaunchAgents")), true },
             std::pair { userLibrary(QStringLiteral("LaunchAgents")), false } }) {
        for (const QString& name : entriesOf(folder)) {
            // suffix() takes what follows the last dot and the comparison is case-sensitive:
            // "org.example.job.plist" passes, "job.plist.bak" does not.
            if (QFileInfo(name).suffix() != QLatin1String("plist"))
                continue;
            const QString plist = folder + QLatin1Char('/') + name;
            const QVariantMap job = jobOf(plist);
            if (runAtLoadOnly && !job.value(QStringLiteral("RunAtLoad")).toBool())
                continue;
            QString executable;
            bool found = false;
            // A Program that does not exist is not final: found stays false, and the arguments
            // below may still supply an executable.
            if (job.contains(QStringLiteral("Program"))) {
                const QString program = job.value(QStringLiteral("Program")).toString();
                found = existsOnMac(program);
                executable = found ? program : QString();
            }
            const QStringList arguments = job.value(QStringLiteral("ProgramArguments")).toStringList();
            for (const QString& argument : arguments) {
                // Arguments holding "app" take precedence over Program, which may be a mere
                // launcher. With Program "/usr/bin/open" and the arguments
                // "/Applications/Foo.app/Contents/MacOS/Foo" and "-x", the first becomes the
                // executable if it exists and the second is skipped. Each match sets found anew,
                // so the last one decides.
                if (!argument.contains(QLatin1String("app")))
                    continue;
                found = existsOnMac(argument);
                if (found)
                    executable = argument;
            }
            // Without an executable there is nothing to check for running, and so no on or off
            // state to show; the job is left out.
            if (!found)
                continue;
            // Agents are named after the executable, daemons after the property list's file name.
            append(launchJobItem(1, plist, executable, QFileInfo(executable).fileName()), true);
        }
    }
}

void ExtensionEntity::queryLaunchDaemonItems()
{
    const QString folder = systemLibrary(QStringLiteral("LaunchDaemons"));
    for (const QString& name : entriesOf(folder)) {
        if (QFileInfo(name).suffix() != QLatin1String("plist"))
            continue;
        const QString plist = folder + QLatin1Char('/') + name;
        const QVariantMap job = jobOf(plist);
        // An unreadable job also ends here, since the missing key reads as false.
        if (!job.value(QStringLiteral("RunAtLoad")).toBool())
            continue;
        QString executable;
        bool found = false;
        if (job.contains(QStringLiteral("Program"))) {
            const QString program = job.value(QStringLiteral("Program")).toString();
            found = existsOnMac(program);
            executable = found ? program : QString();
        }
        const QStringList arguments = job.value(QStringLiteral("ProgramArguments")).toStringList();
        // A non-empty argument list replaces what Program gave. With Program "/opt/a" and the
        // arguments "/opt/b" and "-v", the executable is "/opt/b" if that exists. Later arguments
        // are not examined, unlike for agents.
        if (!arguments.isEmpty()) {
            // The first argument alone decides.
            found = existsOnMac(arguments.first());
            executable = found ? arguments.first() : QString();
        }
        if (!found)
            continue;
        append(launchJobItem(2, plist, executable, name), true);
    }
}

void ExtensionEntity::querySystemDaemonItems()
{
    for (const Platform::LoginItems::Entry& entry : Platform::LoginItems::snapshot()) {
        // updateSystemLoginItem makes the same test, so an entry left out here cannot be switched
        // there either.
        if (!Platform::LoginItems::resolves(entry))
            continue;
        // Only the icon is read through the host path. The item keeps the entry's own path,
        // because switching and removal find the entry again by comparing or passing that path.
        const QString host = Platform::rooted(entry.path);
        auto item = std::make_shared<ExtensionLoginItem>();
        item->setLoginItemType(3);
        item->setIconImg(GeneralUtility::iconForFile(host, 64));
        item->setItemName(entry.name);
        item->setRunningExecutablePath(entry.path);
        item->setExecutablePath(entry.path);
        // The switch mirrors the entry's hidden flag, and updateSystemLoginItem writes its changes
        // back to that flag.
        item->setEnabled(entry.hidden);
        // Removal takes the entry off the list and leaves the application: it
        // frees no file.
        item->setTotalSize(0);
        append(item, true);
    }
}

void ExtensionEntity::queryApplicationLoginItems()
{
    for (const QString& app : AppOperation::shared().allAppPaths()) {
        // Applications on mounted volumes are skipped, whether their path is given in rooted or in
        // plain Mac form.
        if (app.startsWith(Platform::rooted(QStringLiteral("/Volumes/"))) || app.startsWith(QLatin1String("/Volumes/")))
            continue;
        const QString folder = app + QStringLiteral("/Contents/Library/LoginItems");
        if (!QFileInfo(folder).isDir())
            continue;
        // The application is the anchor: a link at Contents, Library or LoginItems makes the whole
        // folder yield nothing.
        for (const QString& name : entriesOf(folder, app)) {
            if (QFileInfo(name).suffix().toLower() != QLatin1String("app"))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            // The whole login application, its own folder entry too.
            const std::optional<quint64> size = ItemSize::measure(path);
            if (!size)
                continue;
            auto item = std::make_shared<ExtensionLoginItem>();
            item->setLoginItemType(4);
            // Only the executable path is set for this type, not path(); removeApplicationItem
            // therefore reads executablePath().
            item->setExecutablePath(path);
            // Icon and name come from the enclosing application, while path, size and state belong
            // to the login application inside it. An empty icon path leaves the item's icon unset.
            const QString icon = AppOperation::getOrCreateIconPath(Platform::Bundle(app).infoDictionary(), app);
            if (!icon.isEmpty())
                item->setIconImg(Platform::readIconFile(icon));
            // completeBaseName cuts at the last dot only: "Foo 2.1.app" shows as "Foo 2.1", where
            // baseName would give "Foo 2".
            item->setItemName(QFileInfo(app).completeBaseName());
            // The running check needs the executable inside the bundle, not the bundle folder that
            // executablePath holds.
            item->setEnabled(GeneralUtility::appIsRunningAtPath(Platform::Bundle(path).executablePath()));
            item->setTotalSize(*size);
            append(item, true);
        }
    }
}

// Brings the system into line with the item's enabled value, which already holds the wanted state.
// Null, items of another kind and unknown types are left alone.
void ExtensionEntity::updateLoginItem(ExtensionItem* item)
{
    ExtensionLoginItem* login = asLoginItem(item);
    if (!login)
        return;
    switch (login->loginItemType()) {
    case 0:
        updateStartUpItem(login);
        break;
    case 1:
        updateLaunchAgentItem(login);
        break;
    case 2:
        updateLaunchDaemonItem(login);
        break;
    case 3:
        updateSystemLoginItem(login);
        break;
    case 4:
        updateApplicationItem(login);
        break;
    default:
        break;
    }
}

void ExtensionEntity::updateStartUpItem(ExtensionLoginItem* item)
{
    // The value is the state to reach, not the present one; the present one is read from the
    // folder the item lies in.
    const bool wanted = item->enabled();
    const QString folder = systemLibrary(QStringLiteral("StartupItems"));
    const QString target = wanted ? folder : disabledFolder(folder);
    if (QFileInfo(item->path()).absolutePath() == target)
        return;
    // Made in its parent opened through real folders, never through a link.
    if (!wanted)
        DescriptorWalk::makeListedFolder(target, 0755);
    const QString from = item->path();
    // The file name is kept, so an entry of that name in the target is removed before the move.
    // exists() follows links and misses a dangling one, hence the extra link test.
    const QString to = target + QLatin1Char('/') + QFileInfo(from).fileName();
    // Both ends are entries of the two listed folders, reached through real folders only.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        ScanGuard::removeUnder(to, { target });
    if (!ScanGuard::moveUnder(from, { QFileInfo(from).path() }, to, { target })) {
        // The plain setter puts the old state back; setEnabledManually would notify the delegate
        // and start another move.
        item->setEnabled(!wanted);
        qWarning("moveItem %s failed!", qPrintable(from));
        return;
    }
    // Later switches and removal work from path(), so it must follow the file.
    item->setPath(to);
}

void ExtensionEntity::updateLaunchAgentItem(ExtensionLoginItem* item)
{
    // Asked afresh, because the process may have started or ended since the query; nothing is done
    // when it already agrees with the switch.
    const bool running = GeneralUtility::appIsRunningAtPath(item->runningExecutablePath());
    // Held in a local so that the pointer from constData stays valid during the load or unload
    // call.
    const QByteArray plist = GeneralUtility::convertStringToCstring(item->path());
    if (item->enabled() && !running)
        load_plist_file(plist.constData());
    else if (!item->enabled() && running)
        unload_plist_file(plist.constData());
}

// Daemons carry the same two fields as agents, property list and running executable, so the same
// steps serve both.
void ExtensionEntity::updateLaunchDaemonItem(ExtensionLoginItem* item) { updateLaunchAgentItem(item); }

void ExtensionEntity::updateSystemLoginItem(ExtensionLoginItem* item)
{
    // Works on a fresh snapshot, so an entry taken off the list since the query matches nothing
    // and the switch has no effect.
    for (const Platform::LoginItems::Entry& entry : Platform::LoginItems::snapshot()) {
        if (!Platform::LoginItems::resolves(entry) || entry.path != item->executablePath())
            continue;
        if (!item->enabled() && entry.hidden)
            Platform::LoginItems::setHidden(entry.path, false);
        else if (item->enabled() && !entry.hidden)
            Platform::LoginItems::insertLast(entry.path, true);
        // The first entry with this path settles the matter, even when its flag already agreed.
        return;
    }
}

void ExtensionEntity::updateApplicationItem(ExtensionLoginItem* item)
{
    // Looked up by the bundle path, and the result serves both as the running test and as the
    // process to end.
    const auto app = GeneralUtility::runningAppAtPath(item->executablePath());
    if (item->enabled() && !app) {
        const QByteArray path = GeneralUtility::convertStringToCstring(item->executablePath());
        open_app_in_path(path.constData());
    } else if (!item->enabled() && app) {
        // Switching off ends the running process at once; the login application stays inside its
        // enclosing application.
        Platform::Workspace::forceTerminate(*app);
    }
}

void ExtensionEntity::removeLoginItems()
{
    // Distinct types in the order first ticked: ticks of types 1, 4, 1, 0 give 1, 4, 0. Each
    // removal method handles all ticked items of its type, so it must run once per type. Gathering
    // them first keeps this walk apart from removals that change the item list.
    QList<qint64> order;
    for (const auto& item : ticked()) {
        const ExtensionLoginItem* login = asLoginItem(*item);
        if (login && !order.contains(login->loginItemType()))
            order.append(login->loginItemType());
    }
    for (qint64 type : order) {
        switch (type) {
        case 0:
            removeStartUpItem();
            break;
        case 1:
            removeLaunchAgentItem();
            break;
        case 2:
            removeLaunchDaemonItem();
            break;
        case 3:
            removeSystemLoginItem();
            break;
        case 4:
            removeApplicationItem();
            break;
        default:
            break;
        }
    }
}

void ExtensionEntity::removeStartUpItem()
{
    sharedRemoval(
        [](const ExtensionItem& i) { return ofSubKind(i, 0); }, true, [](const ExtensionItem& i) { return i.path(); });
}

void ExtensionEntity::removeLaunchAgentItem()
{
    // path() is the property list, so the executable it names stays on disk.
    sharedRemoval(
        [](const ExtensionItem& i) { return ofSubKind(i, 1); }, true, [](const ExtensionItem& i) { return i.path(); });
}

void ExtensionEntity::removeLaunchDaemonItem()
{
    sharedRemoval(
        [](const ExtensionItem& i) { return ofSubKind(i, 2); }, true, [](const ExtensionItem& i) { return i.path(); });
}

void ExtensionEntity::removeApplicationItem()
{
    // The login application inside its enclosing application is what goes, not the enclosing one.
    sharedRemoval([](const ExtensionItem& i) { return ofSubKind(i, 4); }, false,
        [](const ExtensionItem& i) { return i.executablePath(); });
}

// Does its own bookkeeping instead of using sharedRemoval, since a session entry has no file to
// remove and its path() was never set.
void ExtensionEntity::removeSystemLoginItem()
{
    ItemList removed;
    for (const auto& item : ticked()) {
        if (!ofSubKind(*item, 3))
            continue;
        // One call takes all entries with this path; a count of zero means none was found, and the
        // item then stays in the list.
        const bool matched = Platform::LoginItems::removeAll(item->executablePath()) > 0;
        if (matched)
            removed.append(item);
        // Reported for each ticked session item, with failure where no entry matched.
        reportRemoved(item.get(), matched);
    }
    // Dropped only after the loop, and compared by pointer, so equal-looking items are not
    // confused.
    m_extensions.removeIf([&](const std::shared_ptr<ExtensionItem>& i) { return removed.contains(i); });
}
