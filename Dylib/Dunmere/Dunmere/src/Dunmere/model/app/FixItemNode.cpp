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
    const ItemNodeList kids = childs();
    const quint64 sum = kids.isEmpty() ? 1 : ChildSums::sum(kids, &Base::totalCount);
    m_totalCount = sum;
    return sum;
}

quint64 FixItemNode::selectedSize()
{
    const ItemNodeList kids = childs();
    const quint64 sum
        = kids.isEmpty() ? (checkState() == 1 ? totalSize() : 0) : ChildSums::sum(kids, &Base::selectedSize);
    m_selectedSize = sum;
    return sum;
}

quint64 FixItemNode::selectedCount()
{
    const ItemNodeList kids = childs();
    const quint64 sum
        = kids.isEmpty() ? (checkState() == 1 ? totalCount() : 0) : ChildSums::sum(kids, &Base::selectedCount);
    m_selectedCount = sum;
    return sum;
}

void FixItemNode::leafSelection(qint64 state)
{
    m_selectedSize = state == 1 ? totalSize() : 0;
    m_selectedCount = state == 1 ? totalCount() : 0;
}

void FixItemNode::addUpSelectedCountAndSize()
{
    if (hasChilds())
        ItemNode::addUpSelectedCountAndSize();
    else
        leafSelection(checkState());
}

void FixItemNode::setCheckState(qint64 state)
{
    if (hasChilds()) {
        ItemNode::setCheckState(state);
        return;
    }
    ItemBase::setCheckState(state);
    leafSelection(state);
}

// The children are pushed once; the refresh list gets each of them once.
void FixItemNode::setCheckState(qint64 state, bool changeChildState, RefreshList* refreshNodes)
{
    Base::setCheckState(state, changeChildState, refreshNodes);
    const ItemNodeList kids = childs();
    if (kids.isEmpty()) {
        leafSelection(state);
        return;
    }
    const qint64 own = checkState();
    ChildSums::pushDown(kids, own, changeChildState, refreshNodes);
    selectionFromState(own);
}

void FixItemNode::notifyCheckStateChanged(qint64 state, RefreshList* refreshNodes)
{
    if (!hasChilds()) {
        const qint64 wanted = state == -1 ? 1 : state;
        if (wanted != checkState())
            setCheckState(wanted);
    } else if (state == -1) {
        const qint64 derived = selfCheckState();
        if (derived != checkState())
            setCheckState(derived);
    }
    if (notifyParent(refreshNodes))
        return;
    auto* d = dynamic_cast<DataChangeDelegate*>(delegate());
    if (!d)
        return;
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = self())
        list->append(me);
    d->dataChanged(*list);
}

qint64 FixItemNode::selfCheckState() { return hasChilds() ? ItemNode::selfCheckState() : checkState(); }
