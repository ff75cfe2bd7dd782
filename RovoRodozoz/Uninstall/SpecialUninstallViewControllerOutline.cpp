// SpecialUninstallViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using Platform::localized;

using namespace Platform::AppKit;

// ---- the tree of one application's leftovers ----

qint64 SpecialUninstallViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return item ? LeftoverTree::childCount(item) : m_bindDetailData.size();
}

SpecialUninstallViewController::Item SpecialUninstallViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    return item ? LeftoverTree::childAt(item, index) : m_bindDetailData.value(index);
}

bool SpecialUninstallViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::isExpandable(item);
}

double SpecialUninstallViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return LeftoverTree::rowHeight(item, 36);
}

QWidget* SpecialUninstallViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    return LeftoverTree::nodeRow(outline, item, this, [this](QObject* sender) { onExpand(sender); });
}

bool SpecialUninstallViewController::answers(OutlineViewSingleClick::Operation operation) const
{
    switch (operation) {
    case OutlineViewSingleClick::Operation::ClickAtItem:
    case OutlineViewSingleClick::Operation::AllowClickAtItem:
    case OutlineViewSingleClick::Operation::AllowSelectedAtItem:
    case OutlineViewSingleClick::Operation::AllowLevelAtItem:
        return true;
    default:
        return false;
    }
}

void SpecialUninstallViewController::onExpand(QObject* sender) { LeftoverTree::expand(m_steps.ovAppDetail, sender); }

void SpecialUninstallViewController::dataChanged()
{
    quint64 size = 0, count = 0;
    for (const auto& node : std::as_const(m_bindDetailData)) {
        size += node->selectedSize();
        count += node->selectedCount();
    }
    m_selectedSize = size;
    m_selectedCount = count;
    showDescribe();
}

} // namespace RovoRodozoz
