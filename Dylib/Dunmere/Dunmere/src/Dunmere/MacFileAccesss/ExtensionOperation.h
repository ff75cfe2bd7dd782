#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionDelegate.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"

#include <QList>

#include <memory>
#include <mutex>

class ExtensionsDelegate;

// Lists the nine kinds of extensions, keeps the kinds that found something
// (in kind order) and reports to the extensions screen.
class ExtensionOperation : public BaseOperation, public ExtensionDelegate {
public:
    using KindList = QList<std::shared_ptr<ExtensionEntity>>;

    ExtensionOperation();
    static ExtensionOperation& shared();

    // Drops the last query's kinds and lists all nine afresh; pause and stop
    // act between kinds.
    void queryExtensions();
    void queryCompleted(ExtensionEntity* kind) override;
    void removeExtensions(ExtensionItem* item, bool success) override;

    ExtensionsDelegate* delegate() const;
    void setDelegate(ExtensionsDelegate* d);
    // A copy, safe to read while another query runs.
    KindList extensions() const;
    void setExtensions(const KindList& kinds);

private:
    mutable std::mutex m_fieldsLock;
    ExtensionsDelegate* m_delegate = nullptr;
    KindList m_extensions;
    KindList m_running; // the kinds of the query under way
};
