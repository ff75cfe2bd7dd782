#include "Marrowfield/BaseNode.h"

#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Marrowfield/DeletionCount.h"
#include "Marrowfield/FinderOrder.h"
#include "Platform/Dispatch.h"

#include <QSet>

#include <typeinfo>
#include <vector>

namespace {

// Guards every change to which node holds which, and every node's holders; taken
// before any node's own lock, and never while a record is let go.
std::mutex& structureLock()
{
    static std::mutex lock;
    return lock;
}

// The children of the nodes going on this thread, let go one at a time by the
// outermost of them: a deep chain goes without one nested call per level.
thread_local std::vector<std::shared_ptr<Base>>* t_lettingGo = nullptr;

void letGo(RefreshList& children)
{
    if (t_lettingGo) {
        for (auto& child : children)
            t_lettingGo->push_back(std::move(child));
        return;
    }
    std::vector<std::shared_ptr<Base>> pending;
    pending.reserve(size_t(children.size()));
    for (auto& child : children)
        pending.push_back(std::move(child));
    children.clear();
    t_lettingGo = &pending;
    while (!pending.empty()) {
        std::shared_ptr<Base> last = std::move(pending.back());
        pending.pop_back();
        last.reset();
    }
    t_lettingGo = nullptr;
}

// The record as a node, or null. A dynamic_cast costs hundreds of instructions
// in this deep family and a tree of a hundred thousand rows asks three times a
// row, so whether a class is a node is kept per exact class, on each thread for
// a few classes at a time; the cast itself is then a static one.
BaseNode* nodeOf(Base* record)
{
    if (!record)
        return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        bool node = false;
    };
    constexpr int kKnown = 8;
    thread_local Known known[kKnown];
    thread_local int next = 0;
    const std::type_info* type = &typeid(*record);
    for (const Known& k : known) {
        if (k.type == type)
            return k.node ? static_cast<BaseNode*>(record) : nullptr;
    }
    BaseNode* node = dynamic_cast<BaseNode*>(record);
    known[next] = Known { type, node != nullptr };
    next = (next + 1) % kKnown;
    return node;
}

const BaseNode* asNode(const std::shared_ptr<Base>& record) { return nodeOf(record.get()); }

} // namespace

BaseNode::BaseNode() = default;

BaseNode::BaseNode(qint64 identify)
    : BaseNode()
{
    setIdentify(identify);
}

BaseNode::~BaseNode()
{
    RefreshList children;
    {
        std::lock_guard structure(structureLock());
        children.swap(m_childs);
        for (const auto& child : std::as_const(children))
            noteHolding(child, -1);
    }
    letGo(children);
}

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
    // A shared copy: a list is copied only when one side changes it, and
    // outlines ask for the children once per child they show.
    std::lock_guard lock(m_lock);
    return m_childs;
}

void BaseNode::noteHolding(const std::shared_ptr<Base>& child, qsizetype times) const
{
    BaseNode* node = nodeOf(child.get());
    if (!node)
        return;
    const auto it = node->m_holders.find(this);
    if (it == node->m_holders.end()) {
        if (times > 0)
            node->m_holders.insert(this, times);
        return;
    }
    *it += times;
    if (*it <= 0)
        node->m_holders.erase(it);
}

bool BaseNode::liesWithin(const BaseNode* record) const
{
    // Two walks at once: up from this node through the nodes that hold it, and down
    // from the record through its children, the one that has cost less so far going
    // next. Either walk ending alone answers, so the check costs about twice the
    // smaller one: a node made above a deep chain looks at its own holders, a node
    // added below one at its own children.
    if (record == this)
        return true;
    {
        // A node with no children holds nothing but itself: the common case of a new leaf.
        std::lock_guard lock(record->m_lock);
        if (record->m_childs.isEmpty())
            return false;
    }
    QSet<const BaseNode*> seenUp { this };
    QSet<const BaseNode*> seenDown { record };
    std::vector<const BaseNode*> up { this };
    std::vector<const BaseNode*> down { record };
    qsizetype upCost = 0;
    qsizetype downCost = 0;
    while (!up.empty() && !down.empty()) {
        if (upCost <= downCost) {
            const BaseNode* at = up.back();
            up.pop_back();
            ++upCost;
            for (auto it = at->m_holders.cbegin(); it != at->m_holders.cend(); ++it) {
                ++upCost;
                const BaseNode* holder = it.key();
                if (holder == record)
                    return true;
                if (!seenUp.contains(holder)) {
                    seenUp.insert(holder);
                    up.push_back(holder);
                }
            }
        } else {
            const BaseNode* at = down.back();
            down.pop_back();
            ++downCost;
            std::lock_guard lock(at->m_lock);
            for (const auto& child : at->m_childs) {
                ++downCost;
                const BaseNode* node = asNode(child);
                if (node == this)
                    return true;
                if (node && !seenDown.contains(node)) {
                    seenDown.insert(node);
                    down.push_back(node);
                }
            }
        }
    }
    return false;
}

void BaseNode::setChilds(const RefreshList& childs)
{
    // Declared first, so that the children let go are let go after the locks.
    RefreshList own = ChildSums::withoutNulls(childs);
    std::lock_guard structure(structureLock());
    own.removeIf([this](const std::shared_ptr<Base>& child) {
        const BaseNode* node = asNode(child);
        return node && liesWithin(node);
    });
    for (const auto& child : std::as_const(m_childs))
        noteHolding(child, -1);
    for (const auto& child : std::as_const(own))
        noteHolding(child, 1);
    std::lock_guard lock(m_lock);
    m_childs.swap(own);
}

bool BaseNode::addChild(const std::shared_ptr<Base>& child)
{
    if (!child)
        return false;
    std::lock_guard structure(structureLock());
    if (const BaseNode* node = asNode(child); node && liesWithin(node))
        return false;
    noteHolding(child, 1);
    std::lock_guard lock(m_lock);
    m_childs.append(child);
    return true;
}

void BaseNode::removeChild(const std::shared_ptr<Base>& child)
{
    // The caller still holds the child, so none goes under the locks.
    std::lock_guard structure(structureLock());
    qsizetype removed = 0;
    {
        std::lock_guard lock(m_lock);
        removed = m_childs.removeAll(child);
    }
    noteHolding(child, -removed);
}

void BaseNode::removeChilds(const RefreshList& children)
{
    if (children.isEmpty())
        return;
    QSet<const Base*> gone;
    gone.reserve(children.size());
    for (const auto& child : children)
        gone.insert(child.get());
    // The caller's list still holds every child removed, so none goes under the locks.
    std::lock_guard structure(structureLock());
    std::lock_guard lock(m_lock);
    m_childs.removeIf([this, &gone](const std::shared_ptr<Base>& child) {
        if (!gone.contains(child.get()))
            return false;
        noteHolding(child, -1);
        return true;
    });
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
    // The old filter goes after the lock: what it holds may be the last of a node.
    FilterPre old = filter;
    {
        std::lock_guard lock(m_lock);
        if (m_filterPre == filter)
            return;
        m_filterPre.swap(old);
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
