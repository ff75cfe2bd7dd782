/*
 * Keeps the size, count and tick figures of a tree node whose leaves have no items below them. A
 * node without children answers from its own check state, while one with children sums theirs or
 * hands over to ItemNode. The four figures are worked out on each call and stored in their members
 * on the way. Ticks go down through setCheckState and up through notifyCheckStateChanged, which
 * turns to the delegate once no parent takes the notice.
 */
#include "Dunmere/model/app/FixItemNode.h"

#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"

FixItemNode::FixItemNode() = default;

FixItemNode::~FixItemNode() = default;

quint64 FixItemNode::totalSize()
{
    const quint64 sum = ChildSums::sum(childs(), &Base::totalSize);
    m_totalSize = sum;
    return sum;
}

quint64 FixItemNode::totalCount()
{
    // A childless node counts as 1, so a parent of three leaves totals 3.
    const ItemNodeList kids = childs();
    const quint64 sum = kids.isEmpty() ? 1 : ChildSums::sum(kids, &Base::totalCount);
    m_totalCount = sum;
    return sum;
}

quint64 FixItemNode::selectedSize()
{
    const ItemNodeList kids = childs();
    const quint64 sum = kids.isEmpty() ? (checkState() == CheckState::On ? totalSize() : 0)
                                       : ChildSums::sum(kids, &Base::selectedSize);
    m_selectedSize = sum;
    return sum;
}

quint64 FixItemNode::selectedCount()
{
    const ItemNodeList kids = childs();
    const quint64 sum = kids.isEmpty() ? (checkState() == CheckState::On ? totalCount() : 0)
                                       : ChildSums::sum(kids, &Base::selectedCount);
    m_selectedCount = sum;
    return sum;
}

void FixItemNode::leafSelection(CheckState state)
{
    m_selectedSize = state == CheckState::On ? totalSize() : 0;
    m_selectedCount = state == CheckState::On ? totalCount() : 0;
}

void FixItemNode::addUpSelectedCountAndSize()
{
    if (hasChilds())
        ItemNode::addUpSelectedCountAndSize();
    else
        leafSelection(checkState());
}

void FixItemNode::setCheckState(CheckState state)
{
    if (hasChilds()) {
        ItemNode::setCheckState(state);
        return;
    }
    // A leaf goes straight to ItemBase and then sets its own selected figures, as there are no
    // children to add up.
    ItemBase::setCheckState(state);
    leafSelection(state);
}

// The children are pushed once; the refresh list gets each of them once.
void FixItemNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    Base::setCheckState(state, changeChildState, refreshNodes);
    const ItemNodeList kids = childs();
    if (kids.isEmpty()) {
        leafSelection(state);
        return;
    }
    // The state is read back rather than taken from the argument, so the children get what this
    // node really holds.
    const CheckState own = checkState();
    ChildSums::pushDown(kids, own, changeChildState, refreshNodes);
    selectionFromState(own);
}

void FixItemNode::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    if (!hasChilds()) {
        // A leaf cannot be partly ticked, so Mixed becomes On; a state it already has is not set
        // again.
        const CheckState wanted = state == CheckState::Mixed ? CheckState::On : state;
        if (wanted != checkState())
            setCheckState(wanted);
    } else if (state == CheckState::Mixed) {
        const CheckState derived = selfCheckState();
        if (derived != checkState())
            setCheckState(derived);
    }
    if (notifyParent(refreshNodes))
        return;
    auto* d = dynamic_cast<DataChangeDelegate*>(delegate());
    if (!d)
        return;
    // Without a list from the caller, a local one carries this node to the delegate.
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = self())
        list->append(me);
    d->dataChanged(*list);
}

CheckState FixItemNode::selfCheckState() { return hasChilds() ? ItemNode::selfCheckState() : checkState(); }
