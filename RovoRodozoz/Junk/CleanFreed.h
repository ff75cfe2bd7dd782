#pragma once
#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

class Base;

namespace RovoRodozoz {

// What a junk clean freed, row by row and in total: the one figure that the
// page's header and rows, the saved history and the sidebar all show.
//
// A row freed what the engine counts as really gone of its records (files and
// folders removed whole, browser records edited out of their databases, which
// never reach the removal tally), less a record reported again once it was
// already gone, plus what left the disk of a record the removal did not finish
// (a Stop inside a folder, a locked folder inside, another user's entries): the
// removal tally's bytes since that record began, put to the row being cleaned
// (a category, a browser's category, an application). The tally tells apart
// what such records freed (partlyFreed), so a record that went whole after one
// left does not take the other's bytes for its own. An item is one record as the scan listed it, a folder or a file
// alike: such a record is still listed, so its bytes count and it adds no item.
// A row's figure holds the rows below it.
//
// Threads: the clean's worker notes its steps; any thread reads.
class CleanFreed {
public:
    struct Figure {
        quint64 count = 0;
        quint64 size = 0;
    };
    // The removal tally at a step: all it freed, and of that what records left in part freed.
    struct Mark {
        qint64 freed = 0;
        qint64 partly = 0;
    };

    // Forgets every clean noted (a new scan, or starting over).
    void clear();
    // A root's removal begins (what an earlier clean noted of it is forgotten);
    // tally is the removal tally now.
    void beginRoot(const std::shared_ptr<Base>& root, Mark tally);
    // The removal of one of its rows begins, at any depth below the root.
    void beginRow(const std::shared_ptr<Base>& row, Mark tally);
    // A record of the row being cleaned went whole: the bytes since the last step
    // were its own, but for what records left in part freed meanwhile.
    void wentWhole(Mark tally);
    // A record reported once more after it was already gone: the engine counted it again.
    void wasGone(quint64 count, quint64 size);
    // The root's clean ended, done or stopped: what left since the last record
    // went is of a record cut short.
    void end(Mark tally);

    // What the row freed; a root's figure includes its categories'. tally is the
    // removal tally's bytes now, so a clean under way shows its open record too.
    Figure of(const Base* row, qint64 tally) const;
    template <class List> Figure total(const List& roots, qint64 tally) const
    {
        Figure sum;
        for (const auto& root : roots) {
            const Figure f = of(root.get(), tally);
            sum.count += f.count;
            sum.size += f.size;
        }
        return sum;
    }

private:
    // What the engine's counters of a row miss or count twice.
    struct Amend {
        std::shared_ptr<Base> row; // held so that its key names no other record
        QList<const Base*> rows; // the row, the rows above it and its root
        quint64 cutSize = 0; // what left of records cut short
        quint64 goneCount = 0, goneSize = 0; // records already gone
    };
    Amend& amendOf(const std::shared_ptr<Base>& row);
    // The row and the rows above it up to the root being cleaned, which is always among them.
    QList<const Base*> rowsFrom(const Base* row) const;
    // Puts what left since the last step to the row being cleaned.
    void closeOpen(Mark tally);
    quint64 openBytes(qint64 tally) const;

    mutable std::mutex m_lock;
    QHash<const Base*, Amend> m_amends; // guarded by m_lock, as is all below
    std::shared_ptr<Base> m_root; // the root being cleaned
    std::shared_ptr<Base> m_row; // the row being cleaned, or null between cleans
    QList<const Base*> m_rowRows; // rowsFrom(m_row)
    Mark m_mark; // the tally when the open record began
};

} // namespace RovoRodozoz
