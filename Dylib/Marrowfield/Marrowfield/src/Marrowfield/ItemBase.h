#pragma once
#include "Marrowfield/BaseInfoEntity.h"
#include "Platform/KeptReason.h"

namespace Platform::AppKit {
class Button;
}

// A leaf result row with its own totals and deletion counters. Unlike a
// BaseEntity it starts unchecked; the records built on it set their state.
class ItemBase : public BaseInfoEntity {
    Q_OBJECT
    Q_PROPERTY(quint64 totalSize READ totalSize)
    Q_PROPERTY(quint64 selectedSize READ selectedSize)
    Q_PROPERTY(quint64 totalCount READ totalCount)
    Q_PROPERTY(quint64 selectedCount READ selectedCount)

public:
    ItemBase();
    ~ItemBase() override;

    int kind() const override { return RecordKind::ItemBase; }
    bool isKindOf(int kind) const override { return kind == RecordKind::ItemBase || BaseInfoEntity::isKindOf(kind); }

    // The row's buttons, owned by the row view that made them: setting one
    // makes this item its target (onOpenClick, onDeleteClick). Main thread
    // only, like the buttons.
    Platform::AppKit::Button* openFinderButton() const;
    void setOpenFinderButton(Platform::AppKit::Button* button);
    Platform::AppKit::Button* deleteButton() const;
    void setDeleteButton(Platform::AppKit::Button* button);
    // The node or item that holds this one.
    virtual std::shared_ptr<Base> parent() const;
    virtual void setParent(const std::shared_ptr<Base>& parent);
    QObject* viewController() const;
    void setViewController(QObject* v);

    quint64 totalSize() override { return m_totalSize; }
    void setTotalSize(quint64 v) { m_totalSize = v; }
    quint64 selectedSize() override { return m_selectedSize; }
    void setSelectedSize(quint64 v) { m_selectedSize = v; }
    quint64 totalCount() override { return m_totalCount; }
    void setTotalCount(quint64 v) { m_totalCount = v; }
    quint64 selectedCount() override { return m_selectedCount; }
    void setSelectedCount(quint64 v) { m_selectedCount = v; }
    quint64 deletedCount() const { return m_deletedCount; }
    void setDeletedCount(quint64 v) { m_deletedCount = v; }
    quint64 deletedSize() const { return m_deletedSize; }
    void setDeletedSize(quint64 v) { m_deletedSize = v; }
    quint64 realDeletedCount() const { return m_realDeletedCount; }
    void setRealDeletedCount(quint64 v) { m_realDeletedCount = v; }
    quint64 realDeletedSize() const { return m_realDeletedSize; }
    void setRealDeletedSize(quint64 v) { m_realDeletedSize = v; }
    QObject* expandButton() const;
    void setExpandButton(QObject* button);
    bool expandState() const { return m_expandState; }
    void setExpandState(bool v) { m_expandState = v; }
    // Why the last removal left the item (or part of it), None when it went or was not tried.
    Platform::KeptReason keptReason() const { return Platform::KeptReason(m_keptReason.load()); }
    void setKeptReason(Platform::KeptReason v) { m_keptReason = int(v); }

    // Zeroes the eight counters and forgets why the item was kept.
    void reset();
    // Takes both buttons out of their row (on the main thread).
    void removeControls();

    // Counted deletions go to the parent first (when it has the operation),
    // then each number argument is added here; a non-number adds nothing.
    Q_INVOKABLE void increaseDeletedCount(const QVariant& count, const QVariant& size);
    Q_INVOKABLE void increaseRealDeletedCount(const QVariant& count, const QVariant& size);

    // The buttons' actions: the screen is asked openItemFilder / deleteItem
    // with this item when it has them.
    Q_INVOKABLE void onOpenClick(QObject* sender);
    Q_INVOKABLE void onDeleteClick(QObject* sender);

protected:
    QPointer<Platform::AppKit::Button> m_openFinderButton; // guarded by m_lock
    QPointer<Platform::AppKit::Button> m_deleteButton; // guarded by m_lock
    std::weak_ptr<Base> m_parent; // guarded by m_lock
    QPointer<QObject> m_viewController; // guarded by m_lock
    std::atomic<quint64> m_totalSize { 0 };
    std::atomic<quint64> m_selectedSize { 0 };
    std::atomic<quint64> m_totalCount { 0 };
    std::atomic<quint64> m_selectedCount { 0 };
    std::atomic<quint64> m_deletedCount { 0 };
    std::atomic<quint64> m_deletedSize { 0 };
    std::atomic<quint64> m_realDeletedCount { 0 };
    std::atomic<quint64> m_realDeletedSize { 0 };
    QPointer<QObject> m_expandButton; // guarded by m_lock
    std::atomic<bool> m_expandState { false };
    std::atomic<int> m_keptReason { 0 };
};
