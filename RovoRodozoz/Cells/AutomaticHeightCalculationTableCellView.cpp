#include "RovoRodozoz/Cells/AutomaticHeightCalculationTableCellView.h"

#include "Platform/AppKit/ConstraintLayout.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace CellInterfaceFiles {

static QHash<QString, Maker>& files()
{
    static QHash<QString, Maker> registered;
    return registered;
}

void registerFile(const QString& name, Maker maker) { files().insert(name, std::move(maker)); }
void unregisterFile(const QString& name) { files().remove(name); }

QList<QWidget*> load(const QString& name)
{
    const Maker maker = files().value(name);
    return maker ? maker() : QList<QWidget*>();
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
