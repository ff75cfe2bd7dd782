/*
 * Runs one extension kind's listing, switching and removal through tables indexed by the kind
 * number, and holds the folder and removal helpers the kinds share. Construction looks up the host
 * application and starts listening for applications that end. A query then fills the item list
 * through append, which also makes this object the items' delegate, so a switch comes back here.
 * Removal works on the ticked items of that same list and drops only those whose files went,
 * reporting each outcome to the delegate. Building the page data needs the icon path found at
 * construction.
 */
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionLoginItem.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Bundle.h"
#include "Platform/FolderNames.h"
#include "Platform/IconFile.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Query = void (ExtensionEntity::*)();
using Update = void (ExtensionEntity::*)(ExtensionItem*);

// The position is the kind number, so the three method tables must keep one order: kind 5 picks
// queryLoginItems, updateLoginItem and removeLoginItems. A new kind needs an entry in each, and a
// wider bound in inTable.
constexpr Query kQueries[9] = { &ExtensionEntity::queryChromeExtensions, &ExtensionEntity::querySafariExtensions,
    &ExtensionEntity::queryContactsPlugins, &ExtensionEntity::queryDictionaryPlugins,
    &ExtensionEntity::queryInternetPlugin, &ExtensionEntity::queryLoginItems, &ExtensionEntity::queryPreferencePanes,
    &ExtensionEntity::queryQuickLookPlugins, &ExtensionEntity::querySpotlightPlugins };
constexpr Update kUpdates[9] = { &ExtensionEntity::updateChromeExtension, &ExtensionEntity::updateSafariExtension,
    &ExtensionEntity::updateContactsPlugin, &ExtensionEntity::updateDictionaryPlugin,
    &ExtensionEntity::updateInternetPlugin, &ExtensionEntity::updateLoginItem, &ExtensionEntity::updatePreferencePanes,
    &ExtensionEntity::updateQuickLookPlugin, &ExtensionEntity::updateSpotlightPlugin };
constexpr Query kRemovals[9] = { &ExtensionEntity::removeChormeExtensions, &ExtensionEntity::removeSafariExtensions,
    &ExtensionEntity::removeContactsPlugins, &ExtensionEntity::removeDictionaryPlugins,
    &ExtensionEntity::removeInternetPlugins, &ExtensionEntity::removeLoginItems,
    &ExtensionEntity::removePreferencesPanes, &ExtensionEntity::removeQuickLookPlugins,
    &ExtensionEntity::removeSpotlightPlugins };

// Host application of each kind, for its path and icon.
const char* const kHosts[9] = { "com.google.Chrome", "com.apple.Safari", "com.apple.AddressBook",
    "com.apple.Dictionary", nullptr, nullptr, "com.apple.systempreferences", nullptr, "com.apple.spotlight" };
// Hosts asked to quit, kinds 0 to 6 only.
const char* const kQuitHosts[7] = { "com.google.Chrome", "com.apple.Safari", "com.apple.AddressBook",
    "com.apple.Dictionary", nullptr, nullptr, "com.apple.systempreferences" };
const char* const kTitleKeys[9] = { "Chrome_Plugins_ID", "Safari_Plugins_ID", "Contacts_Plugins_ID",
    "Dictionaries_Plugin_ID", "Internet_Plugins_ID", "Login_Plugins_ID", "PreferencePane_ID", "QuickLook_Plugins_ID",
    "Spotlight_Plugins_ID" };
// Read only when the host gave no icon. A null entry means that the kind has no image of its own
// to fall back on.
const char* const kFallbackImages[9]
    = { nullptr, nullptr, nullptr, nullptr, "Network", "LoginItem", nullptr, "QuickLook", nullptr };

// Guards the index into the nine-entry tables. The constructor takes any number, so this must be
// asked before a table is read: -1 or 9 would read outside it.
bool inTable(qint64 type) { return type >= 0 && type <= 8; }

} // namespace

ExtensionEntity::ExtensionEntity(qint64 extensionType)
    : m_extensionType(extensionType)
{
    queryDetailInfo();
    // The callback holds a bare this, so the token is kept for the destructor to remove the
    // observer; a notice arriving later would otherwise call into a destroyed object.
    m_terminationToken = Platform::Workspace::notificationCenter().addObserver(
        Platform::Workspace::kDidTerminateApplicationNotification, nullptr,
        [this](const Platform::Notification& notice) { applicationDidClose(notice); });
}

ExtensionEntity::~ExtensionEntity() { Platform::Workspace::notificationCenter().removeObserver(m_terminationToken); }

std::shared_ptr<ExtensionEntity> ExtensionEntity::initWithExtensionType(qint64 extensionType)
{
    return std::make_shared<ExtensionEntity>(extensionType);
}

QString ExtensionEntity::systemLibrary(const QString& sub)
{
    return Platform::rooted(QStringLiteral("/Library/") + sub);
}

