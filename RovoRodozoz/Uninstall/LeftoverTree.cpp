/*
 * Answers the outline's questions about leftover nodes and fills their rows. nodeOf is the gate:
 * an object that is no leftover node has no children here and gets no row. Nodes and items keep
 * pointers to the buttons of the row showing them, and rows are reused, so each fill starts with
 * releaseRow, then stores the new object and hands out the buttons again.
 */
#include "RovoRodozoz/Uninstall/LeftoverTree.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/OutlineView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"

namespace RovoRodozoz::LeftoverTree {

using namespace Platform::AppKit;

// The kind is checked first, which is what permits the unchecked cast after it. A null item fails
// the dynamic_cast and gives null.
std::shared_ptr<AppItemNode> nodeOf(const Item& item)
{
    const auto* base = dynamic_cast<const Base*>(item.get());
    if (!base || base->kind() != ItemNodeKind::AppItemNode)
        return nullptr;
    return std::static_pointer_cast<AppItemNode>(item);
}

qint64 childCount(const Item& item)
{
    const auto node = nodeOf(item);
    return node ? node->childs().size() : 0;
}

Item childAt(const Item& item, qint64 index)
{
    const auto node = nodeOf(item);
    return node ? std::static_pointer_cast<QObject>(node->childs().value(index)) : nullptr;
}

bool isExpandable(const Item& item)
{
    const auto node = nodeOf(item);
    return node && !node->childs().isEmpty();
}

// A category is 28 high and a leaf takes the caller's height; an object that is no node gets 1.
double rowHeight(const Item& item, double leafHeight)
{
    const auto node = nodeOf(item);
    if (!node)
        return 1;
    return node->childs().isEmpty() ? leafHeight : 28;
}

// Call this while the cell still holds its former object. A pointer is cleared only if it still
// names this row's button, since the object may already be shown in another row.
void releaseRow(TableCellView* cell, QObject* box, QObject* expand)
{
    auto* old = dynamic_cast<Base*>(cell->objectValue().get());
    if (!old)
        return;
    if (old->checkButton() == box)
        old->setCheckButton(nullptr);
    if (const auto node = nodeOf(cell->objectValue())) {
        if (node->expandButton() == expand)
            node->setExpandButton(nullptr);
        // A leaf's box is held by the leftover behind the node as well (see showLeafRow), so it
        // has to be released there too.
        if (const auto oldItem = std::dynamic_pointer_cast<Base>(node->bindingItem());
            oldItem && oldItem->checkButton() == box)
            oldItem->setCheckButton(nullptr);
    }
}

// Whether the record above node still counts its leftovers' sizes (they follow the list).
static bool counting(const AppItemNode& node)
{
    std::shared_ptr<Base> up = node.parent();
    // Climbs at most three parents. A node directly under the record finds it at level 0, one
    // under a category at level 1. With no record found, the sizes count as final.
    for (int level = 0; up && level < 3; ++level) {
        if (const auto record = std::dynamic_pointer_cast<AppUninstallEntity>(up))
            return record->leftoverSizesPending();
        const auto* above = dynamic_cast<const ItemBase*>(up.get());
        up = above ? above->parent() : nullptr;
    }
    return false;
}

static QString sizeText(AppItemNode& node)
{
    if (counting(node)) {
        // A leftover measured already shows its figure; the sums wait for every one.
        if (!node.childs().isEmpty())
            return Platform::localized(QStringLiteral("Text_Counting_Size"));
        const auto leftover = std::dynamic_pointer_cast<AppItem>(node.bindingItem());
        const quint64 stored = leftover ? leftover->totalSize() : 0;
        // While counting goes on, a stored 0 can't be told from a leftover not measured yet, so
        // the field stays blank rather than showing a zero size.
        return stored != 0 ? SizeText::sizeText(stored) : QString();
    }
    return SizeText::sizeText(node.totalSize());
}

void showGroupRow(
    GroupCellView* row, const Item& item, const std::shared_ptr<AppItemNode>& node, const ExpandHandler& onExpand)
{
    releaseRow(row, row->checkboxBtn(), row->expandBtn());
    row->setObjectValue(item);
    row->checkboxBtn()->setState(Button::stateFor(node->checkState()));
    // Clears the picture a reused row may still show.
    row->imageView()->setImage(QImage());
    row->textField()->setStringValue(node->nodeName());
    node->setExpandButton(row->expandBtn());
    node->setCheckButton(row->checkboxBtn());
    // The rows carry no expand buttons of their own.
    row->expandBtn()->setHidden(true);
    row->expandBtn()->setItemObj(QVariant::fromValue(item));
    row->expandBtn()->setState(node->expandState() ? 1 : 0);
    // The handler is captured by copy because the button keeps it longer than this call's
    // reference lasts.
    row->expandBtn()->setAction([onExpand](Platform::AppKit::Control* c) { onExpand(c); });
    row->sizeField()->setStringValue(sizeText(*node));
    row->layoutSubView();
}

void showLeafRow(ItemDetailCellView* row, const Item& item, const std::shared_ptr<AppItemNode>& node)
{
    releaseRow(row, row->checkboxBtn(), row->expandBtn());
    row->setObjectValue(item);
    row->checkboxBtn()->setState(Button::stateFor(node->checkState()));
    row->expandBtn()->setHidden(true);
    const auto leftover = std::dynamic_pointer_cast<AppItem>(node->bindingItem());
    // The box goes to the leftover, not to the node; nodeRow adds the node for its callers.
    if (leftover)
        leftover->setCheckButton(row->checkboxBtn());
    row->imageView()->setImage(leftover ? leftover->iconImg() : QImage());
    row->textField()->setStringValue(leftover ? leftover->itemName() : node->nodeName());
    // Set to empty when there is no leftover, or a reused row would keep the tip of the one
    // before.
    row->textField()->setToolTip(leftover ? Platform::shownPath(leftover->path()) : QString());
    row->setSizeText(sizeText(*node));
}

QWidget* nodeRow(OutlineView* outline, const Item& item, QObject* owner, const ExpandHandler& onExpand)
{
    const auto node = nodeOf(item);
    if (!node)
        return nullptr;
    if (!node->childs().isEmpty()) {
        auto* row
            = static_cast<GroupCellView*>(outline->makeViewWithIdentifier(QStringLiteral("GroupViewCell"), owner));
        showGroupRow(row, item, node, onExpand);
        // In addition to the state set by showGroupRow, the button's status is brought in line
        // with the node; expand reads that status.
        row->expandBtn()->resetStatus(node->expandState() ? 1 : 0);
        return row;
    }
    auto* row
        = static_cast<ItemDetailCellView*>(outline->makeViewWithIdentifier(QStringLiteral("ItemViewCell"), owner));
    showLeafRow(row, item, node);
    // Has to follow showLeafRow: if the row is refilled for the same node, its releaseRow would
    // clear a box set earlier.
    node->setCheckButton(row->checkboxBtn());
    return row;
}

// Renews only the size of a row already on screen, for instance when counting ends, and leaves its
// box and buttons alone. Application rows are group cells too, but they hold no node and are
// passed over.
void showRowSize(QWidget* row)
{
    auto* cell = dynamic_cast<TableCellView*>(row);
    const auto node = cell ? nodeOf(cell->objectValue()) : nullptr;
    if (!node)
        return;
    if (auto* group = qobject_cast<GroupCellView*>(row)) {
        group->sizeField()->setStringValue(sizeText(*node));
        group->layoutSubView();
    } else if (auto* leaf = qobject_cast<ItemDetailCellView*>(row)) {
        leaf->setSizeText(sizeText(*node));
    }
}

// Brings the outline in line with the clicked button. The node's own expand state is stored even
// if the outline already agrees, because rows filled later take their look from it.
void expand(OutlineView* outline, QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    const auto node = button ? nodeOf(button->itemObj().value<Item>()) : nullptr;
    if (!node)
        return;
    const Item item = node;
    if (button->status() != 0) {
        node->setExpandState(true);
        if (!outline->isItemExpanded(item))
            outline->expandItem(item, false);
    } else {
        node->setExpandState(false);
        if (outline->isItemExpanded(item))
            outline->collapseItem(item, false);
    }
}

} // namespace RovoRodozoz::LeftoverTree
