#pragma once
#include "Dunmere/model/app/ItemNode.h"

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

private:
    std::atomic<qint64> m_nodeType { 0 };
};
