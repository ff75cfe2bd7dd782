// Folder-based kinds: Contacts plug-ins, dictionaries, Internet plug-ins,
// preference panes, Quick Look and Spotlight plug-ins.
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// absolutePath works on the text and resolves no links, so the result can be compared directly
// with the folder strings built elsewhere.
QString parentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// A bundle without a name is refused, and the two words are matched with case: "New Oxford
// English" is refused, "my english words" passes.
bool dictionaryNameAllowed(const QString& path)
{
    const QString name = Platform::Bundle(path).objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    return !name.isEmpty() && !name.contains(QLatin1String("English")) && !name.contains(QLatin1String("Apple"));
}

// Judges by the second part of the identifier: "com.apple.viewer" is refused, "com.example.viewer"
// passes. An empty or one-part identifier is refused as well, which also keeps at(1) within range.
bool internetPlugInAllowed(const QString& path)
{
    const QStringList parts = Platform::Bundle(path).bundleIdentifier().split(QLatin1Char('.'));
    return parts.size() >= 2 && parts.at(1).toLower() != QLatin1String("apple");
}

bool isPane(const QString& path) { return QFileInfo(path).suffix() == QLatin1String("prefPane"); }

} // namespace

// The filter accepts everything, as these kinds have no sub-kinds to tell apart. Each item goes by
// its own path, so switched-off ones are reached in their disabled folder too.
void ExtensionEntity::removeCheckedPaths()
{
    sharedRemoval([](const ExtensionItem&) { return true; }, true, [](const ExtensionItem& i) { return i.path(); });
}

// Moves the item between onFolder and its disabled counterpart. The item must already hold the
// wanted state; the rule says who moves it, which failures are logged or undone, and whether a
// restart notice is due.
void ExtensionEntity::switchItem(ExtensionItem* item, const QString& onFolder, const SwitchRule& rule)
{
    const bool wanted = item->enabled();
    const QString target = wanted ? onFolder : disabledFolder(onFolder);
    if (parentOf(item->path()) == target) {
        // Already where the wanted state lives: nothing to move.
        if (rule.logWhenThere)
            qWarning("moveItem %s failed!", qPrintable(item->path()));
        return;
    }
    // Only the disabled folder is ever created here; switching on relies on the regular folder
    // being there.
    if (!wanted) {
        bool made = true;
        // The user's folder is made in its parent opened through real folders,
        // never through a link on the way or at its name.
        if (rule.mover == Mover::User)
            made = DescriptorWalk::makeListedFolder(target, 0755).isOpen();
        else if (!QFileInfo(target).isDir())
            made = !GeneralUtility::mkdir(target, true).isNull();
        // Without makeFolderChecked a failed creation does not stop the switch; the move is still
        // tried and its own result counts.
        if (!made && rule.makeFolderChecked) {
            qWarning("moveItem %s failed!", qPrintable(item->path()));
            item->setEnabled(!wanted);
            return;
        }
    }
    // A failed move is undone here only for the system mover and only if the rule asks for it; for
    // the user mover this method leaves the switch as it is.
    const bool moved = moveInto(item, target, rule.restartNotice);
    if (!moved && rule.mover == Mover::System && rule.restoreOnFailure)
        item->setEnabled(!wanted);
}

// ---- Contacts plug-ins -------------------------------------------------------

void ExtensionEntity::queryContactsPlugins()
{
    const QString folder = userLibrary(QStringLiteral("Address Book Plug-Ins"));
    listFolders({ { folder, true, true, {} }, { disabledFolder(folder), false, false, {} } });
}

void ExtensionEntity::updateContactsPlugin(ExtensionItem* item)
{
    SwitchRule rule;
    rule.mover = Mover::User;
    rule.restoreOnFailure = false;
    rule.restartNotice = true;
    rule.logWhenThere = false;
    rule.makeFolderChecked = false;
    // Contacts plug-ins are listed from the user's library alone, so the folder and the user mover
    // can be fixed.
    switchItem(item, userLibrary(QStringLiteral("Address Book Plug-Ins")), rule);
}

void ExtensionEntity::removeContactsPlugins() { removeCheckedPaths(); }

// ---- Dictionaries ------------------------------------------------------------

void ExtensionEntity::queryDictionaryPlugins()
{
    const QString folder = systemLibrary(QStringLiteral("Dictionaries"));
    // The name filter applies to the active folder only; whatever lies in the disabled folder is
    // listed without it.
    listFolders({ { folder, true, true, dictionaryNameAllowed }, { disabledFolder(folder), false, false, {} } });
}

void ExtensionEntity::updateDictionaryPlugin(ExtensionItem* item)
{
    switchItem(item, systemLibrary(QStringLiteral("Dictionaries")), SwitchRule());
}

void ExtensionEntity::removeDictionaryPlugins() { removeCheckedPaths(); }

