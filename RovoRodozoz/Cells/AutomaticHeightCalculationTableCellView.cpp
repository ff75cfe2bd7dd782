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
    AK::ConstraintLayout::layout(this);
    double lowest = 0;
    for (QWidget* sub : subviews()) {
        const auto* v = qobject_cast<AK::View*>(sub);
        lowest = std::max(lowest, v ? v->frame().bottom() : double(sub->geometry().bottom() + 1));
    }
    return lowest;
}

} // namespace RovoRodozoz
