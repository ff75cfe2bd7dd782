// The uninstall listings of the catalogue: uninstall records for the
// registered applications or for chosen paths, with vendor groups.
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Dunmere/MacFileAccesss/VendorGroup.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Platform/Paths.h"

#include <QSet>
#include <QUrl>

// Paths that are no application of their own: on another volume, inside a
// framework, library or plug-in, or an application inside another.
static bool isSkipped(const QString& hostPath)
{
    // Drops the first component and joins the rest into an absolute path: the parts "X",
    // "Applications", "A.app" give "/Applications/A.app". When there are no parts, the path is
    // used as given.
    const QStringList parts = VendorGroup::macComponents(hostPath);
    const QString mac = parts.isEmpty() ? hostPath : QLatin1Char('/') + parts.mid(1).join(QLatin1Char('/'));
    // These are plain substring tests on the whole path. "/Applications/A.app/Contents/B.app"
    // holds ".app" twice and is skipped, while "/Applications/A.app" holds it once and stays.
    return mac.startsWith(QLatin1String("/Volumes/")) || mac.contains(QLatin1String(".framework"))
        || mac.contains(QLatin1String(".dylib")) || mac.contains(QLatin1String(".bundle"))
        || ExtendTool::numberOfOccurrencesWithString(mac, QStringLiteral(".app")) > 1;
}

// Builds the record for one path and delivers it alone or through its vendor groups. False means
// only that a stop was asked for; a path that is rejected returns true, so the caller goes on to
// the next.
bool AppOperation::listUninstallApp(
    const QString& path, VendorGroupTable& groups, const UninstallRecordCallback& callback)
{
    auto member = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    member->setHandler(this);
    if (!wBscInfoFrPath(path, member.get()))
        return true;
    const QString identifier = member->appBundleIdentifer();
    // Records without an identifier or a name, paths that are no application, and system
    // applications are dropped silently.
    if (identifier.isEmpty() || member->appName().isEmpty() || !isApplication(member->appPath())
        || isSystemApp(*member))
        return true;
    member->startQueryBinaryDetails();
    member->setIsDefaultLocation(UninstallMatch::isAtOrBelowAny(member->appPath(), defaultFolders()));
    member->setIsThirdPartyApp(!identifier.startsWith(QLatin1String("com.apple")));

    bool grouped = false;
    // The loop does not end at a match, so an application that fits several filters joins each of
    // those groups.
    for (auto it = m_groupFilter.cbegin(); it != m_groupFilter.cend(); ++it) {
        if (!waitWhilePaused())
            return false;
        // Leaves the loop with grouped still false, so the application is delivered on its own
        // below.
        if (VendorGroup::isNeverGrouped(identifier))
            break;
        const QString groupName = it.value().toString();
        if (!VendorGroup::belongsTo(identifier, it.key(), groupName))
            continue;
        // Set before the executables test, so that an application without any is not delivered
        // singly either.
        grouped = true;
        // A vendor application without executables is shown nowhere.
        if (member->itemsOfType(ItemType::Executables).isEmpty())
            continue;
        // The table belongs to the caller and lives for one listing, which is how applications of
        // one vendor find the same group.
        std::shared_ptr<AppUninstallEntity> group = groups.value(it.key());
        if (group) {
            mergeToGroup(*group, *member, callback);
            VendorGroup::addMember(*group, member);
        } else {
            group = VendorGroup::makeGroup(it.key(), groupName, this);
            group->setIsDefaultLocation(true);
            group->setIsThirdPartyApp(true);
            group->setSubAppCache(std::make_shared<UninstallEntityList>(UninstallEntityList { member }));
            groups.insert(it.key(), group);
            mergeToGroup(*group, *member, callback);
        }
    }
    // Grouped applications reach the callback through mergeToGroup instead.
    if (!grouped && callback)
        callback(member);
    // Independent of grouping: a member of a vendor group is noted here as well.
    if (!member->platformSupport())
        m_unsupportedApps.append(member);
    return true;
}

// Lists the registered applications, limited to those at or below the given folders; an empty list
// of folders sets no limit. completed runs at the end even after a stop or when nothing was found.
void AppOperation::queryAllInstalledApps(
    const QStringList& folders, const UninstallRecordCallback& callback, const ListingCompletion& completed)
{
    // Without a registry function the list is empty, and the caller still gets its completion.
    const QList<QUrl> urls = ZDCopyAllApplicationURLs ? ZDCopyAllApplicationURLs() : QList<QUrl>();
    VendorGroupTable groups;
    QSet<QUrl> seen;
    for (const QUrl& url : urls) {
        if (seen.contains(url))
            continue;
        seen.insert(url);
        if (!waitWhilePaused())
            break;
        QString path = url.path();
        if (isSkipped(path))
            continue;
        // Takes the path by reference and may change it, so the folder test and the listing below
        // use the result.
        formatAppPath(path);
        if (!folders.isEmpty() && !UninstallMatch::isAtOrBelowAny(path, folders))
            continue;
        if (!listUninstallApp(path, groups, callback))
            break;
    }
    if (completed)
        completed();
}

// The same listing for paths chosen by the caller, without a folder limit. Repeats are recognised
// by the text as given, before formatting.
void AppOperation::parseAppWithPaths(
    const QStringList& paths, const UninstallRecordCallback& callback, const ListingCompletion& completed)
{
    VendorGroupTable groups;
    QSet<QString> seen;
    for (const QString& given : paths) {
        if (seen.contains(given))
            continue;
        seen.insert(given);
        if (!waitWhilePaused())
            break;
        if (isSkipped(given))
            continue;
        QString path = given;
        formatAppPath(path);
        if (!listUninstallApp(path, groups, callback))
            break;
    }
    if (completed)
        completed();
}

// Passes the group, not the application, to the callback whenever the merge calls back. The lambda
// captures its arguments by reference, so it must not be kept beyond this call.
void AppOperation::mergeToGroup(
    AppUninstallEntity& group, AppUninstallEntity& app, const UninstallRecordCallback& callback)
{
    VendorGroup::merge(group, app, [&group, &callback] {
        if (callback)
            callback(group.self<AppUninstallEntity>());
    });
}
