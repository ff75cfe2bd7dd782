/*
 * Presents an application's development junk as one tickable group without holding the rows
 * itself: they are read from the AppEntity's developmentJunkArray when needed, so an unset
 * application or array behaves like an empty group. Totals are summed from those rows on request.
 * Ticks go down through the three-argument setCheckState; a Mixed notice coming up makes the group
 * derive its state from its rows before the parent is told.
 */
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/language/LanguageRowRule.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/FinderOrder.h"

DevJunkAppInfo::DevJunkAppInfo() { m_checkState = CheckState::On; }

DevJunkAppInfo::~DevJunkAppInfo() = default;

std::shared_ptr<AppEntity> DevJunkAppInfo::appEntity() const { return Locked::read(m_fieldLock, m_appEntity); }

void DevJunkAppInfo::setAppEntity(const std::shared_ptr<AppEntity>& v) { Locked::write(m_fieldLock, m_appEntity, v); }

QList<std::shared_ptr<ItemBase>> DevJunkAppInfo::childs() const
{
    const auto app = appEntity();
    const SharedItemList list = app ? app->developmentJunkArray() : nullptr;
    return list ? ChildSums::withoutNulls(*list) : QList<std::shared_ptr<ItemBase>>();
}

// Reorders the application's own list in place, so other holders of that list see the new order
// too. A null row is compared as an empty string.
void DevJunkAppInfo::sort(const QString& keyPath, bool isAscending)
{
    const auto app = appEntity();
    const SharedItemList list = app ? app->developmentJunkArray() : nullptr;
    if (!list || list->isEmpty())
        return;
    *list = finderSorted(
        *list,
        [&](const std::shared_ptr<ItemBase>& r) { return r ? r->valueForKeyPath(keyPath).toString() : QString(); },
        isAscending);
}

quint64 DevJunkAppInfo::totalSize() { return m_totalSize = ChildSums::sum(childs(), &Base::totalSize); }

quint64 DevJunkAppInfo::totalCount() { return m_totalCount = ChildSums::sum(childs(), &Base::totalCount); }

quint64 DevJunkAppInfo::selectedSize() { return ChildSums::sum(childs(), &Base::selectedSize); }

quint64 DevJunkAppInfo::selectedCount() { return ChildSums::sum(childs(), &Base::selectedCount); }

void DevJunkAppInfo::addUpSelectedCountAndSize()
{
    quint64 size = 0, count = 0;
    ChildSums::addUpSelected(childs(), checkState() == CheckState::On, size, count);
    m_selectedSize = size;
    m_selectedCount = count;
}

// Changes the group alone, not its rows. On selects the full totals and Off selects zero, while
// Mixed has to add up what the rows have ticked.
void DevJunkAppInfo::setCheckState(CheckState state)
{
    ItemBase::setCheckState(state);
    if (state == CheckState::Mixed) {
        addUpSelectedCountAndSize();
        return;
    }
    m_selectedSize = state == CheckState::On ? totalSize() : 0;
    m_selectedCount = state == CheckState::On ? totalCount() : 0;
}

void DevJunkAppInfo::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    const auto kids = childs();
    // The rows are ticked before the group, because a Mixed group sums their selection in the call
    // that follows.
    for (const auto& child : kids)
        child->setCheckState(state, changeChildState, refreshNodes);
    setCheckState(state);
    if (kids.isEmpty()) {
        m_selectedSize = 0;
        m_selectedCount = 0;
    }
}

void DevJunkAppInfo::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void DevJunkAppInfo::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    // The one-argument setCheckState is used so that the derived state is not pushed back down:
    // with one of three rows ticked, the other two must stay unticked.
    if (state == CheckState::Mixed && !childs().isEmpty()) {
        const CheckState derived = selfCheckState();
        if (derived != checkState())
            setCheckState(derived);
    }
    LanguageRowRule::notifyParent(*this, parent(), refreshNodes);
}

// Derives the state from the rows and, as a side effect, refreshes the stored selected count and
// size. An empty group is Off and leaves those two as they were.
CheckState DevJunkAppInfo::selfCheckState()
{
    const auto kids = childs();
    if (kids.isEmpty())
        return CheckState::Off;
    quint64 count = 0, size = 0;
    const CheckState state = ChildSums::derivedState(kids, count, size);
    m_selectedCount = count;
    m_selectedSize = size;
    return state;
}
