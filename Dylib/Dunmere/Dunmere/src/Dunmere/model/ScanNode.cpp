/*
 * Builds category nodes and clears their figures between scans; reset() leaves identify, name and
 * icon alone, so the same node can be shown again.
 */
#include "Dunmere/model/ScanNode.h"

ScanNode::ScanNode() = default;

ScanNode::ScanNode(qint64 identify, const QString& title, const QImage& icon)
{
    setIdentify(identify);
    setName(title);
    setIcon(icon);
}

ScanNode::~ScanNode() = default;

void ScanNode::reset()
{
    setCanScan(true);
    setStatus(0);
    setTotalCount(0);
    setTotalSize(0);
    setSelectedSize(0);
    setSelectedCount(0);
    setSelectedChildCount(0);
    setDeletedCount(0);
    setDeletedSize(0);
    setRealDeletedCount(0);
    setRealDeletedSize(0);
}