QString ExtensionEntity::userLibrary(const QString& sub)
{
    return Platform::rooted(QStringLiteral("/Users/%1/Library/%2").arg(Platform::loginName(), sub));
}

// The suffix makes a sibling, not a child: "/Library/QuickLook" gives "/Library/QuickLook
// Disabled". Pass the folder without a closing slash, or the result would lie inside it.
QString ExtensionEntity::disabledFolder(const QString& folder) { return folder + QStringLiteral(" Disabled"); }

void ExtensionEntity::queryDetailInfo()
{
    // Kinds 4, 5 and 7 have no host and leave here with the application path and icon path
    // untouched. The range test must come first, since it protects the table read after it.
    if (!inTable(m_extensionType) || !kHosts[m_extensionType])
        return;
    QString host;
    if (m_extensionType == 8
        && !ExtendTool::isGreaterThanOrEqual(GeneralUtility::osVersion(), QStringLiteral("10.10"))) {
        // Before 10.10 the pane lends its icon only.
        const QString pane = Platform::rooted(QStringLiteral("/System/Library/PreferencePanes/Spotlight.prefPane"));
        if (QFileInfo::exists(pane))
            setAppIconPath(AppOperation::getOrCreateIconPath(Platform::Bundle(pane).infoDictionary(), pane));
        // Leaving here skips the host lookup, so the application path stays unset even when the
        // pane supplied an icon.
        return;
    }
    host = GeneralUtility::appAbsolutePathWithIdentifier(QLatin1String(kHosts[m_extensionType]));
    if (host.isEmpty() || !QFileInfo::exists(host))
        return;
    setAppPath(host);
    setAppIconPath(AppOperation::getOrCreateIconPath(Platform::Bundle(host).infoDictionary(), host));
}

void ExtensionEntity::queryExtensions()
{
    if (inTable(m_extensionType)) {
        const Query query = kQueries[std::size_t(m_extensionType)];
        (this->*query)();
    }
    // Also reached for a number outside the tables and for a query that listed nothing: completed
    // means the attempt has ended, not that items were found.
    m_queryCompleted = true;
    if (m_delegate)
        m_delegate->queryCompleted(this);
    m_hasNoData = m_extensions.isEmpty();
}

void ExtensionEntity::updatedExtensions(ExtensionItem* item)
{
    if (inTable(m_extensionType)) {
        const Update update = kUpdates[std::size_t(m_extensionType)];
        (this->*update)(item);
    }
}

// This overload does the removing. The inherited one with two arguments is only the notice that a
// removal handled an item.
void ExtensionEntity::removeExtensions()
{
    if (inTable(m_extensionType)) {
        const Query removal = kRemovals[std::size_t(m_extensionType)];
        (this->*removal)();
    }
}

void ExtensionEntity::buildDataNodes()
{
    const QImage icon = appIconPath().isEmpty() ? QImage() : Platform::readIconFile(appIconPath());
    if (inTable(m_extensionType)) {
        const QString key = QLatin1String(kTitleKeys[m_extensionType]);
        const QString text = Platform::localized(key);
        // A missing translation shows the key itself, such as "Login_Plugins_ID", rather than a
        // blank title.
        m_typeName = text.isEmpty() ? key : text;
    }
    // The host's own icon wins. Without one, kinds 4, 5 and 7 take their named image, and the
    // other kinds keep the image they had.
    if (!icon.isNull())
        m_typeImage = icon;
    else if (inTable(m_extensionType) && kFallbackImages[m_extensionType])
        m_typeImage = ExtendTool::getImage(QLatin1String(kFallbackImages[m_extensionType]));
}

void ExtensionEntity::applicationDidClose(const Platform::Notification& notice)
{
    // The bound is 6, not 8, because the quit table has seven entries. Kinds 7 and 8 stop at the
    // bound, 4 and 5 at their null entry.
    if (m_extensionType < 0 || m_extensionType > 6 || !kQuitHosts[m_extensionType])
        return;
    const QString host = QLatin1String(kQuitHosts[m_extensionType]);
    // Only the host's own end concerns the kind: another application quitting
    // never makes us ask a browser or System Preferences to quit.
    if (notice.userInfo.value(QStringLiteral("NSWorkspaceApplicationKey")).toString() != host)
        return;
    GeneralUtility::runningApplicationTerminateIdentifier(host);
}

void ExtensionEntity::append(const std::shared_ptr<ExtensionItem>& item, bool posted)
{
    if (!item)
        return;
    item->setDelegate(this);
    // The test is for a null name, not an empty one: an empty but non-null name is still posted.
    if (posted && !item->itemName().isNull())
        Platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("notify_extensions_progress"),
            nullptr, { { QStringLiteral("extensionItemName"), item->itemName() } });
    m_extensions.append(item);
}

