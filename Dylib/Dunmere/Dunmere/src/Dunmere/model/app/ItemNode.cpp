/*
 * Keeps a node of an outline tree in step with its children, its bound item and its parent. Ticks
 * travel down: the three-argument setCheckState hands the state to the children, and a node
 * without children passes it to its bound item. Changes travel up through notifyCheckStateChanged,
 * which settles this node's state and then tells the parent. Figures are worked out from a copy of
 * the child list, so m_lock is free again before another record is called.
 */
#include "Dunmere/model/app/ItemNode.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/ItemType.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/TextCall.h"

ItemNode::ItemNode() = default;

ItemNode::~ItemNode() = default;

QObject* ItemNode::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.data();
}

void ItemNode::setDelegate(QObject* v) { Locked::write(m_lock, m_delegate, v); }

QString ItemNode::nodeName() const { return Locked::read(m_lock, m_nodeName); }

void ItemNode::setNodeName(const QString& v) { Locked::write(m_lock, m_nodeName, v); }

QImage ItemNode::nodeIcon() const { return Locked::read(m_lock, m_nodeIcon); }

void ItemNode::setNodeIcon(const QImage& v) { Locked::write(m_lock, m_nodeIcon, v); }

// The list never shares its storage with one another thread holds.
ItemNodeList ItemNode::childs() const
{
    std::lock_guard lock(m_lock);
    return ItemNodeList(m_childs.cbegin(), m_childs.cend());
}

void ItemNode::setChilds(const ItemNodeList& childs)
{
    // Declared before the lock, this list is destroyed after it. Following the swap it holds the
    // old children, so they are released with m_lock already free. The children's parent is not
    // set here, and notifyParent depends on it.
    ItemNodeList own = ChildSums::withoutNulls(childs);
    std::lock_guard lock(m_lock);
    m_childs.swap(own);
}

void ItemNode::addChild(const std::shared_ptr<ItemNode>& child)
{
    if (!child)
        return;
    std::lock_guard lock(m_lock);
    m_childs.append(child);
}

void ItemNode::removeChild(const std::shared_ptr<ItemNode>& child)
{
    std::lock_guard lock(m_lock);
    // Matches by pointer and takes out every occurrence, since addChild does not check for
    // duplicates.
    m_childs.removeAll(child);
}

bool ItemNode::hasChilds() const
{
    std::lock_guard lock(m_lock);
    return !m_childs.isEmpty();
}

std::shared_ptr<Base> ItemNode::bindingItem() const
{
    std::lock_guard lock(m_lock);
    // setBindingItem fills one of the two references and clears the other. The weak one gives null
    // once the record is gone.
    return m_bindingItem ? m_bindingItem : m_bindingRecord.lock();
}

void ItemNode::setBindingItem(const std::shared_ptr<Base>& item)
{
    // The parent is asked for before m_lock is taken.
    const bool isParent = item && item == parent();
    std::lock_guard lock(m_lock);
    m_bindingItem = isParent ? nullptr : item;
    m_bindingRecord = isParent ? item : nullptr;
}

void ItemNode::setParent(const std::shared_ptr<Base>& parent)
{
    ItemBase::setParent(parent);
    std::lock_guard lock(m_lock);
    // Covers a node bound before it got its parent: the owning reference turns into a weak one, so
    // either order of the two calls avoids an ownership cycle.
    if (parent && m_bindingItem == parent) {
        m_bindingRecord = m_bindingItem;
        m_bindingItem = nullptr;
    }
}

std::shared_ptr<ItemBase> ItemNode::boundItemBase() const
{
    std::shared_ptr<Base> bound = bindingItem();
    // Handing out the parent here would make its sum ask this node, which would ask the parent
    // again without end. The kind test is what makes the static cast valid.
    if (!bound || !bound->isKindOf(RecordKind::ItemBase) || bound == parent())
        return nullptr;
    return std::static_pointer_cast<ItemBase>(bound);
}

std::shared_ptr<ItemBase> ItemNode::boundAppItem() const
{
    std::shared_ptr<ItemBase> item = boundItemBase();
    return item && item->isKindOf(ItemNodeKind::AppItem) ? item : nullptr;
}

// A row's figures are its children's sums, else its bound item's, else 0.
static quint64 figure(const ItemNodeList& kids, const std::shared_ptr<ItemBase>& bound, quint64 (Base::*get)())
{
    // The call through the member pointer is still virtual. Children of 300 and 200 give 500; a
    // childless row bound to an item of 120 gives 120.
    if (kids.isEmpty())
        return bound ? ((*bound).*get)() : 0;
    return ChildSums::sum(kids, get);
}

quint64 ItemNode::totalSize()
{
    const ItemNodeList kids = childs();
    // The same copy of the list decides whether the bound item is needed and is then summed, so a
    // change by another thread can't mix the two cases.
    m_totalSize = figure(kids, kids.isEmpty() ? boundItemBase() : nullptr, &Base::totalSize);
    return m_totalSize;
}

quint64 ItemNode::totalCount()
{
    const ItemNodeList kids = childs();
    m_totalCount = figure(kids, kids.isEmpty() ? boundItemBase() : nullptr, &Base::totalCount);
    return m_totalCount;
}

