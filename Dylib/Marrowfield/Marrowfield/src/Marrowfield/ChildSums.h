#pragma once
#include "Marrowfield/Base.h"

// The tree arithmetic every node kind shares, over any list of shared
// children (nodes, items, entries): sums, the mark derived from the children,
// the mark pushed down to them, and the rows to refresh.
namespace ChildSums {

// A list of children without the null ones, with storage of its own, so a
// node can swap it in under its lock.
template <class List> List withoutNulls(const List& childs)
{
    List own;
    own.reserve(childs.size());
    for (const auto& child : childs) {
        if (child)
            own.append(child);
    }
    return own;
}

// One counter summed over the children.
template <class List> quint64 sum(const List& kids, quint64 (Base::*get)())
{
    quint64 total = 0;
    for (const auto& child : kids)
        total += ((*child).*get)();
    return total;
}

// A ticked node selects its children's totals; otherwise each child adds up
// its own selection first and the node sums those.
template <class List> void addUpSelected(const List& kids, bool whole, quint64& size, quint64& count)
{
    if (!whole) {
        for (const auto& child : kids)
            child->addUpSelectedCountAndSize();
    }
    size = sum(kids, whole ? &Base::totalSize : &Base::selectedSize);
    count = sum(kids, whole ? &Base::totalCount : &Base::selectedCount);
}

// The mark the children call for: On when all are ticked, Off when none is,
// Mixed otherwise; their selected sums are handed back too.
template <class List> CheckState derivedState(const List& kids, quint64& count, quint64& size)
{
    count = sum(kids, &Base::selectedCount);
    size = sum(kids, &Base::selectedSize);
    qsizetype checked = 0;
    bool mixed = false;
    for (const auto& child : kids) {
        const CheckState state = child->checkState();
        if (state == CheckState::Mixed)
            mixed = true;
        else if (state == CheckState::On)
            ++checked;
    }
    if (mixed)
        return CheckState::Mixed;
    if (checked == kids.size())
        return CheckState::On;
    return checked > 0 ? CheckState::Mixed : CheckState::Off;
}

// Hands the mark to every child, collecting the rows to refresh.
template <class List>
void pushDown(const List& kids, CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    for (const auto& child : kids) {
        child->setCheckState(state, changeChildState, refreshNodes);
        child->checkRefreshNodes(refreshNodes);
    }
}

// The node's selection after its mark changed: nothing, its totals, or the
// children's sums for a mixed mark.
template <class Node> void selectFromState(Node& node, CheckState state)
{
    if (state == CheckState::Off) {
        node.setSelectedCount(0);
        node.setSelectedSize(0);
    } else if (state == CheckState::On) {
        node.setSelectedCount(node.totalCount());
        node.setSelectedSize(node.totalSize());
    } else {
        node.addUpSelectedCountAndSize();
    }
}

// Node-level steps over a list the node has already copied (under its own
// lock where it keeps one), so each kind only says which children count.

// Stores the children's summed selection on the node.
template <class Node, class List> void storeSelected(Node& node, const List& kids)
{
    quint64 size = 0;
    quint64 count = 0;
    addUpSelected(kids, node.checkState() == CheckState::On, size, count);
    node.setSelectedSize(size);
    node.setSelectedCount(count);
}

// Stores the children's selected sums on the node and returns the mark they
// call for.
template <class Node, class List> CheckState storeDerived(Node& node, const List& kids)
{
    quint64 count = 0;
    quint64 size = 0;
    const CheckState state = derivedState(kids, count, size);
    node.setSelectedCount(count);
    node.setSelectedSize(size);
    return state;
}

// After the node took its mark: pushes it to the children and selects from
// it; nothing when the children keep theirs or there are none.
template <class Node, class List>
void pushDownAndSelect(Node& node, const List& kids, CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    if (!changeChildState || kids.isEmpty())
        return;
    pushDown(kids, state, changeChildState, refreshNodes);
    selectFromState(node, state);
}

// A node that counts anything is a row to refresh.
inline void appendIfCounted(Base& node, RefreshList* refreshNodes)
{
    if (!refreshNodes || node.totalCount() == 0)
        return;
    if (auto me = node.self())
        refreshNodes->append(me);
}

// Appends the node to the list and tells its holder Mixed; false when there is
// no holder, and then nothing is appended.
inline bool passUp(Base& node, const std::shared_ptr<Base>& holder, RefreshList* list)
{
    if (!holder)
        return false;
    if (auto me = node.self())
        list->append(me);
    holder->notifyCheckStateChanged(CheckState::Mixed, list);
    return true;
}

} // namespace ChildSums