void ExtensionEntity::notifyRestart()
{
    if (m_softwareDelegate)
        m_softwareDelegate->softwareNeedsRestart(m_extensionType);
}

ExtensionEntity::ItemList ExtensionEntity::ticked() const
{
    // The result is a separate list that shares ownership of the items, so a caller can take them
    // out of m_extensions while it still works through this one. Mixed does not count as ticked.
    ItemList out;
    for (const auto& item : m_extensions) {
        if (item->checkState() == CheckState::On)
            out.append(item);
    }
    return out;
}

void ExtensionEntity::reportRemoved(ExtensionItem* item, bool success)
{
    // Each report overwrites the flag, so it tells the outcome of the last item handled: a success
    // followed by a failure leaves it false.
    m_isRemove = success;
    if (m_delegate)
        m_delegate->removeExtensions(item, success);
}

// select narrows the ticked items and pathOf names what goes for each. With needPath, an item
// whose path is empty or gone is skipped without a report; without it, an empty path is reported
// as a failure.
void ExtensionEntity::sharedRemoval(const std::function<bool(const ExtensionItem&)>& select, bool needPath,
    const std::function<QString(const ExtensionItem&)>& pathOf)
{
    ItemList removed;
    for (const auto& item : ticked()) {
        if (!select(*item))
            continue;
        const QString path = pathOf(*item);
        // exists() follows links, so a link whose target is gone counts as missing; the
        // isSymLink() test keeps such a link removable.
        if (needPath && (path.isEmpty() || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink())))
            continue;
        // Every kind lists an item as an entry of the folder it looked in: it
        // goes only from there, so a link on the way refuses. One left is noted
        // with why (a Stop part-way, no rights) for the page's result.
        if (!path.isEmpty() && KeptRecords::remove(item, path, { QFileInfo(path).path() })) {
            notifyRestart();
            removed.append(item);
            reportRemoved(item.get(), true);
        } else {
            reportRemoved(item.get(), false);
            qWarning("removeItem %s failed!", qPrintable(path));
        }
    }
    // Done after the loop, in one pass. Items are matched by pointer, not by path, and those that
    // failed stay listed.
    if (!removed.isEmpty())
        m_extensions.removeIf([&](const std::shared_ptr<ExtensionItem>& i) { return removed.contains(i); });
}

void ExtensionEntity::listFolders(const QList<FolderSpec>& folders)
{
    for (const FolderSpec& spec : folders) {
        // A folder reached through a link is someone else's: none of its entries is listed.
        if (!DescriptorWalk::openListedFolder(spec.folder).isOpen())
            continue;
        const QStringList names
            = Platform::folderNames(spec.folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = spec.folder + QLatin1Char('/') + name;
            // The entry itself: a link is not a folder, whatever it points at;
            // another user's is not offered.
            const QFileInfo entry(path);
            // isDir() follows links and would accept a link to a folder, so the link test has to
            // stand beside it.
            if (entry.isSymLink() || !entry.isDir() || !ScanGuard::mayOffer(path))
                continue;
            // A spec without an accept function takes every folder that got this far. The test
            // comes before the measuring, so a refused entry is never measured.
            if (spec.accept && !spec.accept(path))
                continue;
            // What removing the bundle frees, its own folder entry too; a size
            // cut short by Stop is no size: not listed.
            const std::optional<quint64> size = ItemSize::measure(path);
            // This asks whether there is a size, not whether it is above zero: a measured size of
            // 0 is still listed.
            if (!size)
                continue;
            auto item = std::make_shared<ExtensionItem>();
            item->setPath(path);
            item->setItemName(name);
            item->setIconImg(GeneralUtility::iconForFile(path, 64));
            item->setTotalSize(*size);
            // The state comes from the folder's spec; nothing in the bundle is read for it.
            item->setEnabled(spec.enabled);
            append(item, spec.posted);
        }
    }
}

// The target folder must differ from the item's own, because whatever stands at the target is
// removed before the move.
bool ExtensionEntity::moveInto(ExtensionItem* item, const QString& targetFolder, bool restartNotice)
{
    const QString from = item->path();
    const QString target = targetFolder + QLatin1Char('/') + QFileInfo(from).fileName();
    // Both ends are entries of the listed folders: neither the removal of what
    // stands at the target nor the move may pass a link on the way.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        ScanGuard::removeUnder(target, { targetFolder });
    const bool moved = ScanGuard::moveUnder(from, { QFileInfo(from).path() }, target, { targetFolder });
    if (!moved) {
        qWarning("moveItem %s failed!", qPrintable(from));
        return false;
    }
    if (restartNotice)
        notifyRestart();
    // Changed only after a successful move, so a failed one leaves the item pointing at its old
    // place. A later sharedRemoval that takes this path also derives the permitted folder from it.
    item->setPath(target);
    return true;
}
