// AppUninstallViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseNode.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/AppGroups.h"
#include "RovoRodozoz/Uninstall/AppListCells.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

// ---- outline ----

qint64 AppUninstallViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    // A null item stands for the invisible root, whose children are the top-level rows in
    // m_bindData. Those rows can be groups or plain apps, and only groups have children of their
    // own.
    if (!item)
        return m_bindData.size();
    if (isGroup(item))
        return std::static_pointer_cast<BaseNode>(item)->childs().size();
    return 0;
}

// Has to branch exactly as numberOfChildrenOfItem does, so that each index below the reported
// count finds an item. An index past the end yields a null item through value() rather than an
// out-of-range access.
AppUninstallViewController::Item AppUninstallViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    if (!item)
        return m_bindData.value(index);
    if (isGroup(item))
        return std::static_pointer_cast<BaseNode>(item)->childs().value(index);
    return nullptr;
}

bool AppUninstallViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    // A group without children is not expandable.
    return isGroup(item) && !std::static_pointer_cast<BaseNode>(item)->childs().isEmpty();
}

double AppUninstallViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    return isGroup(item) ? 42 : 64;
}

QWidget* AppUninstallViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    // Only the "Name" column gets views; a null column or one with another identifier gets none.
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    if (isGroup(item)) {
        // The cast is unchecked and the result is used at once, so this identifier must yield an
        // AppGroupCellViewCell.
        auto* cell = static_cast<AppGroupCellViewCell*>(
            outline->makeViewWithIdentifier(QStringLiteral("AppGroupCellViewCell"), this));
        cell->textField()->setStringValue(std::static_pointer_cast<BaseNode>(item)->name());
        cell->setObjectValue(item);
        ExpandButton* expand = cell->expandBtn();
        // The button carries its group, because onExpand receives only the sender and reads the
        // item back from it.
        expand->setItemObj(QVariant::fromValue(item));
        // A reused button shows this group's state, in its image and in the state its click turns from.
        const int expanded = outline->isItemExpanded(item) ? 1 : 0;
        expand->setState(expanded);
        expand->resetStatus(expanded);
        expand->setAction([this](Platform::AppKit::Control* c) { onExpand(c); });
        return cell;
    }
    // An item that is neither a group nor an AppEntity gets no view.
    const auto app = std::dynamic_pointer_cast<AppEntity>(item);
    if (!app)
        return nullptr;
    // startLoading passes this same identifier to prepareViews, so the two strings must stay equal
    // for the cells made there to serve these rows.
    auto* cell = static_cast<AppCellView*>(outline->makeViewWithIdentifier(QStringLiteral("AppCellViewCell"), this));
    // Set on each request, selected or not, since a reused cell may still show the state of its
    // former row. Selection compares object identity, not names.
    cell->selectChanged(item == m_selectedApp);
    // Icons are read as rows appear. A bundle a removal took or cut short shows no icon of its own.
    const auto record = std::dynamic_pointer_cast<AppUninstallEntity>(item);
    // Without a removal page, or for an app that is not an AppUninstallEntity, the app's own icon
    // is used.
    cell->imageView()->setImage(record && m_removeVC && m_removeVC->bundleGone(record)
            ? ExtendTool::getSVGImage(QStringLiteral("AppLeftover"), { 32, 32 })
            : app->appIconImage());
    cell->textField()->setStringValue(app->appDisplayName());
    // While sizes are being counted, showCountedSizes rewrites this label in place, using the same
    // sizeLabel.
    cell->lbDescrible()->setStringValue(sizeLabel(*app));
    cell->setObjectValue(item);
    return cell;
}

// Looks the app up by address in m_sized, which onSizeCounted fills. Once onSizesCounted clears
// m_countingSizes, the set is no longer consulted and the size is read for any app.
QString AppUninstallViewController::sizeLabel(AppEntity& app) const
{
    // Read only once handed over: the worker may still be walking the others.
    if (m_countingSizes && !m_sized.contains(&app))
        return PageText::tr_("Text_Counting_Size");
    return SizeText::sizeText(app.appSize());
}

// The button's status is the state after the click: a closed group's button was set to 0, the
// click turns it to 1, and the group opens here, while 0 closes it. Opening one group first goes
// through the other open ones.
void AppUninstallViewController::onExpand(QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    if (!button)
        return;
    // If the variant holds no Item, value() gives a null one.
    const Item item = button->itemObj().value<Item>();
    if (!isGroup(item))
        return;
    const auto group = std::static_pointer_cast<BaseNode>(item);
    // Closing returns before the loop below, so a report with status 0 never touches the other
    // groups.
    if (button->status() == 0) {
        group->setExpandState(false);
        if (m_appOutlineView->isItemExpanded(item))
            m_appOutlineView->collapseItem(item, false);
        return;
    }
    // Other open groups close through their own buttons, which report back with status 0;
    // this page registers none on its groups, so only their state changes.
    for (const Item& other : m_bindData) {
        // Skips the clicked group, plain app rows and groups that are already closed.
        if (other == item || !isGroup(other) || !m_appOutlineView->isItemExpanded(other))
            continue;
        const auto node = std::static_pointer_cast<BaseNode>(other);
        node->setExpandState(false);
        if (auto* otherButton = qobject_cast<ExpandButton*>(node->expandButton()))
            otherButton->setButtonStatus(0, true);
    }
    group->setExpandState(true);
    if (!m_appOutlineView->isItemExpanded(item))
        m_appOutlineView->expandItem(item, false);
}

bool AppUninstallViewController::answers(Operation operation) const { return clicksSelectsAndIndents(operation); }

} // namespace RovoRodozoz
