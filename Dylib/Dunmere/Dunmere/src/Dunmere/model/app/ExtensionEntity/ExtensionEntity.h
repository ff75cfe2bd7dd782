#pragma once
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionDelegate.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionRecordKind.h"

#include "Platform/NotificationCenter.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ExtensionLoginItem;

// One kind of extension (0 Chrome extensions, 1 Safari extensions, 2 Contacts
// plug-ins, 3 dictionaries, 4 Internet plug-ins, 5 login items, 6 preference
// panes, 7 Quick Look plug-ins, 8 Spotlight plug-ins) with the items its
// query found, in the order found. Each kind lists, switches and removes its
// items its own way; a number outside 0 to 8 does nothing.
class ExtensionEntity : public AppEntity, public ExtensionDelegate {
    Q_OBJECT

public:
    using ItemList = QList<std::shared_ptr<ExtensionItem>>;

    explicit ExtensionEntity(qint64 extensionType);
    ~ExtensionEntity() override;
    static std::shared_ptr<ExtensionEntity> initWithExtensionType(qint64 extensionType);

    int kind() const override { return ExtensionRecordKind::ExtensionEntity; }
    bool isKindOf(int k) const override { return k == ExtensionRecordKind::ExtensionEntity || AppEntity::isKindOf(k); }

    qint64 extensionType() const { return m_extensionType; }
    const ItemList& extensions() const { return m_extensions; }
    void setExtensions(const ItemList& items) { m_extensions = items; }
    QString typeName() const { return m_typeName; }
    QImage typeImage() const { return m_typeImage; }
    bool isQueryCompleted() const { return m_queryCompleted; }
    bool hasNoData() const { return m_hasNoData; }
    bool isRemove() const { return m_isRemove; }
    qint64 numberOfItems() const { return m_numberOfItems; }
    void setNumberOfItems(qint64 v) { m_numberOfItems = v; }
    ExtensionDelegate* delegate() const { return m_delegate; }
    void setDelegate(ExtensionDelegate* d) { m_delegate = d; }
    NotifySoftwareRestartDelegate* softwareDelegate() const { return m_softwareDelegate; }
    void setSoftwareDelegate(NotifySoftwareRestartDelegate* d) { m_softwareDelegate = d; }

    // The host application's path and icon.
    void queryDetailInfo();
    // Runs the kind's own query, then tells the delegate.
    void queryExtensions();
    using ExtensionDelegate::removeExtensions;
    void updatedExtensions(ExtensionItem* item) override;
    // Removes the ticked items (checkState 1) the kind's way.
    void removeExtensions();
    // Title and icon for the page.
    void buildDataNodes();
    // An application ended: when it is this kind's host, other copies of the
    // host still running are asked to quit so they read the changed settings.
    void applicationDidClose(const Platform::Notification& notice);

    // Chrome and Safari.
    void queryChromeExtensions();
    void updateChromeExtension(ExtensionItem* item);
    void removeChormeExtensions();
    void querySafariExtensions();
    void updateSafariExtension(ExtensionItem* item);
    void removeSafariExtensions();
    // Folder-based plug-ins, dictionaries and panes.
    void queryContactsPlugins();
    void updateContactsPlugin(ExtensionItem* item);
    void removeContactsPlugins();
    void queryDictionaryPlugins();
    void updateDictionaryPlugin(ExtensionItem* item);
    void removeDictionaryPlugins();
    void queryInternetPlugin();
    void updateInternetPlugin(ExtensionItem* item);
    void removeInternetPlugins();
    void queryPreferencePanes();
    void updatePreferencePanes(ExtensionItem* item);
    void removePreferencesPanes();
    void queryQuickLookPlugins();
    void updateQuickLookPlugin(ExtensionItem* item);
    void removeQuickLookPlugins();
    void querySpotlightPlugins();
    void updateSpotlightPlugin(ExtensionItem* item);
    void removeSpotlightPlugins();
    // Login items and their five sub-kinds.
    void queryLoginItems();
    void updateLoginItem(ExtensionItem* item);
    void removeLoginItems();
    void queryStartUpItems();
    void queryLaunchAgentsItems();
    void queryLaunchDaemonItems();
    void querySystemDaemonItems();
    void queryApplicationLoginItems();
    void updateStartUpItem(ExtensionLoginItem* item);
    void updateLaunchAgentItem(ExtensionLoginItem* item);
    void updateLaunchDaemonItem(ExtensionLoginItem* item);
    void updateSystemLoginItem(ExtensionLoginItem* item);
    void updateApplicationItem(ExtensionLoginItem* item);
    void removeStartUpItem();
    void removeLaunchAgentItem();
    void removeLaunchDaemonItem();
    void removeSystemLoginItem();
    void removeApplicationItem();

    // Mac folders as host paths: "/Library/<sub>" and "/Users/<login>/Library/<sub>".
    static QString systemLibrary(const QString& sub);
    static QString userLibrary(const QString& sub);
    // A folder's " Disabled" sibling.
    static QString disabledFolder(const QString& folder);

private:
    enum class Mover { User, System };
    struct FolderSpec {
        QString folder;
        bool enabled;
        bool posted;
        std::function<bool(const QString& path)> accept;
    };

    void append(const std::shared_ptr<ExtensionItem>& item, bool posted);
    void notifyRestart();
    void listFolders(const QList<FolderSpec>& folders);
    // The removal kinds 2, 3, 4, 6, 7 and 8 share (and 0, 1, 2 of the login
    // items with their own selection); the item's path is what goes.
    void sharedRemoval(const std::function<bool(const ExtensionItem&)>& select, bool needPath,
        const std::function<QString(const ExtensionItem&)>& pathOf);
    ItemList ticked() const;
    void reportRemoved(ExtensionItem* item, bool success);
    // Moves the item under its own name into target (an item of that name there
    // is deleted first); true when it moved, and then its path is the new place.
    // Where the user may not, the privileged move is asked.
    bool moveInto(ExtensionItem* item, const QString& target, bool restartNotice);
    // How a folder-based kind switches an item between a folder and its
    // " Disabled" sibling.
    struct SwitchRule {
        Mover mover = Mover::System;
        bool restoreOnFailure = true; // enabled goes back after a failed system move
        bool restartNotice = false;
        bool logWhenThere = true; // an item already in place logs a failed move
        bool makeFolderChecked = true; // a "Disabled" folder that cannot be made stops the switch
    };
    void switchItem(ExtensionItem* item, const QString& onFolder, const SwitchRule& rule);
    void removeCheckedPaths();

    qint64 m_extensionType = -1;
    ItemList m_extensions;
    QString m_typeName;
    QImage m_typeImage;
    bool m_queryCompleted = false;
    bool m_hasNoData = false;
    bool m_isRemove = false;
    qint64 m_numberOfItems = 0;
    ExtensionDelegate* m_delegate = nullptr;
    NotifySoftwareRestartDelegate* m_softwareDelegate = nullptr;
    Platform::NotificationCenter::Token m_terminationToken = 0;
};
