#pragma once
#include "Marrowfield/BaseEntity.h"
#include "Marrowfield/GuardedPointer.h"
#include "Marrowfield/NodeRowViews.h"
#include "Platform/AppKit/RowViewsOwner.h"

#include <QHash>

#include <functional>

class BadgeSuperView;
class DataChangeDelegate;
class MaterialProgress;

// Which children of a node count; compared by identity, like the object it stands for.
using FilterPredicate = std::function<bool(Base&)>;
using FilterPre = std::shared_ptr<const FilterPredicate>;
inline FilterPre makeFilterPre(FilterPredicate f) { return std::make_shared<const FilterPredicate>(std::move(f)); }

// The inner node of a result tree: ordered children, an optional filter that
// hides some of them, totals summed over the visible children on every read,
// a check mark that flows down to the children and is derived back up from
// them, a loading state, and the delegate that hears of changed rows.
//
// Threads: a tree is changed by one thread at a time, but the screens read it
// meanwhile; the children list, filter and references are guarded, counters
// are atomics, and no lock is held while another record is called. Every change
// to who holds whom (add, remove, replace the children) is made under one lock
// shared by all nodes, taken before any node's own, so that the check against a
// loop and the change it allows are one step.
class BaseNode : public BaseEntity, public Platform::AppKit::RowViewsOwner {
    Q_OBJECT
    Q_PROPERTY(QString uniqueKey READ uniqueKey)
    Q_PROPERTY(bool loading READ loading)
    Q_PROPERTY(bool loaded READ loaded)
    Q_PROPERTY(quint64 badgeCount READ badgeCount)
    Q_PROPERTY(quint64 badgeSize READ badgeSize)

public:
    BaseNode();
    explicit BaseNode(qint64 identify);
    // Lets go of the children without one nested call per level, however deep the tree.
    ~BaseNode() override;

    int kind() const override { return RecordKind::BaseNode; }
    bool isKindOf(int kind) const override { return kind == RecordKind::BaseNode || BaseEntity::isKindOf(kind); }

    // Not owned. A delegate that is a QObject is forgotten when it is destroyed.
    DataChangeDelegate* delegate() const;
    void setDelegate(DataChangeDelegate* delegate);
    QString uniqueKey() const { return m_uniqueKey; }
    void setUniqueKey(const QString& v) { m_uniqueKey = v; }
    bool loading() const { return m_loading; }
    void setLoading(bool v) { m_loading = v; }
    bool loaded() const { return m_loaded; }
    // A change is passed to the parent, which becomes loaded when all its node
    // children are, and then told to the delegate on the calling thread.
    virtual void setLoaded(bool v);
    Q_INVOKABLE void notifyLoadedChanged(bool loaded);
    quint64 badgeCount() const { return m_badgeCount; }
    void setBadgeCount(quint64 v);
    quint64 badgeSize() const { return m_badgeSize; }
    void setBadgeSize(quint64 v);
    quint64 deletedCount() const { return m_deletedCount; }
    void setDeletedCount(quint64 v) { m_deletedCount = v; }
    quint64 deletedSize() const { return m_deletedSize; }
    void setDeletedSize(quint64 v) { m_deletedSize = v; }
    quint64 realDeletedCount() const { return m_realDeletedCount; }
    void setRealDeletedCount(quint64 v) { m_realDeletedCount = v; }
    quint64 realDeletedSize() const { return m_realDeletedSize; }
    void setRealDeletedSize(quint64 v) { m_realDeletedSize = v; }

    // A copy of the children in display order; change them through the setters.
    RefreshList childs() const;
    // A child that is the node itself, or a node whose children lead back to
    // it, would make every total recurse without end: setChilds leaves such a
    // child out, and addChild refuses it with false.
    void setChilds(const RefreshList& childs);
    bool addChild(const std::shared_ptr<Base>& child);
    void removeChild(const std::shared_ptr<Base>& child);
    // Every one of children, in one pass over the list however many go.
    void removeChilds(const RefreshList& children);
    // The children that count: all, or those the filter accepts.
    RefreshList visibleChilds() const;
    FilterPre filterPre() const;
    // A different filter makes the node's mark and selected totals follow the
    // new set of visible children.
    void setFilterPre(const FilterPre& filter);
    // Sorts the children by the value at keyPath, compared as Finder does.
    void sort(const QString& keyPath, bool isAscending);

    QObject* expandButton() const;
    void setExpandButton(QObject* button);
    // The row's loading ring and count badge, made on the first request on the
    // main thread (null before that elsewhere) and let go with the row.
    MaterialProgress* loadView() const;
    BadgeSuperView* countView() const;
    void releaseRowViews() override;
    bool isContentNode() const { return m_isContentNode; }
    void setIsContentNode(bool v) { m_isContentNode = v; }
    bool expandState() const { return m_expandState; }
    void setExpandState(bool v) { m_expandState = v; }

    // A changed state is also told to the delegate, on the main queue.
    using BaseEntity::setCheckState;
    void setCheckState(CheckState state) override;
    // Sums over the visible children, stored in the fields and returned.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

    Q_INVOKABLE void increaseDeletedCount(const QVariant& count, const QVariant& size);
    Q_INVOKABLE void increaseRealDeletedCount(const QVariant& count, const QVariant& size);

protected:
    // Tells the delegate on the calling thread that this node's row changed.
    void notifyDelegateNow();

    GuardedPointer<DataChangeDelegate> m_delegate; // guarded by m_lock
    QString m_uniqueKey;
    std::atomic<bool> m_loading { false };
    std::atomic<bool> m_loaded { false };
    std::atomic<quint64> m_badgeCount { 0 };
    std::atomic<quint64> m_badgeSize { 0 };
    std::atomic<quint64> m_deletedCount { 0 };
    std::atomic<quint64> m_deletedSize { 0 };
    std::atomic<quint64> m_realDeletedCount { 0 };
    std::atomic<quint64> m_realDeletedSize { 0 };
    RefreshList m_childs; // guarded by m_lock
    FilterPre m_filterPre; // guarded by m_lock
    QPointer<QObject> m_expandButton; // guarded by m_lock
    mutable NodeRowViews m_rowViews;
    std::atomic<bool> m_isContentNode { true };
    std::atomic<bool> m_expandState { false };

private:
    // The node is the record or lies below it; under the structure lock.
    bool liesWithin(const BaseNode* record) const;
    // Counts this node as holding the child times more (fewer when negative).
    void noteHolding(const std::shared_ptr<Base>& child, qsizetype times) const;

    // The nodes whose children include this one, each with how often; guarded by
    // the structure lock, and a node leaves its children's maps as it goes.
    QHash<const BaseNode*, qsizetype> m_holders;
};
