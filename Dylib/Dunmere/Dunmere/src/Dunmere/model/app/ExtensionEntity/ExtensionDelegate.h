#pragma once
#include <QtGlobal>

class ExtensionEntity;
class ExtensionItem;

// Between an item, its kind and the driver. Every operation is optional: the
// defaults do nothing.
class ExtensionDelegate {
public:
    virtual ~ExtensionDelegate() = default;
    // A kind's query has run.
    virtual void queryCompleted(ExtensionEntity*) { }
    // The user changed an item's switch; its enabled already holds the new state.
    virtual void updatedExtensions(ExtensionItem*) { }
    // A removal handled the item.
    virtual void removeExtensions(ExtensionItem*, bool /*success*/) { }
};

// A receiver of the notice that a kind's host needs a restart to see a change.
class NotifySoftwareRestartDelegate {
public:
    virtual ~NotifySoftwareRestartDelegate() = default;
    virtual void softwareNeedsRestart(qint64 extensionType) = 0;
};
