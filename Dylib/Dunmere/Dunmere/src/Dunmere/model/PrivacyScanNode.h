/*
 * Declares a scan node that carries a type and a subtype and replaces the inherited selection
 * logic with one that counts all children.
 */
#pragma once
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"
#include "Dunmere/model/ScanNode.h"

// One node of the recent-items tree.
class PrivacyScanNode : public ScanNode {
    Q_OBJECT

public:
    using ScanNode::ScanNode;
    static std::shared_ptr<PrivacyScanNode> create() { return std::make_shared<PrivacyScanNode>(); }

    int kind() const override { return InternetRecordKind::PrivacyScanNode; }
    bool isKindOf(int k) const override { return k == InternetRecordKind::PrivacyScanNode || ScanNode::isKindOf(k); }

    qint64 privacyType() const { return m_privacyType; }
    void setPrivacyType(qint64 v) { m_privacyType = v; }
    qint64 privacySubType() const { return m_privacySubType; }
    void setPrivacySubType(qint64 v) { m_privacySubType = v; }

    // Over every child, whatever the filter shows.
    void addUpSelectedCountAndSize() override;
    using ScanNode::setCheckState;
    // Declaring this override would hide any other setCheckState overloads of the base, which the
    // using line above brings back.
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    // Each number is atomic by itself, but the two are not updated together: a reader on another
    // thread may see a new type with the old subtype.
    std::atomic<qint64> m_privacyType { 0 };
    std::atomic<qint64> m_privacySubType { 0 };
};
