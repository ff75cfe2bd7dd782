#pragma once
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionRecordKind.h"

#include <atomic>

class ExtensionDelegate;

// One extension, plug-in or login item of a kind: enabled says whether it is
// active; the switch on the page goes through setEnabledManually.
class ExtensionItem : public AppItem {
    Q_OBJECT

public:
    ExtensionItem() = default;
    static std::shared_ptr<AppEntity> create() { return std::make_shared<ExtensionItem>(); }
    int kind() const override { return ExtensionRecordKind::ExtensionItem; }
    bool isKindOf(int k) const override { return k == ExtensionRecordKind::ExtensionItem || AppItem::isKindOf(k); }
    AppEntityClass entityClass() const override { return &ExtensionItem::create; }

    bool enabled() const { return m_enabled; }
    // Stores the value and does nothing else.
    void setEnabled(bool on) { m_enabled = on; }
    // The user's switch: a new value is stored and handed to the kind, which
    // makes the disk agree with it.
    void setEnabledManually(bool on);
    bool isRemove() const { return m_isRemove; }
    void setIsRemove(bool v) { m_isRemove = v; }
    ExtensionDelegate* delegate() const { return m_delegate; }
    void setDelegate(ExtensionDelegate* d) { m_delegate = d; }

private:
    std::atomic<bool> m_enabled { false };
    std::atomic<bool> m_isRemove { false };
    ExtensionDelegate* m_delegate = nullptr; // the owning kind, not owned
};
