#pragma once

class ExtensionItem;

// What the extensions screen hears of a query and of removals; every
// operation is optional. Sent on the thread that runs the driver.
class ExtensionsDelegate {
public:
    virtual ~ExtensionsDelegate() = default;
    virtual void extensionsQueryStart() { }
    // One kind's query is done: done / total.
    virtual void extensionsQueryProgress(double) { }
    // The query ended, finished or stopped.
    virtual void extensionsQueryCompleted() { }
    virtual void removedExtension(ExtensionItem*, bool /*success*/) { }
};
