/*
 * Folds the separate products of one vendor into a single uninstall record. A caller tests an
 * application with isNeverGrouped and belongsTo, creates the record with makeGroup, then uses
 * merge for the totals and addMember for the member list. Neither of the last two calls the other,
 * so both are needed for a complete group. The functions keep no state of their own; everything
 * lives in the group record.
 */
#include "Dunmere/MacFileAccesss/VendorGroup.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Platform/Paths.h"
#include "Platform/Workspace.h"

#include <QDateTime>

namespace VendorGroup {

// belongsTo does not ask this: "com.microsoft.VSCode" does start with "com.microsoft", so a caller
// has to check both. The comparison is case-sensitive.
bool isNeverGrouped(const QString& bundleIdentifier)
{
    return bundleIdentifier == QLatin1String("com.microsoft.VSCode")
        || bundleIdentifier == QLatin1String("com.adobe.flashplayer.installmanager");
}

bool belongsTo(const QString& bundleIdentifier, const QString& key, const QString& groupName)
{
    // Only the identifier is lowered, so key must already be in lower case to match.
    const QString lowered = bundleIdentifier.toLower();
    // Every string starts with the empty string, so an empty key would otherwise take in every
    // application.
    if (lowered.isEmpty() || key.isEmpty())
        return false;
    // The second test admits products outside the prefix: "org.adobe.tool" joins a group named
    // "Adobe" even when the key is "com.adobe".
    return lowered.startsWith(key)
        || (lowered.contains(QLatin1String("adobe")) && groupName.toLower() == QLatin1String("adobe"));
}

std::shared_ptr<AppUninstallEntity> makeGroup(const QString& key, const QString& groupName, BaseOperation* handler)
{
    // No path is set here; placeGroup fills it in from a member during merge.
    auto group = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    group->setHandler(handler);
    group->setAppName(groupName);
    group->setAppDisplayName(groupName);
    group->setAppDomain(key);
    return group;
}

QStringList macComponents(const QString& hostPath)
{
    QString mac = hostPath;
    if (!Platform::rootIsSystem()) {
        // With the root at "/mnt/mac", "/mnt/mac/Applications/A.app" becomes "/Applications/A.app"
        // and yields "/", "Applications", "A.app". The slash added to the root in the test keeps
        // "/mnt/mac2" from matching. A path outside the root is split as it stands.
        const QString root = Platform::macRoot();
        if (mac == root)
            mac = QStringLiteral("/");
        else if (mac.startsWith(root + QLatin1Char('/')))
            mac = mac.mid(root.size());
    }
    // A relative or empty path has no components, which placeGroup treats as no place at all.
    if (!mac.startsWith(QLatin1Char('/')))
        return {};
    QStringList parts { QStringLiteral("/") };
    for (const QString& part : mac.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(part);
    return parts;
}

static bool isOfficeApp(const QString& identifier)
{
    static const char* const apps[]
        = { "com.microsoft.Word", "com.microsoft.Excel", "com.microsoft.Powerpoint", "com.microsoft.Outlook" };
    for (const char* app : apps) {
        if (identifier == QLatin1String(app))
            return true;
    }
    return false;
}

// While the group has no path: the vendor folder holding the member gives
// the group its path (when an application), date and icon.
static void placeGroup(AppUninstallEntity& group, AppUninstallEntity& member, const std::function<void()>& reportGroup)
{
    if (!group.appPath().isEmpty())
        return;
    const QStringList parts = macComponents(member.appPath());
    // Three parts, as in "/Applications/A.app", mean there is no vendor folder. An Office
    // application lends its icon, but the path stays empty, so a later member in a real vendor
    // folder can still place the group.
    if (parts.size() == 3) {
        if (!isOfficeApp(member.appBundleIdentifer()))
            return;
        group.setAppIcon(member.appIcon());
    } else if (parts.size() >= 4) {
        // Takes the two parts after the root: "/Applications/Vendor/A.app" gives
        // "/Applications/Vendor". Utilities is shared by many vendors and so cannot stand for one.
        // The result is turned back into a host path before it is stored.
        const QString macFolder = QLatin1Char('/') + parts.mid(1, 2).join(QLatin1Char('/'));
        if (macFolder == QLatin1String("/Applications/Utilities"))
            return;
        const QString folder = Platform::rooted(macFolder);
        group.setAppPath(folder);
        if (ExtendTool::isAppFile(folder)) {
            const QVariant added = GeneralUtility::attributesOfApp(folder).value(QStringLiteral("kMDItemDateAdded"));
            if (added.isValid())
                group.setDate(added.toDateTime());
        }
        group.setAppIconImage(Platform::Workspace::iconForFile(folder, 128));
    } else {
        return;
    }
    if (reportGroup)
        reportGroup();
}

void merge(AppUninstallEntity& group, AppUninstallEntity& member, const std::function<void()>& reportGroup)
{
    placeGroup(group, member, reportGroup);
    if (member.lastUseDate() > group.lastUseDate())
        group.setLastUseDate(member.lastUseDate());
    const QString version = member.appVersion();
    if (group.appVersion().isEmpty() || ExtendTool::isGreaterThan(version, group.appVersion()))
        group.setAppVersion(version);
    // Added without a check for repeats, so each member must be merged only once; the executables
    // below are matched by path, the size is not.
    group.setAppSize(group.appSize() + member.appSize());
    const AppItemList theirs = member.itemsOfType(ItemType::Executables);
    if (theirs.isEmpty())
        return;
    // A new list, so a screen reading the group's list meanwhile keeps a whole one.
    AppItemList ours = group.itemsOfType(ItemType::Executables);
    const bool had = group.binariesItems() != nullptr;
    const qsizetype before = ours.size();
    // Checked against the growing list, so a path repeated within the member's own items is also
    // added once. With 3 items held and 2 offered, one of them known, the list grows to 4 and is
    // replaced; with both known it is left alone.
    for (const auto& item : theirs) {
        if (!AppUninstallEntity::checkRepeatPath(item->path(), ours))
            ours.append(item);
    }
    if (!had || ours.size() != before)
        group.setBinariesItems(std::make_shared<AppItemList>(ours));
}

void addMember(AppUninstallEntity& group, const std::shared_ptr<AppUninstallEntity>& member)
{
    // A group without members yet has a null list, which counts as empty. Repeats are not looked
    // for.
    const UninstallEntityArray members = group.subAppCache();
    UninstallEntityList list = members ? *members : UninstallEntityList();
    list.append(member);
    group.setSubAppCache(std::make_shared<UninstallEntityList>(list));
}

} // namespace VendorGroup
