// Launch agents and daemons, and Dock tiles, as leftovers; the restart of a
// running launch job before its property list goes.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"
#include "Platform/Workspace.h"

#include <QFileInfo>
#include <QUrl>

using namespace UninstallMatch;

namespace {

// The processes launchd runs for a job label: the lines of "launchctl list"
// ("PID<tab>Status<tab>Label") whose label is exactly the given one and whose
// process number is not "-". Read in-process; the label reaches no command line.
QList<qint64> runningProcessesOf(const QString& label)
{
    QList<qint64> pids;
    if (label.isEmpty())
        return pids;
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("launchctl"), { QStringLiteral("list") });
    if (!r.ok())
        return pids;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() < 3 || cols.at(2).trimmed() != label)
            continue;
        bool ok = false;
        const qint64 pid = cols.at(0).trimmed().toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    return pids;
}

} // namespace

void AppUninstallEntity::matchLoginItemsWithAllRulesInPath()
{
    emptyItems(6);
    const QStringList folders = { GeneralUtility::userHomePath() + QStringLiteral("/Library/LaunchAgents"),
        Platform::rooted(QStringLiteral("/Library/LaunchDaemons")),
        Platform::rooted(QStringLiteral("/Library/LaunchAgents")),
        Platform::rooted(QStringLiteral("/System/Library/LaunchAgents")) };
    std::shared_ptr<const QList<InstalledApp>> others;
    forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> FolderEntryVisit {
        const QString identifier = bin->appBundleIdentifer();
        const QString key = loginKey(identifier);
        return [&, bin, identifier, key](const QString& folder, const QString& x) {
            // A whole word: the key "com.acme" is not in "com.acmesoft.agent.plist".
            const QString lowered = x.toLower();
            if (key.isEmpty() || !containsWord(lowered, key))
                return true;
            // Matched by the vendor key alone: another installed application
            // of the vendor is given the same item, so it is not ours to take.
            if (!containsWord(lowered, identifier.toLower())) {
                if (!others)
                    others = installedOthers();
                const bool shared = std::any_of(others->cbegin(), others->cend(), [&](const InstalledApp& o) {
                    const QString theirs = loginKey(o.identifier);
                    return !theirs.isEmpty() && containsWord(lowered, theirs);
                });
                if (shared)
                    return true;
            }
            addLeftover(6, folder + QLatin1Char('/') + x, *bin);
            return true;
        };
    });
}

// The path of a Dock tile's target: its URL text made a URL.
static QString tilePath(const QVariantMap& tile)
{
    const QVariantMap fileData
        = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fileData.value(QStringLiteral("_CFURLString")).toString();
    return text.isEmpty() ? QString() : QUrl(text).path(QUrl::FullyDecoded);
}

void AppUninstallEntity::matchDockItemsWithAllRulesInPath()
{
    emptyItems(9);
    // The Dock as it is now: a copy kept from an earlier read may miss tiles
    // added since, and would leave them pointing at a removed application.
    const QString prefs = GeneralUtility::appDockIconPlistPath();
    const QVariant dock = QFileInfo::exists(prefs) ? Platform::PropertyList::read(prefs) : QVariant();
    const QVariantList tiles = dock.toMap().value(QStringLiteral("persistent-apps")).toList();
    const AppItemList bins = itemsOfType(0);
    const quint64 total = quint64(tiles.size()) * quint64(bins.size());
    quint64 n = 0;
    for (const auto& bin : bins) {
        if (getStopState())
            return;
        const QString identifier = bin->appBundleIdentifer();
        for (const QVariant& t : tiles) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            const QVariantMap tile = t.toMap();
            const QString tileIdentifier
                = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("bundle-identifier")).toString();
            if (identifier.isEmpty() || tileIdentifier != identifier)
                continue;
            // A tile without a target can be neither shown nor removed: no leftover.
            const QString path = tilePath(tile);
            if (path.isEmpty())
                continue;
            auto item = std::make_shared<AppItem>();
            item->setAppBundleIdentifer(identifier);
            const QString appPath = bin->appPath();
            if (!appPath.isEmpty() && QFileInfo::exists(appPath))
                item->setIconImg(Platform::Workspace::iconForFile(appPath, 64));
            item->setIdentify(tile.value(QStringLiteral("GUID")).toLongLong());
            item->setPath(path);
            item->setItemName(bin->itemName());
            {
                // Two tiles of one application are two leftovers: no duplicate test here.
                std::lock_guard lock(m_itemsLock);
                if (!m_items[9])
                    m_items[9] = std::make_shared<AppItemList>();
                m_items[9]->append(item);
            }
            reportItem(9, item);
        }
    }
}

void AppUninstallEntity::restartService(const QString& path)
{
    const QVariant plist = QFileInfo::exists(path) ? Platform::PropertyList::read(path) : QVariant();
    if (plist.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap job = plist.toMap();
    if (!job.contains(QStringLiteral("Label")))
        return;
    if (runningProcessesOf(job.value(QStringLiteral("Label")).toString()).isEmpty())
        return;
    if (!QFileInfo::exists(path))
        return;
    GeneralUtility::unloadPlist(path);
    GeneralUtility::loadPlist(path);
}
