// What the repair needs of a record: its preference files and those the user
// cannot open, their repair, the removal of preferences and saved state, and
// the repair nodes.
#include "Dunmere/model/app/AppClearEntity.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Platform/FolderNames.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// fixPreferences refuses a path that contains this string before it tries any repair.
const QString kHelperSeparator = QStringLiteral("&|&");

// Returns bare entry names, so callers put the folder in front themselves. The suffix is what
// follows the last dot, compared in lower case: "com.acme.tool.PLIST" is kept,
// "com.acme.tool.plist.lock" is not.
QStringList plistEntries(const QString& folder)
{
    QStringList out;
    for (const QString& e :
        Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(e).suffix().toLower() == QLatin1String("plist"))
            out.append(e);
    }
    return out;
}

} // namespace

// The folders that repair and removal of preferences accept paths from. They must stay in step
// with the passes of queryPreferences: a folder scanned there but absent here would have its files
// listed and then refused by fixPreferences.
QStringList AppClearEntity::preferenceFolders() const
{
    const QString home = GeneralUtility::userHomePath();
    QStringList out { home + QStringLiteral("/Library/Preferences") };
    const QString container
        = GeneralUtility::findContainerFilesByPath(home + QStringLiteral("/Library/Containers"), appBundleIdentifer());
    if (!container.isEmpty())
        out.append(container + QStringLiteral("/Data/Library/Preferences"));
    out.append(Platform::rooted(QStringLiteral("/Library/Preferences")));
    return out;
}

void AppClearEntity::queryPreferences()
{
    {
        std::lock_guard lock(m_arrays->lock);
        m_arrays->preferenceItems.clear();
    }
    const QString bid = appBundleIdentifer();
    const QString domain = appDomain();
    // A domain can match the files of more than one application, so it counts as a name to look
    // for only when the special applications' Preferences list holds it.
    const bool byDomain = !domain.isEmpty()
        && m_specialApps.value(QStringLiteral("UninstallElement"))
               .toMap()
               .value(QStringLiteral("Preferences"))
               .toStringList()
               .contains(domain);
    // The empty checks matter: QString::contains is true for an empty string, so a record without
    // an identifier would otherwise claim each preference file in the folder.
    const auto named
        = [&](const QString& e) { return (!bid.isEmpty() && e.contains(bid)) || (byDomain && e.contains(domain)); };
    const QString home = GeneralUtility::userHomePath();
    const QString container
        = GeneralUtility::findContainerFilesByPath(home + QStringLiteral("/Library/Containers"), bid);
    struct Pass {
        QString folder;
        // Set for the application's own container, where a preference file belongs to it whatever
        // its name. The two shared folders need a match by identifier or domain.
        bool anyName;
    };
    const QList<Pass> passes { { home + QStringLiteral("/Library/Preferences"), false },
        { container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Preferences"), true },
        { Platform::rooted(QStringLiteral("/Library/Preferences")), false } };
    for (const Pass& pass : passes) {
        if (pass.folder.isEmpty())
            continue;
        for (const QString& e : plistEntries(pass.folder)) {
            if (getStopState())
                return;
            if (!pass.anyName && !named(e))
                continue;
            const QString path = pass.folder + QLatin1Char('/') + e;
            // Held from the repeat check to the append, so that no other holder of the lock can
            // add the same path in between. It is taken anew for each entry, not across the folder
            // listing.
            std::lock_guard lock(m_arrays->lock);
            if (checkRepeatPath(path, m_arrays->preferenceItems))
                continue;
            m_arrays->preferenceItems.append(newItem(path));
            if (!GeneralUtility::checkReadWritePermissionsOfPath(path))
                m_arrays->unOpenPreferenceItems.append(path);
        }
    }
}

// Repairs the listed files one by one and gives up at the first that is refused or fails. True
// also comes back when the user stops, so it does not prove that each file was repaired.
bool AppClearEntity::fixPreferences()
{
    const QStringList folders = preferenceFolders();
    const ItemList listed = preferenceItems();
    for (const QString& path : unOpenPreferenceItems()) {
        if (getStopState())
            return true;
        // The repair may run as root through the helper: only a clean absolute
        // path of a preference file this scan listed, inside a preference folder.
        const bool clean = path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path
            && !path.contains(kHelperSeparator) && !path.contains(QChar(0));
        // The added slash keeps a sibling out: "/Library/Preferences2/a.plist" starts with
        // "/Library/Preferences" but not with "/Library/Preferences/".
        const bool inside = std::any_of(
            folders.cbegin(), folders.cend(), [&](const QString& f) { return path.startsWith(f + QLatin1Char('/')); });
        if (!clean || !inside || !checkRepeatPath(path, listed))
            return false;
        if (ScanGuard::check(path, ScanGuard::folderOf(path, folders)) != ScanGuard::Verdict::Safe)
            return false;
        if (!GeneralUtility::fixReadWritePermissionsOfPath(path))
            return false;
    }
    return true;
}

// False means that one removal failed and the rest were not tried. A stop returns true with items
// possibly left, and notes no outcome for them.
bool AppClearEntity::removePreferences()
{
    const QStringList folders = preferenceFolders();
    const auto items = preferenceItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (getStopState())
            return true;
        // Each item left says why; those after a failure are never reached.
        if (!KeptRecords::remove(items.at(i), items.at(i)->path(), folders)) {
            for (qsizetype rest = i + 1; rest < items.size(); ++rest)
                KeptRecords::noteOutcome(items.at(rest), false, Platform::KeptReason::Stopped);
            return false;
        }
    }
    return true;
}

