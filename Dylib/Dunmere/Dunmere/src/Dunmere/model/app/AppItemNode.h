#pragma once
#include "Dunmere/model/app/ItemNode.h"

#include <QList>

class AppItem;

// A node of the uninstall and reset trees, tagged with the item type of its
// category (0 executables up to 14 cache documents).
class AppItemNode : public ItemNode {
    Q_OBJECT
    Q_PROPERTY(qint64 nodeType READ nodeType)

public:
    AppItemNode();
    ~AppItemNode() override;

    int kind() const override { return ItemNodeKind::AppItemNode; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::AppItemNode || ItemNode::isKindOf(k); }

    qint64 nodeType() const { return m_nodeType; }
    void setNodeType(qint64 v) { m_nodeType = v; }

    // A category node of the record holder: a row for each item, the rows,
    // the items and the node ticked with state, the node's selection summed.
    static std::shared_ptr<AppItemNode> category(const std::shared_ptr<Base>& holder, qint64 type, const QString& name,
        const QList<std::shared_ptr<AppItem>>& items, CheckState state);
    // Ticks the rows of built category nodes and their items again; the
    // categories keep their marks.
    static void retickRows(const QList<std::shared_ptr<AppItemNode>>& nodes, CheckState state);

private:
    std::atomic<qint64> m_nodeType { 0 };
};
