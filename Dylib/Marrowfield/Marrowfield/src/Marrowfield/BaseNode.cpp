#include "Marrowfield/BaseNode.h"

#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Marrowfield/DeletionCount.h"
#include "Marrowfield/FinderOrder.h"
#include "Platform/Dispatch.h"

#include <QSet>

#include <vector>

BaseNode::BaseNode() = default;

BaseNode::BaseNode(qint64 identify)
    : BaseNode()
{
    setIdentify(identify);
}

BaseNode::~BaseNode() = default;

DataChangeDelegate* BaseNode::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.get();
}

void BaseNode::setDelegate(DataChangeDelegate* delegate)
{
    std::lock_guard lock(m_lock);
    m_delegate.set(delegate);
}

void BaseNode::notifyDelegateNow()
{
    DataChangeDelegate* d = delegate();
    if (!d)
        return;
    if (auto me = self<BaseNode>())
        d->dataChanged(me);
}

void BaseNode::setLoaded(bool v)
{
    if (m_loaded.exchange(v) == v)
        return;
    if (v)
        m_loading = false;
    if (auto p = parent())
        p->notifyLoadedChanged(v);
    notifyDelegateNow();
}

void BaseNode::notifyLoadedChanged(bool)
{
    const RefreshList all = childs();
    if (all.isEmpty())
        return;
    int nodes = 0;
    int loadedNodes = 0;
    for (const auto& child : all) {
        if (!child || !child->isKindOf(RecordKind::BaseNode))
            continue;
        ++nodes;
        if (static_cast<const BaseNode*>(child.get())->loaded())
            ++loadedNodes;
    }
    setLoaded(nodes == loadedNodes);
}

void BaseNode::setBadgeCount(quint64 v)
{
    if (m_badgeCount.exchange(v) != v)
        notifyDelegateNow();
}

void BaseNode::setBadgeSize(quint64 v)
{
    if (m_badgeSize.exchange(v) != v)
        notifyDelegateNow();
}

// The node's list never shares its storage with a list another thread holds:
// Qt's implicit sharing decides by a relaxed count whether it may edit in place.
RefreshList BaseNode::childs() const
{
    std::lock_guard lock(m_lock);
    return RefreshList(m_childs.cbegin(), m_childs.cend());
}

bool BaseNode::liesWithin(const std::shared_ptr<Base>& record) const
{
    // Down from the record without recursion; a node met twice is walked once.
    QSet<const Base*> seen;
    std::vector<std::shared_ptr<Base>> pending { record };
    while (!pending.empty()) {
        const std::shared_ptr<Base> at = std::move(pending.back());
        pending.pop_back();
        if (at.get() == this)
            return true;
        const auto* node = dynamic_cast<const BaseNode*>(at.get());
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        for (const auto& child : node->childs()) {
            if (child)
                pending.push_back(child);
        }
    }
    return false;
}

void BaseNode::setChilds(const RefreshList& childs)
{
    RefreshList own = ChildSums::withoutNulls(childs);
    own.removeIf([this](const std::shared_ptr<Base>& child) { return liesWithin(child); });
    std::lock_guard lock(m_lock);
    m_childs.swap(own);
}

bool BaseNode::addChild(const std::shared_ptr<Base>& child)
{
    if (!child || liesWithin(child))
        return false;
    std::lock_guard lock(m_lock);
    m_childs.append(child);
    return true;
}

void BaseNode::removeChild(const std::shared_ptr<Base>& child)
{
    std::lock_guard lock(m_lock);
    m_childs.removeAll(child);
}

void BaseNode::removeChilds(const RefreshList& children)
{
    if (children.isEmpty())
        return;
    QSet<const Base*> gone;
    gone.reserve(children.size());
    for (const auto& child : children)
        gone.insert(child.get());
    std::lock_guard lock(m_lock);
    m_childs.removeIf([&gone](const std::shared_ptr<Base>& child) { return gone.contains(child.get()); });
}

RefreshList BaseNode::visibleChilds() const
{
    RefreshList all = childs();
    const FilterPre filter = filterPre();
    if (!filter || !*filter)
        return all;
    RefreshList visible;
    visible.reserve(all.size());
    for (const auto& child : std::as_const(all)) {
        if ((*filter)(*child))
            visible.append(child);
    }
    return visible;
}

