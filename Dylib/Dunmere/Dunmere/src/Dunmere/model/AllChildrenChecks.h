#pragma once
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/ChildSums.h"

// The check arithmetic of the browser-data and recent-items nodes: like the
// tree model's, but over every child, whatever the node's filter hides.
namespace AllChildrenChecks {

inline void addUpSelectedCountAndSize(BaseNode& node)
{
    quint64 size = 0;
    quint64 count = 0;
    ChildSums::addUpSelected(node.childs(), node.checkState() == 1, size, count);
    node.setSelectedSize(size);
    node.setSelectedCount(count);
}

// After the tree model's own step: the mark pushed to every child.
inline void setCheckState(BaseNode& node, qint64 state, bool changeChildState, RefreshList* refreshNodes)
{
    const RefreshList kids = node.childs();
    if (!changeChildState || kids.isEmpty())
        return;
    ChildSums::pushDown(kids, state, changeChildState, refreshNodes);
    if (state == 0) {
        node.setSelectedCount(0);
        node.setSelectedSize(0);
    } else if (state == 1) {
        node.setSelectedCount(node.totalCount());
        node.setSelectedSize(node.totalSize());
    } else {
        addUpSelectedCountAndSize(node);
    }
}

inline qint64 selfCheckState(BaseNode& node)
{
    quint64 count = 0;
    quint64 size = 0;
    const qint64 state = ChildSums::derivedState(node.childs(), count, size);
    node.setSelectedCount(count);
    node.setSelectedSize(size);
    return state;
}

} // namespace AllChildrenChecks