bool AppClearEntity::removeSavedState()
{
    const QStringList folders = foundInFolders(ItemType::SavedState);
    QSet<AppItem*> removed;
    bool ok = true;
    // This copy holds the items by shared pointer, so the raw pointers gathered in the removed set
    // stay valid until prune has compared them.
    const auto items = savedStateItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A stop breaks out rather than returning, because prune below must still take out what is
        // already gone. The result stays true in that case.
        if (getStopState())
            break;
        if (!KeptRecords::remove(items.at(i), items.at(i)->path(), folders)) {
            for (qsizetype rest = i + 1; rest < items.size(); ++rest)
                KeptRecords::noteOutcome(items.at(rest), false, Platform::KeptReason::Stopped);
            ok = false;
            break;
        }
        removed.insert(items.at(i).get());
    }
    // What is gone leaves the tree even when a later removal failed.
    prune(ItemType::SavedState, removed);
    return ok;
}

AppClearEntity::FixNodeList AppClearEntity::buildFixItemNodesWithCheckState(CheckState state)
{
    // Nodes built earlier are reused with the new state. Returning here also keeps their counts
    // and sizes from being added to the record's totals a second time.
    const FixNodeList built = bindFixNodes();
    if (!built.isEmpty()) {
        for (const auto& node : built)
            node->setCheckState(state);
        return built;
    }
    const auto me = self<AppClearEntity>();
    static const char* const keys[]
        = { "App_Fix_Title_1", "App_Fix_Title_2", "App_Fix_Title_3", "App_Fix_Title_4", "App_Fix_Title_5" };
    FixNodeList nodes;
    for (int i = 0; i < 5; ++i) {
        // Bit i of m_fixItems selects title i + 1. With m_fixItems at 5, bits 0 and 2 are set, so
        // nodes of kind 1 and 4 are built with App_Fix_Title_1 and App_Fix_Title_3.
        const qint64 kind = qint64(1) << i;
        if ((m_fixItems & kind) == 0)
            continue;
        auto node = std::make_shared<FixItemNode>();
        node->setFixType(kind);
        node->setIsRoot(true);
        node->setNodeName(Platform::localized(QLatin1String(keys[i])));
        node->setParent(me);
        node->setBindingItem(me);
        // The state is set before the node's selected count and size are read for the sums below;
        // keep that order.
        node->setCheckState(state);
        setTotalCount(ItemBase::totalCount() + node->totalCount());
        setTotalSize(ItemBase::totalSize() + node->totalSize());
        setSelectedCount(ItemBase::selectedCount() + node->selectedCount());
        setSelectedSize(ItemBase::selectedSize() + node->selectedSize());
        nodes.append(node);
    }
    std::lock_guard lock(m_itemsLock);
    m_bindFixNodes = nodes;
    return nodes;
}
