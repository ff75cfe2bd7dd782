/*
 * Passes named cell makers through the library's interface-file registry and measures the height a
 * cell's content needs. Makers go in as widget lists, are stored as object lists, and are turned
 * back into widgets on load. Measuring alters the cell's constraints and lays it out, so the
 * constraints taken away are put back before the height is returned.
 */
#include "RovoRodozoz/Cells/AutomaticHeightCalculationTableCellView.h"

#include "Corvath/category/NSObjectExtendTool.h"
#include "Platform/AppKit/ConstraintLayout.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace CellInterfaceFiles {

// Kept with the library's interface files, so fromXib finds the cells too.
void registerFile(const QString& name, Maker maker)
{
    ExtendTool::InterfaceFiles::registerFile(name, [maker = std::move(maker)](QObject*) {
        const QList<QWidget*> made = maker();
        return QList<QObject*>(made.cbegin(), made.cend());
    });
}

void unregisterFile(const QString& name) { ExtendTool::InterfaceFiles::unregisterFile(name); }

QList<QWidget*> load(const QString& name)
{
    QList<QWidget*> out;
    for (QObject* made : ExtendTool::InterfaceFiles::load(name, nullptr)) {
        // The result can hold only widgets. Another object without a parent would have no owner
        // after this loop, so it is deleted; one with a parent is left to it.
        if (auto* widget = qobject_cast<QWidget*>(made))
            out.append(widget);
        else if (made && !made->parent())
            delete made;
    }
    return out;
}

} // namespace CellInterfaceFiles

AutomaticHeightCalculationTableCellView::AutomaticHeightCalculationTableCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
}

double AutomaticHeightCalculationTableCellView::fittingHeight()
{
    using Attr = AK::LayoutConstraint::Attribute;
    // The room a constraint keeps between a subview's bottom and the cell's. Those constraints
    // are set aside while measuring: they would stretch the content to the cell's current height.
    QHash<const QWidget*, double> below;
    QList<AK::LayoutConstraint> toBottom;
    for (const AK::LayoutConstraint& c : AK::ConstraintLayout::constraints(this)) {
        if (c.firstAttribute != Attr::Bottom || c.secondAttribute != Attr::Bottom || c.multiplier != 1.0)
            continue;
        // The sign depends on which side the cell is on. Cell bottom = subview bottom + 8 gives a
        // room of 8, and subview bottom = cell bottom - 8 has the constant -8, negated to the same
        // 8. The largest room wins, and never less than 0.
        if (c.firstItem == this && c.secondItem && c.secondItem != this)
            below[c.secondItem] = std::max(below.value(c.secondItem), c.constant);
        else if (c.secondItem == this && c.firstItem && c.firstItem != this)
            below[c.firstItem] = std::max(below.value(c.firstItem), -c.constant);
        else
            continue;
        toBottom.append(c);
    }
    AK::ConstraintLayout::removeConstraints(this, toBottom);
    AK::ConstraintLayout::layout(this);
    double lowest = 0;
    for (QWidget* sub : subviews()) {
        const auto* v = qobject_cast<AK::View*>(sub);
        // QRect's integer bottom is top + height - 1, hence the 1 added: top 10 and height 20 give
        // 29, and the edge is 30.
        const double edge = v ? v->frame().bottom() : double(sub->geometry().bottom() + 1);
        lowest = std::max(lowest, edge + below.value(sub));
    }
    if (!toBottom.isEmpty())
        AK::ConstraintLayout::addConstraints(this, toBottom);
    return lowest;
}

} // namespace RovoRodozoz
