/*
 * Installs constraints on their holder views and records each batch with its holder, so that clear
 * can take back the same ones.
 */
#include "RovoRodozoz/Cells/RowLayout.h"

#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/VisualFormat.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

void RowLayout::clear()
{
    // A holder destroyed in the meantime reads as null through its QPointer and is skipped; its
    // entry still goes with the rest.
    for (const auto& [holder, constraints] : std::as_const(m_made))
        if (holder)
            ConstraintLayout::removeConstraints(holder, constraints);
    m_made.clear();
}

void RowLayout::add(QWidget* holder, const QString& format, unsigned options, const QHash<QString, double>& metrics,
    const QHash<QString, QWidget*>& views)
{
    const QList<LayoutConstraint> made = VisualFormat::constraints(format, options, metrics, views);
    ConstraintLayout::addConstraints(holder, made);
    m_made.append({ holder, made });
}

void RowLayout::add(QWidget* holder, const LayoutConstraint& constraint)
{
    ConstraintLayout::addConstraint(holder, constraint);
    m_made.append({ holder, { constraint } });
}

qsizetype RowLayout::size() const
{
    // Counts constraints and not add calls, since one format can yield several. Entries of
    // destroyed holders count until the next clear.
    qsizetype n = 0;
    for (const auto& entry : m_made)
        n += entry.second.size();
    return n;
}

} // namespace RovoRodozoz
