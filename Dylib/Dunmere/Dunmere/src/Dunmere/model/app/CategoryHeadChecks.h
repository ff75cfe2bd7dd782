#pragma once
#include "Dunmere/model/app/AppEntity.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"

// The check arithmetic of a record at the top of its own category tree (an
// application under uninstall or reset, the iTunes record), over the category
// nodes the record has copied: its totals are theirs, and a change below goes
// up to its holder or, at the top, to the screens' receiver.
namespace CategoryHeadChecks {

template <class Record, class List> quint64 storeTotalSize(Record& record, const List& nodes)
{
    const quint64 sum = ChildSums::sum(nodes, &Base::totalSize);
    record.setTotalSize(sum);
    return sum;
}

template <class Record, class List> quint64 storeTotalCount(Record& record, const List& nodes)
{
    const quint64 sum = ChildSums::sum(nodes, &Base::totalCount);
    record.setTotalCount(sum);
    return sum;
}

template <class Record, class List>
void setCheckState(
    Record& record, const List& nodes, CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    record.AppEntity::setCheckState(state);
    ChildSums::pushDownAndSelect(record, nodes, state, changeChildState, refreshNodes);
}

// A mixed notice makes the record take the mark its categories call for; the
// receiver is asked for only at the top of the tree.
template <class Record, class List, class ReceiverOf>
void notifyCheckStateChanged(
    Record& record, const List& nodes, CheckState state, RefreshList* refreshNodes, const ReceiverOf& receiverOf)
{
    if (!nodes.isEmpty() && state == CheckState::Mixed) {
        const CheckState derived = record.selfCheckState();
        if (derived != record.checkState())
            record.AppEntity::setCheckState(derived);
    }
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (ChildSums::passUp(record, record.parent(), list))
        return;
    DataChangeDelegate* receiver = receiverOf();
    if (!receiver)
        return;
    if (auto me = record.self())
        list->append(me);
    receiver->dataChanged(*list);
}

// The mark of the record's items together: On when all are ticked, Off when
// none is (or there are none), Mixed otherwise. forEachList hands each item
// list to the visitor it is given.
template <class ForEachList> CheckState itemsState(const ForEachList& forEachList)
{
    qsizetype all = 0;
    qsizetype ticked = 0;
    forEachList([&](const auto& items) {
        for (const auto& item : items) {
            ++all;
            if (item->checkState() == CheckState::On)
                ++ticked;
        }
    });
    if (ticked == 0)
        return CheckState::Off;
    return ticked >= all ? CheckState::On : CheckState::Mixed;
}

// Before a removal: each category adds up its selection, and ticked gets the
// sum of what they selected. False when the stop test ended it on the way
// (ticked then holds the categories summed so far).
template <class List, class Stop> bool sumSelected(const List& nodes, const Stop& stopped, quint64& ticked)
{
    ticked = 0;
    for (const auto& node : nodes) {
        if (stopped())
            return false;
        node->addUpSelectedCountAndSize();
        ticked += node->selectedSize();
    }
    return true;
}

} // namespace CategoryHeadChecks
