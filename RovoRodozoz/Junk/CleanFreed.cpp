/*
 * Corrects the deleted counts and sizes that rows keep of themselves: adds bytes freed from
 * records cut short and takes off what was gone already. beginRoot, beginRow and end move the open
 * row along, wentWhole and wasGone report on it, and each correction is stored with the chain of
 * rows it counts for. A call to of then sums the corrections whose chain holds the row asked
 * about. m_lock guards the shared state.
 */
#include "RovoRodozoz/Junk/CleanFreed.h"

#include "RovoRodozoz/Junk/RowParent.h"

#include <algorithm>
#include <iterator>

namespace RovoRodozoz {

void CleanFreed::clear()
{
    std::lock_guard lock(m_lock);
    m_amends.clear();
    m_root.reset();
    m_row.reset();
}

QList<const Base*> CleanFreed::rowsFrom(const Base* row) const
{
    QList<const Base*> rows;
    // A tree is a few levels deep; the bound only guards against a loop.
    for (std::shared_ptr<Base> up; row && rows.size() < 32; row = up.get()) {
        if (rows.contains(row))
            break;
        rows.append(row);
        if (row == m_root.get())
            return rows;
        up = rowParentOf(row);
    }
    // A row whose parents don't lead to the root still counts for it.
    if (m_root && !rows.contains(m_root.get()))
        rows.append(m_root.get());
    return rows;
}

CleanFreed::Amend& CleanFreed::amendOf(const std::shared_ptr<Base>& row)
{
    Amend& a = m_amends[row.get()];
    if (!a.row) {
        // Holding the row keeps its address, the key in m_amends, from being reused; the chain is
        // fixed now, so later changes to the tree don't move the amount.
        a.row = row;
        a.rows = row == m_row ? m_rowRows : rowsFrom(row.get());
    }
    return a;
}

quint64 CleanFreed::openBytes(qint64 tally) const
{
    return m_row ? quint64(std::max<qint64>(0, tally - m_mark.freed)) : 0;
}

void CleanFreed::closeOpen(Mark tally)
{
    if (const quint64 open = openBytes(tally.freed))
        amendOf(m_row).cutSize += open;
    m_mark = tally;
}

void CleanFreed::beginRoot(const std::shared_ptr<Base>& root, Mark tally)
{
    if (!root)
        return;
    std::lock_guard lock(m_lock);
    // Charged to the old row, so it must run before m_row changes.
    closeOpen(tally);
    // A root cleaned again starts from what the engine counts of this clean.
    for (auto it = m_amends.begin(); it != m_amends.end();)
        it = it->rows.contains(root.get()) ? m_amends.erase(it) : std::next(it);
    m_root = root;
    m_row = root;
    m_rowRows = { root.get() };
}

void CleanFreed::beginRow(const std::shared_ptr<Base>& row, Mark tally)
{
    if (!row)
        return;
    std::lock_guard lock(m_lock);
    closeOpen(tally);
    m_row = row;
    m_rowRows = rowsFrom(row.get());
}

// Only the partial bytes are added: if freed rose by 800 and partly by 300, the row gets 300 and
// the rest is left to its own figures.
void CleanFreed::wentWhole(Mark tally)
{
    std::lock_guard lock(m_lock);
    // Records left in part before this one: what they freed stays counted.
    if (const qint64 partly = tally.partly - m_mark.partly; partly > 0 && m_row)
        amendOf(m_row).cutSize += quint64(partly);
    m_mark = tally;
}

void CleanFreed::wasGone(quint64 count, quint64 size)
{
    std::lock_guard lock(m_lock);
    if (!m_row)
        return;
    Amend& a = amendOf(m_row);
    a.goneCount += count;
    a.goneSize += size;
}

// The amends outlive this, so of still answers until clear or a new clean of that root.
void CleanFreed::end(Mark tally)
{
    std::lock_guard lock(m_lock);
    closeOpen(tally);
    m_row.reset();
    m_rowRows.clear();
    m_root.reset();
}

CleanFreed::Figure CleanFreed::of(const Base* row, qint64 tally) const
{
    quint64 cutSize = 0, goneCount = 0, goneSize = 0;
    if (row) {
        std::lock_guard lock(m_lock);
        for (const Amend& a : m_amends) {
            if (!a.rows.contains(row))
                continue;
            cutSize += a.cutSize;
            goneCount += a.goneCount;
            goneSize += a.goneSize;
        }
        if (m_row && m_rowRows.contains(row))
            cutSize += openBytes(tally);
    }
    // Read after the open record: a record that just went is at worst counted
    // twice for a moment, never left out.
    Figure f;
    if (const auto* node = dynamic_cast<const BaseNode*>(row)) {
        f = { node->realDeletedCount(), node->realDeletedSize() };
    } else if (const auto* item = dynamic_cast<const ItemBase*>(row)) {
        f = { item->realDeletedCount(), item->realDeletedSize() };
    }
    // For 10 deleted at 5000, with 2 gone at 800 and 300 cut, this gives 8 and 4500. std::min
    // keeps the unsigned values from wrapping below zero.
    f.count -= std::min(f.count, goneCount);
    f.size = f.size - std::min(f.size, goneSize) + cutSize;
    return f;
}

} // namespace RovoRodozoz
