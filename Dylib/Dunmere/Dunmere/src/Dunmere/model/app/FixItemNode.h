#pragma once
#include "Dunmere/model/app/ItemNode.h"

// A node of the application fixer's tree. It binds no items: a leaf is its
// own row, counting one item of no size, and the root tells its delegate
// which nodes changed.
class FixItemNode : public ItemNode {
    Q_OBJECT
    Q_PROPERTY(qint64 fixType READ fixType)

public:
    FixItemNode();
    ~FixItemNode() override;

    int kind() const override { return ItemNodeKind::FixItemNode; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::FixItemNode || ItemNode::isKindOf(k); }

    qint64 fixType() const { return m_fixType; }
    void setFixType(qint64 v) { m_fixType = v; }

    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    using ItemNode::setCheckState;
    void setCheckState(CheckState state) override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    void leafSelection(CheckState state);

    std::atomic<qint64> m_fixType { 0 };
};
