#pragma once
#include "Marrowfield/ItemBase.h"

// The check-mark behaviour shared by the leaf rows of the scan records: a row
// counts at least one item and its own size, and hands a change up.
namespace LeafRecord {

inline quint64 totalCount(ItemBase& item)
{
    if (const quint64 stored = item.ItemBase::totalCount())
        return stored;
    item.setTotalCount(1);
    return 1;
}

// A size of 0 is not stored, so it is read again next time.
inline quint64 totalSize(ItemBase& item, quint64 size)
{
    if (const quint64 stored = item.ItemBase::totalSize())
        return stored;
    item.setTotalSize(size);
    return size;
}

// The selected figures after the state changed: the totals when checked, else 0.
inline void followState(ItemBase& item, CheckState state)
{
    item.setSelectedSize(state == CheckState::On ? item.totalSize() : 0);
    item.setSelectedCount(state == CheckState::On ? item.totalCount() : 0);
}

// Adds the row to the list and lets the parent derive its state again.
inline void notifyParent(ItemBase& item, RefreshList* refreshNodes)
{
    const std::shared_ptr<Base> holder = item.parent();
    if (!holder)
        return;
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = item.self())
        list->append(me);
    holder->notifyCheckStateChanged(CheckState::Mixed, list);
}

} // namespace LeafRecord