quint64 ItemNode::selectedSize()
{
    const ItemNodeList kids = childs();
    m_selectedSize = figure(kids, kids.isEmpty() ? boundItemBase() : nullptr, &Base::selectedSize);
    return m_selectedSize;
}

quint64 ItemNode::selectedCount()
{
    const ItemNodeList kids = childs();
    m_selectedCount = figure(kids, kids.isEmpty() ? boundItemBase() : nullptr, &Base::selectedCount);
    return m_selectedCount;
}

void ItemNode::addUpSelectedCountAndSize()
{
    const ItemNodeList kids = childs();
    if (kids.isEmpty()) {
        // Narrower than selectedSize(): only an application item counts here, and a row bound to
        // any other record gets 0.
        const std::shared_ptr<ItemBase> item = boundAppItem();
        m_selectedSize = item ? item->selectedSize() : 0;
        m_selectedCount = item ? item->selectedCount() : 0;
        return;
    }
    quint64 size = 0;
    quint64 count = 0;
    ChildSums::addUpSelected(kids, checkState() == CheckState::On, size, count);
    m_selectedSize = size;
    m_selectedCount = count;
}

void ItemNode::selectionFromState(CheckState state) { ChildSums::selectFromState(*this, state); }

void ItemNode::pushStateToBoundItem(CheckState state)
{
    std::shared_ptr<Base> bound = bindingItem();
    // A category bound to its own record does not tick the record from below.
    if (!bound || bound == parent())
        return;
    bound->setCheckState(state);
    if (!bound->isKindOf(RecordKind::ItemBase))
        return;
    auto* item = static_cast<ItemBase*>(bound.get());
    // Only On selects anything. For an item with 3 files and 900 bytes On gives 3 and 900, while
    // Off and Mixed both give 0. The figures are set after the state, so they stand whatever
    // setCheckState did to them.
    item->setSelectedCount(state == CheckState::On ? item->totalCount() : 0);
    item->setSelectedSize(state == CheckState::On ? item->totalSize() : 0);
}

void ItemNode::setCheckState(CheckState state)
{
    ItemBase::setCheckState(state);
    // This form leaves the children's own ticks alone; the three-argument form is the one that
    // passes the state down.
    if (hasChilds())
        selectionFromState(state);
    else
        pushStateToBoundItem(state);
}

void ItemNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    Base::setCheckState(state, changeChildState, refreshNodes);
    const ItemNodeList kids = childs();
    // The state is read back after the base call, so the children and the bound item get what the
    // node really holds.
    const CheckState own = checkState();
    if (kids.isEmpty()) {
        pushStateToBoundItem(own);
        return;
    }
    // The rows follow whatever the flag says.
    ChildSums::pushDown(kids, own, changeChildState, refreshNodes);
    // Runs after the children have changed, because the node's selection may be their sum.
    selectionFromState(own);
}

void ItemNode::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

bool ItemNode::notifyParent(RefreshList* refreshNodes)
{
    // Stands in when the caller passes no list, and is dropped on return.
    RefreshList own;
    return ChildSums::passUp(*this, parent(), refreshNodes ? refreshNodes : &own);
}

void ItemNode::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    if (hasChilds()) {
        // Mixed is treated as a request to work the state out from the children. On and Off leave
        // the node's state as it is.
        if (state == CheckState::Mixed) {
            const CheckState derived = selfCheckState();
            if (derived != checkState())
                setCheckState(derived);
        }
        // A ticked executables category ticks the application's leftovers too.
        if (kind() == ItemNodeKind::AppItemNode
            && static_cast<AppItemNode*>(this)->nodeType() == typeNumber(ItemType::Executables)
            && checkState() == CheckState::On) {
            const std::shared_ptr<Base> holder = parent();
            // The parent is asked whether it has the method first, as not every holder needs to
            // offer it.
            if (holder && TextCall::answers(holder.get(), "checkAppDocItems", 0))
                TextCall::send(holder.get(), "checkAppDocItems");
        }
    } else if (boundAppItem()) {
        // The row takes the item's state too, so its category derives from
        // what is really ticked.
        const CheckState wanted = state == CheckState::Mixed ? CheckState::On : state;
        if (wanted != checkState())
            setCheckState(wanted);
    }
    // Reached whether or not this node changed, so the levels above are told in each case.
    notifyParent(refreshNodes);
}

CheckState ItemNode::selfCheckState()
{
    const ItemNodeList kids = childs();
    if (kids.isEmpty()) {
        const std::shared_ptr<ItemBase> item = boundAppItem();
        // Without children the stored selection figures are left untouched; only the path below
        // updates them.
        return item ? item->checkState() : CheckState::Off;
    }
    quint64 count = 0;
    quint64 size = 0;
    const CheckState state = ChildSums::derivedState(kids, count, size);
    // Asking for the state also stores the selected count and size found on the way. The check
    // state itself is only returned, and the caller must set it.
    setSelectedCount(count);
    setSelectedSize(size);
    return state;
}
