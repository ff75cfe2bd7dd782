/*
 * Holds one table that ties an item type to the rule that finds its leftovers, the folders they
 * lie in, their place in the removal order and, for Dock tiles, a special remover. The table is
 * built at compile time and indexed by type number, which a static check enforces.
 * LeftoverKind::of() looks a row up by number, and inRemovalOrder() gives the same rows sorted for
 * removal. Both hand out pointers into the table, so callers own nothing and the pointers stay
 * valid.
 */
#include "Dunmere/model/app/leftover/LeftoverKind.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/leftover/CacheRule.h"
#include "Dunmere/model/app/leftover/DockTileRule.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Dunmere/model/app/leftover/LibraryRule.h"
#include "Dunmere/model/app/leftover/LogRules.h"
#include "Dunmere/model/app/leftover/PreferenceRule.h"
#include "Dunmere/model/app/leftover/SavedStateRule.h"
#include "Dunmere/model/app/leftover/SupportRule.h"

#include "Platform/Paths.h"

#include <algorithm>
#include <array>

namespace {

// rest starts with a slash or is empty; lib("") gives the Library folder itself.
QString lib(const char* rest)
{
    return GeneralUtility::userHomePath() + QStringLiteral("/Library") + QLatin1String(rest);
}
QString root(const char* mac) { return Platform::rooted(QLatin1String(mac)); }

bool removeDockTile(AppUninstallEntity& record, const AppItem& item, bool clearing)
{
    // The flag is turned round: removeTile() takes restartDock, so the Dock is restarted when not
    // clearing.
    return DockTileRule::removeTile(*record.appOpera(), item.path(), !clearing);
}

using Row = LeftoverKind;
using Record = const AppUninstallEntity&;

// By item type; the removal order puts "other" before the Dock tiles.
constexpr std::array<LeftoverKind, kRecordItemTypeCount> kKinds = { {
    { ItemType::Executables, nullptr,
        [](Record) -> QStringList {
            // Bundles may lie anywhere in the Mac tree; the deepest known folder holding one counts.
            return { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
                GeneralUtility::applicationUtilityPath(), GeneralUtility::userApplicationPath(),
                GeneralUtility::userDownlodsPath(), GeneralUtility::userHomePath(), Platform::macRoot() };
        },
        0, false, nullptr },
    { ItemType::SavedState, &SavedStateRule::run,
        [](Record) -> QStringList { return { lib("/Saved Application State") }; }, 1, true, nullptr },
    { ItemType::ApplicationSupport, &SupportRule::run,
        [](Record) -> QStringList {
            return { root("/Library/Application Support"), lib("/Application Support"), lib("/Containers") };
        },
        2, true, nullptr },
    { ItemType::Preferences, &PreferenceRule::run,
        [](Record) -> QStringList {
            return { lib("/Preferences"), root("/Library/Preferences"), lib("/Containers") };
        },
        3, true, nullptr },
    { ItemType::Caches, &CacheRule::run,
        [](Record) -> QStringList {
            // Containers belongs here because CacheRule also adds entries from a container's
            // Data/Library/Caches.
            return { lib("/Caches"), lib("/Containers") };
        },
        4, true, nullptr },
    { ItemType::CrashLogs, &LogRules::crashes,
        [](Record) -> QStringList {
            return { lib("/Application Support/CrashReporter"), lib("/Logs/DiagnosticReports") };
        },
        5, true, nullptr },
    { ItemType::LoginItems, &LaunchItemRule::run,
        [](Record) -> QStringList {
            // The same four folders that LaunchItemRule::run searches; a change to one list has to
            // be made in the other.
            return { lib("/LaunchAgents"), root("/Library/LaunchDaemons"), root("/Library/LaunchAgents"),
                root("/System/Library/LaunchAgents") };
        },
        6, true, nullptr },
    { ItemType::RunningLogs, &LogRules::runningLogs,
        [](Record) -> QStringList {
            return { lib("/Logs"), root("/Library/Logs") };
        },
        7, true, nullptr },
    { ItemType::Libraries, &LibraryRule::run, [](Record) -> QStringList { return { lib("") }; }, 8, true, nullptr },
    { ItemType::DockInfo, &DockTileRule::run, [](Record) -> QStringList { return {}; }, 10, true, &removeDockTile },
    { ItemType::Other, nullptr,
        [](Record record) -> QStringList {
            // The one row whose folders depend on the record: the application's own path comes
            // first.
            return { record.appPath(), GeneralUtility::applicationUtilityPath(),
                GeneralUtility::systemApplicationPath(), GeneralUtility::localApplicationPath() };
        },
        9, false, nullptr },
} };

// LeftoverKind::of() uses the type number as an index, so a row in the wrong place would return
// another type's rule and folders. Swapping the Preferences and Caches rows, for example, makes
// this false and stops the build.
constexpr bool keyedByType()
{
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (typeNumber(kKinds[i].type) != qint64(i))
            return false;
    }
    return true;
}
static_assert(keyedByType(), "a row stands at the number of its item type");

} // namespace

const LeftoverKind* LeftoverKind::of(qint64 itemType)
{
    // The range is tested before the cast to size_t: -1 would otherwise become a huge index.
    // Numbers from kRecordItemTypeCount upward give null too, so callers must check the result.
    return itemType >= 0 && itemType < kRecordItemTypeCount ? &kKinds[size_t(itemType)] : nullptr;
}

const QList<const LeftoverKind*>& LeftoverKind::inRemovalOrder()
{
    // Sorted once, on the first call; the initialisation of a local static is thread-safe, and the
    // list is constant afterwards.
    static const QList<const LeftoverKind*> ordered = [] {
        QList<const LeftoverKind*> rows;
        for (const LeftoverKind& k : kKinds)
            rows.append(&k);
        // std::sort does not keep equal elements in order, so the result is fixed just because the
        // removal numbers differ. A new row needs a number of its own. DockInfo with 10 ends up
        // after Other with 9, although it stands before it in the table.
        std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->removeOrder < b->removeOrder; });
        return rows;
    }();
    return ordered;
}
