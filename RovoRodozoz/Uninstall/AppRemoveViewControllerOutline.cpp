// AppRemoveViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

// ---- tree ----

QList<std::shared_ptr<QObject>> AppRemoveViewController::bindData() const
{
    QList<std::shared_ptr<QObject>> out;
    if (m_currApp)
        for (const auto& node : m_currApp->bindingItems())
            out.append(node);
    return out;
}

qint64 AppRemoveViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return item ? LeftoverTree::childCount(item) : bindData().size();
}

AppRemoveViewController::Item AppRemoveViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    return item ? LeftoverTree::childAt(item, index) : bindData().value(index);
}

bool AppRemoveViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::isExpandable(item);
}

QWidget* AppRemoveViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    return LeftoverTree::nodeRow(outline, item, this, [this](QObject* sender) { onExpand(sender); });
}

double AppRemoveViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::rowHeight(item, 34);
}

void AppRemoveViewController::onExpand(QObject* sender) { LeftoverTree::expand(m_ovAppDetail, sender); }

bool AppRemoveViewController::answers(Operation operation) const { return clicksSelectsAndIndents(operation); }

void AppRemoveViewController::dataChanged()
{
    if (!m_currApp)
        return;
    m_currApp->addUpSelectedCountAndSize();
    m_selectedSize = m_currApp->selectedSize();
    m_selectedCount = m_currApp->selectedCount();
    showDescribe();
}

} // namespace RovoRodozoz
