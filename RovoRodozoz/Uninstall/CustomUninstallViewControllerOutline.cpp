// CustomUninstallViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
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
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

// ---- tree ----

// An application row: its record holds the row's box and expand button.
static QWidget* appRow(Platform::AppKit::OutlineView* outline, const CustomUninstallViewController::Item& item,
    const std::shared_ptr<AppUninstallEntity>& record, QObject* owner, const LeftoverTree::ExpandHandler& onExpand)
{
    // The outline may hand back a row that served another item, so the old ties are cut before the
    // new item is set.
    auto* row = static_cast<GroupCellView*>(outline->makeViewWithIdentifier(QStringLiteral("AppGroupViewCell"), owner));
    LeftoverTree::releaseRow(row, row->checkboxBtn(), row->expandBtn());
    // The old record is found through the row's previous objectValue, so this must run before
    // setObjectValue. Its pointer is cleared only if it still names this row's button; the record
    // may have moved on to another row by now.
    if (const auto old = UninstallPage::recordOf(row->objectValue()); old && old->expandButton() == row->expandBtn())
        old->setExpandButton(nullptr);
    row->setObjectValue(item);
    row->checkboxBtn()->setState(Button::stateFor(record->checkState()));
    row->imageView()->setImage(record->appIconImage());
    row->textField()->setStringValue(record->appDisplayName());
    record->setExpandButton(row->expandBtn());
    record->setCheckButton(row->checkboxBtn());
    // The tree opens fully with Detail; its rows have no expand buttons of their own.
    row->expandBtn()->setHidden(true);
    // The button is hidden but still carries its item, state and action, so the expand handler has
    // what it needs.
    row->expandBtn()->setItemObj(QVariant::fromValue(item));
    row->expandBtn()->setState(record->expandState() ? 1 : 0);
    row->expandBtn()->setAction([onExpand](Platform::AppKit::Control* c) { onExpand(c); });
    row->sizeField()->setStringValue(SizeText::sizeText(record->totalSize()));
    row->layoutSubView();
    return row;
}

// The top level holds one item per application, in the order of m_bindData; with no applications
// the list is empty.
QList<CustomUninstallViewController::Item> CustomUninstallViewController::treeRoots() const
{
    return { m_bindData.cbegin(), m_bindData.cend() };
}

// Application rows are 36 high, matching their maker. The heights of the rows below them are left
// to LeftoverTree.
double CustomUninstallViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (recordOf(item))
        return 36;
    return LeftoverTree::rowHeight(item, 36);
}

// An item is tried as an application record first and as a leftover node second. One that is
// neither gets no view, as does any column but "Name".
QWidget* CustomUninstallViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    if (const auto record = recordOf(item))
        return appRow(outline, item, record, this, [this](QObject* sender) { onExpand(sender); });
    const auto node = LeftoverTree::nodeOf(item);
    if (!node)
        return nullptr;
    // Unlike the other pages, a leftover node here never holds its row's box,
    // and a category row keeps the expand look it had.
    if (!node->childs().isEmpty()) {
        auto* row = static_cast<GroupCellView*>(outline->makeViewWithIdentifier(QStringLiteral("GroupViewCell"), this));
        LeftoverTree::showGroupRow(row, item, node, [this](QObject* sender) { onExpand(sender); });
        return row;
    }
    auto* row = static_cast<ItemDetailCellView*>(outline->makeViewWithIdentifier(QStringLiteral("ItemViewCell"), this));
    LeftoverTree::showLeafRow(row, item, node);
    return row;
}

// The totals are counted afresh from all records, so repeated calls do not add up twice. Each
// record must sum its own selection before it is read. Two apps with 2 items of 30 bytes and 3
// items of 12 bytes in total give a count of 5 and a size of 42.
void CustomUninstallViewController::dataChanged()
{
    quint64 size = 0, count = 0;
    for (const Record& r : m_bindData) {
        r->addUpSelectedCountAndSize();
        size += r->selectedSize();
        count += r->selectedCount();
    }
    m_selectedSize = size;
    m_selectedCount = count;
    // The new size has to be stored first, as showDescribe reads m_selectedSize. The line on the
    // process panel is not touched here; showStepLook renews it.
    showDescribe();
}

} // namespace RovoRodozoz
