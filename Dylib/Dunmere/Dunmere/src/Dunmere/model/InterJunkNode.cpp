/*
 * Runs a category node in two modes: with real child rows, where marks and selected sums go
 * through the shared check arithmetic, or as a bare count of rows not made yet, where the node's
 * own mark stands for all of them. A nonzero m_unmade selects the second mode, and openRows()
 * moves the node to the first. Sizes add the side bytes and the saving from rewriting a shared
 * file to the records' own figures.
 */
#include "Dunmere/model/InterJunkNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

void InterJunkNode::setUnmadeRows(quint64 count, RowMaker make)
{
    const std::lock_guard lock(m_rowsLock);
    m_makeRows = count ? std::move(make) : RowMaker();
    m_unmade = count;
}

quint64 InterJunkNode::unmadeRows() const { return m_unmade; }

bool InterJunkNode::openRows()
{
    const std::lock_guard lock(m_rowsLock);
    if (m_unmade == 0)
        return true;
    // The maker runs with m_rowsLock held, so it must not call openRows() or setUnmadeRows() on
    // this node. An empty result keeps both maker and count, so a later call tries again.
    const QList<std::shared_ptr<ItemBase>> made = m_makeRows ? m_makeRows() : QList<std::shared_ptr<ItemBase>>();
    if (made.isEmpty())
        return false;
    const CheckState mark = checkState();
    const auto me = self();
    RefreshList rows;
    rows.reserve(made.size());
    for (const auto& row : made) {
        row->setCheckState(mark, true, nullptr);
        row->setParent(me);
        rows.append(row);
    }
    // The children go in before the count is cleared, because readers test m_unmade without the
    // lock and could otherwise see a node with neither rows nor count.
    setChilds(rows);
    m_makeRows = RowMaker();
    m_unmade = 0;
    return true;
}

quint64 InterJunkNode::totalCount()
{
    if (const quint64 unmade = m_unmade) {
        m_totalCount = unmade;
        return unmade;
    }
    return ScanNode::totalCount();
}

quint64 InterJunkNode::selectedCount()
{
    if (const quint64 unmade = m_unmade) {
        const quint64 count = checkState() == CheckState::On ? unmade : 0;
        m_selectedCount = count;
        return count;
    }
    return ScanNode::selectedCount();
}

quint64 InterJunkNode::totalSize()
{
    const bool unmade = m_unmade != 0;
    const quint64 records = unmade ? 0 : ScanNode::totalSize();
    const auto children = childs();
    const auto saving = recordsSaving();
    // With 500 unmade rows, 4096 side bytes and no saving, the total is 4096; with neither made
    // nor unmade rows the side bytes drop out.
    const quint64 sum = records + (children.isEmpty() && !unmade ? 0 : m_sideBytes.load())
        + (saving ? saving->frees(children, true) : 0);
    m_totalSize = sum;
    return sum;
}

quint64 InterJunkNode::selectedSize()
{
    const bool unmade = m_unmade != 0;
    const quint64 records = unmade ? 0 : ScanNode::selectedSize();
    const auto saving = recordsSaving();
    const quint64 sum
        = records + (selectedCount() > 0 ? m_sideBytes.load() : 0) + (saving ? saving->frees(childs(), false) : 0);
    m_selectedSize = sum;
    return sum;
}

void InterJunkNode::setRecordsSaving(std::shared_ptr<const RecordsSaving> saving)
{
    const std::lock_guard lock(m_savingLock);
    m_saving = std::move(saving);
}

std::shared_ptr<const InterJunkNode::RecordsSaving> InterJunkNode::recordsSaving() const
{
    const std::lock_guard lock(m_savingLock);
    return m_saving;
}

void InterJunkNode::addUpSelectedCountAndSize()
{
    if (m_unmade != 0) {
        // Called for its stores: it writes the selected size and, through selectedCount(), the
        // selected count.
        selectedSize();
        return;
    }
    AllChildrenChecks::addUpSelectedCountAndSize(*this);
}

void InterJunkNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    if (m_unmade != 0) {
        // No rows to hand the mark to: the count follows it as a whole.
        selectedSize();
        return;
    }
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

CheckState InterJunkNode::selfCheckState()
{
    if (m_unmade != 0) {
        selectedSize();
        return checkState();
    }
    return AllChildrenChecks::selfCheckState(*this);
}