FilterPre BaseNode::filterPre() const
{
    std::lock_guard lock(m_lock);
    return m_filterPre;
}

void BaseNode::setFilterPre(const FilterPre& filter)
{
    {
        std::lock_guard lock(m_lock);
        if (m_filterPre == filter)
            return;
        m_filterPre = filter;
    }
    setCheckState(selfCheckState());
}

void BaseNode::sort(const QString& keyPath, bool isAscending)
{
    // The keys are read without the lock; the result is kept only when no one
    // changed the children meanwhile, else the sort runs again.
    for (;;) {
        const RefreshList before = childs();
        if (before.isEmpty())
            return;
        RefreshList sorted = finderSorted(
            before,
            [&](const std::shared_ptr<Base>& child) {
                return child ? child->valueForKeyPath(keyPath).toString() : QString();
            },
            isAscending);
        std::lock_guard lock(m_lock);
        if (m_childs == before) {
            m_childs.swap(sorted);
            return;
        }
    }
}

QObject* BaseNode::expandButton() const
{
    std::lock_guard lock(m_lock);
    return m_expandButton.data();
}

void BaseNode::setExpandButton(QObject* button)
{
    std::lock_guard lock(m_lock);
    m_expandButton = button;
}

MaterialProgress* BaseNode::loadView() const { return m_rowViews.loadView(); }

BadgeSuperView* BaseNode::countView() const { return m_rowViews.countView(); }

void BaseNode::releaseRowViews() { m_rowViews.release(); }

void BaseNode::setCheckState(CheckState state)
{
    if (m_checkState.exchange(state) == state)
        return;
    bindCheckButton(state);
    if (!delegate())
        return;
    auto me = self<BaseNode>();
    if (!me)
        return;
    // The delegate is asked again on the main thread: it may have gone meanwhile.
    Platform::Dispatch::main([me] {
        if (DataChangeDelegate* d = me->delegate())
            d->dataChanged(me);
    });
}

quint64 BaseNode::totalSize()
{
    const quint64 sum = ChildSums::sum(visibleChilds(), &Base::totalSize);
    m_totalSize = sum;
    return sum;
}

quint64 BaseNode::totalCount()
{
    const quint64 sum = ChildSums::sum(visibleChilds(), &Base::totalCount);
    m_totalCount = sum;
    return sum;
}

quint64 BaseNode::selectedSize()
{
    const quint64 sum = ChildSums::sum(visibleChilds(), &Base::selectedSize);
    m_selectedSize = sum;
    return sum;
}

quint64 BaseNode::selectedCount()
{
    const quint64 sum = ChildSums::sum(visibleChilds(), &Base::selectedCount);
    m_selectedCount = sum;
    return sum;
}

void BaseNode::addUpSelectedCountAndSize() { ChildSums::storeSelected(*this, visibleChilds()); }

void BaseNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseEntity::setCheckState(state, changeChildState, refreshNodes);
    if (!changeChildState)
        return;
    if (childs().isEmpty()) {
        setSelectedCount(0);
        setSelectedSize(0);
        return;
    }
    ChildSums::pushDown(visibleChilds(), state, changeChildState, refreshNodes);
    ChildSums::selectFromState(*this, state);
}

void BaseNode::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void BaseNode::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    if (state == CheckState::Mixed && !childs().isEmpty())
        setCheckState(selfCheckState());
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (ChildSums::passUp(*this, parent(), list))
        return;
    DataChangeDelegate* d = delegate();
    if (!d)
        return;
    if (auto me = self())
        list->append(me);
    d->dataChanged(*list);
}

CheckState BaseNode::selfCheckState() { return ChildSums::storeDerived(*this, visibleChilds()); }

void BaseNode::increaseDeletedCount(const QVariant& count, const QVariant& size)
{
    DeletionCount::increase(parent().get(), "increaseDeletedCount", count, size, m_deletedCount, m_deletedSize);
}

void BaseNode::increaseRealDeletedCount(const QVariant& count, const QVariant& size)
{
    DeletionCount::increase(
        parent().get(), "increaseRealDeletedCount", count, size, m_realDeletedCount, m_realDeletedSize);
}
