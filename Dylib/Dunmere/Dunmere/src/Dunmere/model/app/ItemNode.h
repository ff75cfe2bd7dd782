#pragma once
#include "Dunmere/model/app/ItemNodeKind.h"
#include "Marrowfield/ItemBase.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class ItemNode;
using ItemNodeList = QList<std::shared_ptr<ItemNode>>;

// A node of the outline trees of the uninstall, reset and repair screens:
// either a category that groups child nodes, or a row that stands for one
// bound item. Totals are sums over the children, or the bound item's own
// figures for a row, recomputed and stored on every read.
//
// Threads: a tree is changed by one thread at a time while the screens read
// it; the children and references are guarded, counters are atomics, and no
// lock is held while another record is called.
class ItemNode : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString nodeName READ nodeName)
    Q_PROPERTY(bool isRoot READ isRoot)

public:
    ItemNode();
    ~ItemNode() override;

    int kind() const override { return ItemNodeKind::ItemNode; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::ItemNode || ItemBase::isKindOf(k); }

    // The receiver of the tree's change notice (a DataChangeDelegate); not
    // owned and forgotten when destroyed. Only a repair tree's root tells it.
    QObject* delegate() const;
    void setDelegate(QObject* v);
    bool isRoot() const { return m_isRoot; }
    void setIsRoot(bool v) { m_isRoot = v; }
    QString nodeName() const;
    void setNodeName(const QString& v);
    QImage nodeIcon() const;
    void setNodeIcon(const QImage& v);
    // A copy of the children in order; change them through the setters.
    ItemNodeList childs() const;
    void setChilds(const ItemNodeList& childs);
    void addChild(const std::shared_ptr<ItemNode>& child);
    void removeChild(const std::shared_ptr<ItemNode>& child);
    // The item (or record) the node stands for. It is owned, except when it
    // is also the node's parent (a category bound to the record that holds
    // it): then it is only referenced, so the two do not keep each other alive.
    std::shared_ptr<Base> bindingItem() const;
    void setBindingItem(const std::shared_ptr<Base>& item);
    void setParent(const std::shared_ptr<Base>& parent) override;
    bool isExpand() const { return m_isExpand; }
    void setIsExpand(bool v) { m_isExpand = v; }

    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    using ItemBase::setCheckState;
    void setCheckState(CheckState state) override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

protected:
    bool hasChilds() const;
    // The bound object when it is a counted row (an ItemBase) other than the
    // node's own parent, whose figures are sums over this node; null otherwise.
    std::shared_ptr<ItemBase> boundItemBase() const;
    // The bound object when it is an application item; null otherwise.
    std::shared_ptr<ItemBase> boundAppItem() const;
    // Hands the state to the bound item with its selection following it.
    void pushStateToBoundItem(CheckState state);
    // The node's own selection from a state: totals, nothing, or the children's sums.
    void selectionFromState(CheckState state);
    // Appends this node to the list (or a new one) and tells the parent -1;
    // false when there is no parent.
    bool notifyParent(RefreshList* refreshNodes);

    QPointer<QObject> m_delegate; // guarded by m_lock
    std::atomic<bool> m_isRoot { false };
    QString m_nodeName; // guarded by m_lock
    QImage m_nodeIcon; // guarded by m_lock
    ItemNodeList m_childs; // guarded by m_lock
    std::shared_ptr<Base> m_bindingItem; // guarded by m_lock
    std::weak_ptr<Base> m_bindingRecord; // guarded by m_lock
    std::atomic<bool> m_isExpand { true };
};
