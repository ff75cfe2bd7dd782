#pragma once
#include "Dunmere/model/ScanRecordKind.h"
#include "Marrowfield/BaseNode.h"

#include <QImage>
#include <QString>

#include <atomic>

// A category node of the junk screens, reused from scan to scan.
class ScanNode : public BaseNode {
    Q_OBJECT

public:
    ScanNode();
    ScanNode(qint64 identify, const QString& title, const QImage& icon);
    ~ScanNode() override;

    int kind() const override { return ScanRecordKind::ScanNode; }
    bool isKindOf(int k) const override { return k == ScanRecordKind::ScanNode || BaseNode::isKindOf(k); }

    bool canScan() const { return m_canScan; }
    void setCanScan(bool v) { m_canScan = v; }
    // The screens' scan state; 0 when not scanned.
    qint64 status() const { return m_status; }
    void setStatus(qint64 v) { m_status = v; }
    quint64 selectedChildCount() const { return m_selectedChildCount; }
    void setSelectedChildCount(quint64 v) { m_selectedChildCount = v; }

    // Ready for a new scan: every figure back to 0. The children stay; the
    // totals are still summed from them.
    void reset();

private:
    std::atomic<bool> m_canScan { true };
    std::atomic<qint64> m_status { 0 };
    std::atomic<quint64> m_selectedChildCount { 0 };
};
