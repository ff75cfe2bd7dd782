#pragma once
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/ChildSums.h"

// The check arithmetic of the browser-data and recent-items nodes: like the
// tree model's, but over every child, whatever the node's filter hides.
namespace AllChildrenChecks {

inline void addUpSelectedCountAndSize(BaseNode& node) { ChildSums::storeSelected(node, node.childs()); }

// After the tree model's own step: the mark pushed to every child. A mixed
// mark sums through the node's own addUpSelectedCountAndSize, which for
// every node kind using these checks is the one above.
inline void setCheckState(BaseNode& node, CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    ChildSums::pushDownAndSelect(node, node.childs(), state, changeChildState, refreshNodes);
}

inline CheckState selfCheckState(BaseNode& node) { return ChildSums::storeDerived(node, node.childs()); }

} // namespace AllChildrenChecks
