#pragma once
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"
#include "Dunmere/model/ScanNode.h"

// One browser-data category of one browser; its children are the records a scan found.
class InterJunkNode : public ScanNode {
    Q_OBJECT

public:
    using ScanNode::ScanNode;
    static std::shared_ptr<InterJunkNode> create() { return std::make_shared<InterJunkNode>(); }

    int kind() const override { return InternetRecordKind::InterJunkNode; }
    bool isKindOf(int k) const override { return k == InternetRecordKind::InterJunkNode || ScanNode::isKindOf(k); }

    qint64 browser() const { return m_browser; }
    void setBrowser(qint64 v) { m_browser = v; }
    qint64 nodeType() const { return m_nodeType; }
    void setNodeType(qint64 v) { m_nodeType = v; }

    // Over every child, whatever the filter shows.
    void addUpSelectedCountAndSize() override;
    using ScanNode::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    std::atomic<qint64> m_browser { 0 };
    std::atomic<qint64> m_nodeType { 0 };
};