// ---- Internet plug-ins -------------------------------------------------------

void ExtensionEntity::queryInternetPlugin()
{
    const QString system = systemLibrary(QStringLiteral("Internet Plug-ins"));
    const QString user = userLibrary(QStringLiteral("Internet Plug-ins"));
    // Four folders make one list. The identifier filter guards the two active ones; the disabled
    // ones are listed unfiltered.
    listFolders({ { system, true, true, internetPlugInAllowed }, { user, true, true, internetPlugInAllowed },
        { disabledFolder(system), false, true, {} }, { disabledFolder(user), false, true, {} } });
}

void ExtensionEntity::updateInternetPlugin(ExtensionItem* item)
{
    const QString system = systemLibrary(QStringLiteral("Internet Plug-ins"));
    const QString user = userLibrary(QStringLiteral("Internet Plug-ins"));
    const QString parent = parentOf(item->path());
    const bool wanted = item->enabled();
    // The item should lie in the folder opposite to the wanted state: the user's disabled one when
    // switching on, the user's active one when switching off. Any other parent leads to the system
    // folder.
    const bool inUsers = wanted ? parent == disabledFolder(user) : parent == user;
    const qsizetype library = item->path().indexOf(QLatin1String("/Library"));
    SwitchRule rule;
    // The text before the first "/Library" decides. For "/Users/me/Library/Internet
    // Plug-ins/X.plugin" the index is 9, and "/Users/me" is compared with the home. For
    // "/Library/Internet Plug-ins/X.plugin" it is 0, leaving an empty prefix and so the system
    // mover.
    rule.mover = library >= 0 && item->path().left(library) == Platform::homeDirectory() ? Mover::User : Mover::System;
    rule.makeFolderChecked = rule.mover == Mover::System;
    switchItem(item, inUsers ? user : system, rule);
}

void ExtensionEntity::removeInternetPlugins() { removeCheckedPaths(); }

// ---- Preference panes --------------------------------------------------------

void ExtensionEntity::queryPreferencePanes()
{
    const QString user = userLibrary(QStringLiteral("PreferencePanes"));
    const QString system = systemLibrary(QStringLiteral("PreferencePanes"));
    // The suffix filter covers all four folders, so a stray file in a disabled folder is not shown
    // as a pane.
    listFolders({ { user, true, true, isPane }, { disabledFolder(user), false, false, isPane },
        { system, true, false, isPane }, { disabledFolder(system), false, false, isPane } });
}

void ExtensionEntity::updatePreferencePanes(ExtensionItem* item)
{
    const QString user = userLibrary(QStringLiteral("PreferencePanes"));
    const QString system = systemLibrary(QStringLiteral("PreferencePanes"));
    const QString parent = parentOf(item->path());
    const bool wanted = item->enabled();
    SwitchRule rule;
    rule.restartNotice = true;
    rule.logWhenThere = false;
    rule.makeFolderChecked = false;
    // Set only when the item lies in the folder opposite to the wanted state. A pane already in
    // place ends in the last branch, so switchItem is not called for it.
    QString on;
    if (wanted && parent == disabledFolder(system))
        on = system;
    else if (wanted && parent == disabledFolder(user))
        on = user;
    else if (!wanted && parent == system)
        on = system;
    else if (!wanted && parent == user)
        on = user;
    else
        return; // anywhere else: not ours to move
    // The chosen folder settles the mover as well, so the two cannot disagree.
    rule.mover = on == user ? Mover::User : Mover::System;
    switchItem(item, on, rule);
}

void ExtensionEntity::removePreferencesPanes() { removeCheckedPaths(); }

// ---- Quick Look and Spotlight ------------------------------------------------

void ExtensionEntity::queryQuickLookPlugins()
{
    const QString folder = systemLibrary(QStringLiteral("QuickLook"));
    listFolders({ { folder, true, true, {} }, { disabledFolder(folder), false, false, {} } });
}

void ExtensionEntity::updateQuickLookPlugin(ExtensionItem* item)
{
    switchItem(item, systemLibrary(QStringLiteral("QuickLook")), SwitchRule());
}

void ExtensionEntity::removeQuickLookPlugins() { removeCheckedPaths(); }

void ExtensionEntity::querySpotlightPlugins()
{
    const QString folder = systemLibrary(QStringLiteral("Spotlight"));
    // No filter is given for either folder, so plug-ins are not sorted out by name or identifier.
    listFolders({ { folder, true, true, {} }, { disabledFolder(folder), false, true, {} } });
}

void ExtensionEntity::updateSpotlightPlugin(ExtensionItem* item)
{
    // Every Spotlight item comes from the system library, so one fixed folder serves both
    // directions.
    switchItem(item, systemLibrary(QStringLiteral("Spotlight")), SwitchRule());
}

void ExtensionEntity::removeSpotlightPlugins() { removeCheckedPaths(); }
