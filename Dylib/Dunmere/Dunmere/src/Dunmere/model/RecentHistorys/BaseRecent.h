#pragma once
#include "Dunmere/model/RecentHistorys/RecentRecordKind.h"
#include "Dunmere/model/ScanNode.h"

#include "Platform/KeptReason.h"

#include <atomic>

// One trace of recent use found in a preference file: a node of the result
// tree that starts unticked. A trace without children counts as one.
class BaseRecent : public ScanNode {
    Q_OBJECT

public:
    // A trace starts unticked: nothing is cleared that the user did not choose.
    BaseRecent() { BaseNode::setCheckState(CheckState::Off); }
    int kind() const override { return RecentRecordKind::BaseRecent; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::BaseRecent || ScanNode::isKindOf(k); }
    quint64 totalCount() override { return childs().isEmpty() ? 1 : ScanNode::totalCount(); }

    // Why the last clear left the trace in its file (the file refused, not
    // readable or not written); None when it went or was not tried.
    Platform::KeptReason keptReason() const { return Platform::KeptReason(m_keptReason.load()); }
    void setKeptReason(Platform::KeptReason v) { m_keptReason = int(v); }

private:
    std::atomic<int> m_keptReason { 0 };
};
