#include "RovoRodozoz/Uninstall/UninstallPage.h"

#include "Platform/AppKit/TableColumn.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

namespace RovoRodozoz {

UninstallPage::UninstallPage(
    const QRectF& frame, std::shared_ptr<UninstallOperation> uninstallOP, double leafHeight, QWidget* parent)
    : View(frame, parent)
    , m_uninstallOP(std::move(uninstallOP))
    , m_leafHeight(leafHeight)
{
}

UninstallPage::~UninstallPage() = default;

bool UninstallPage::isWorking() const { return m_run->isWorking(); }

void UninstallPage::waitForWorker() { m_run->waitForWorker(); }

qint64 UninstallPage::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return item ? LeftoverTree::childCount(item) : treeRoots().size();
}

UninstallPage::Item UninstallPage::child(Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    return item ? LeftoverTree::childAt(item, index) : treeRoots().value(index);
}

bool UninstallPage::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::isExpandable(item);
}

QWidget* UninstallPage::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, Platform::AppKit::TableColumn* column, const Item& item)
{
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    return LeftoverTree::nodeRow(outline, item, this, [this](QObject* sender) { onExpand(sender); });
}

double UninstallPage::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::rowHeight(item, m_leafHeight);
}

void UninstallPage::onExpand(QObject* sender) { LeftoverTree::expand(treeOutline(), sender); }

} // namespace RovoRodozoz
