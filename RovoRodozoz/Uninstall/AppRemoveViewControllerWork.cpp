// The remove page's scan and removal reports and its leftover tree.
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
#include "RovoRodozoz/Config/AdvertModel.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"
#include "RovoRodozoz/Uninstall/UpCall.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

// Progress shown never passes 100 %; a value that is not a number (a share
// of an empty total) shows as 0.
static double shownProgress(double progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0; }

// ---- scan ----

void AppRemoveViewController::onScanStarted(const Record&)
{
    if (m_progressBar->progressMode() != 0) {
        m_progressBar->setProgressMode(0);
        m_progressBar->stopAnimation();
    }
    m_progressBar->setProgress(0);
}

void AppRemoveViewController::onScanProgress(const Record& record, double progress)
{
    if (record != m_currApp)
        return;
    m_progressBar->setProgress(shownProgress(progress));
}

void AppRemoveViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    if (!item || record != m_currApp)
        return;
    m_scannedSize += item->totalSize();
    m_scannedCount += item->totalCount();
    layoutTitleViewBySize(m_scannedSize);
}

void AppRemoveViewController::onScanCompleted(const Record& record)
{
    if (!m_currApp || m_currApp != record || m_currApp->processState() != 2)
        return;
    record->buildItemNodesWithCheckState(1);
    RefreshList changed;
    record->setCheckState(1, true, &changed);
    m_selectedSize = record->selectedSize();
    m_selectedCount = record->selectedCount();
    showFigures();
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    Platform::Dispatch::after(1000, [self = QPointer(this), record] {
        if (self && self->m_currApp == record)
            self->setProcessStep(3);
    });
}

// ---- tree ----

QList<std::shared_ptr<QObject>> AppRemoveViewController::bindData() const
{
    QList<std::shared_ptr<QObject>> out;
    if (m_currApp)
        for (const auto& node : m_currApp->bindingItems())
            out.append(node);
    return out;
}

static std::shared_ptr<AppItemNode> nodeOf(const std::shared_ptr<QObject>& item)
{
    const auto* base = dynamic_cast<const Base*>(item.get());
    if (!base || base->kind() != ItemNodeKind::AppItemNode)
        return nullptr;
    return std::static_pointer_cast<AppItemNode>(item);
}

qint64 AppRemoveViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (!item)
        return bindData().size();
    const auto node = nodeOf(item);
    return node ? node->childs().size() : 0;
}

AppRemoveViewController::Item AppRemoveViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    if (!item)
        return bindData().value(index);
    const auto node = nodeOf(item);
    return node ? std::static_pointer_cast<QObject>(node->childs().value(index)) : nullptr;
}

bool AppRemoveViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    const auto node = nodeOf(item);
    return node && !node->childs().isEmpty();
}

QWidget* AppRemoveViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    const auto node = nodeOf(item);
    if (!node || !column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    const bool group = !node->childs().isEmpty();
    auto* cell = static_cast<TableCellView*>(outline->makeViewWithIdentifier(
        group ? QStringLiteral("GroupViewCell") : QStringLiteral("ItemViewCell"), this));
    auto* groupRow = group ? static_cast<GroupCellView*>(cell) : nullptr;
    auto* itemRow = group ? nullptr : static_cast<ItemDetailCellView*>(cell);
    Button* box = group ? static_cast<Button*>(groupRow->checkboxBtn()) : itemRow->checkboxBtn();
    ExpandButton* expand = group ? groupRow->expandBtn() : itemRow->expandBtn();
    // A reused row lets go of the node and leftover it showed before, so their
    // later ticks never reach this row's box.
    if (const auto old = nodeOf(cell->objectValue())) {
        if (old->checkButton() == box)
            old->setCheckButton(nullptr);
        if (old->expandButton() == expand)
            old->setExpandButton(nullptr);
        if (const auto oldItem = std::dynamic_pointer_cast<Base>(old->bindingItem());
            oldItem && oldItem->checkButton() == box)
            oldItem->setCheckButton(nullptr);
    }
    cell->setObjectValue(item);
    box->setState(node->checkState() < 0 ? Button::MixedState
            : node->checkState() == 0    ? Button::OffState
                                         : Button::OnState);
    const QString size = ExtendTool::formatSizeWithStyle(qint64(node->totalSize()), 0);
    expand->setHidden(true);
    if (group) {
        cell->imageView()->setImage(QImage());
        cell->textField()->setStringValue(node->nodeName());
        node->setExpandButton(expand);
        node->setCheckButton(box);
        expand->setItemObj(QVariant::fromValue(item));
        expand->setState(node->expandState() ? 1 : 0);
        expand->resetStatus(node->expandState() ? 1 : 0);
        expand->setTarget(this);
        expand->setAction(QByteArrayLiteral("onExpand"));
        groupRow->sizeField()->setStringValue(size);
        groupRow->layoutSubView();
    } else {
        const auto leftover = std::dynamic_pointer_cast<AppItem>(node->bindingItem());
        if (leftover)
            leftover->setCheckButton(box);
        node->setCheckButton(box);
        cell->imageView()->setImage(leftover ? leftover->iconImg() : QImage());
        cell->textField()->setStringValue(leftover ? leftover->itemName() : node->nodeName());
        cell->textField()->setToolTip(leftover ? leftover->path() : QString());
        itemRow->setSizeText(size);
    }
    return cell;
}

double AppRemoveViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    const auto node = nodeOf(item);
    if (!node)
        return 1;
    return node->childs().isEmpty() ? 34 : 28;
}

void AppRemoveViewController::onExpand(QObject* sender)
{
    auto* button = qobject_cast<ExpandButton*>(sender);
    if (!button)
        return;
    const auto node = nodeOf(button->itemObj().value<std::shared_ptr<QObject>>());
    if (!node)
        return;
    const Item item = node;
    if (button->status() != 0) {
        node->setExpandState(true);
        if (!m_ovAppDetail->isItemExpanded(item))
            m_ovAppDetail->expandItem(item, false);
    } else {
        node->setExpandState(false);
        if (m_ovAppDetail->isItemExpanded(item))
            m_ovAppDetail->collapseItem(item, false);
    }
}

bool AppRemoveViewController::answers(Operation operation) const
{
    switch (operation) {
    case Operation::ClickAtItem:
    case Operation::AllowClickAtItem:
    case Operation::AllowSelectedAtItem:
    case Operation::AllowLevelAtItem:
        return true;
    default:
        return false;
    }
}

void AppRemoveViewController::dataChanged()
{
    if (!m_currApp)
        return;
    m_currApp->addUpSelectedCountAndSize();
    m_selectedSize = m_currApp->selectedSize();
    m_selectedCount = m_currApp->selectedCount();
    showDescribe();
}

// ---- removal ----

void AppRemoveViewController::onRemoveStarted(const Record&)
{
    if (m_progressBar->progressMode() != 0) {
        m_progressBar->setProgressMode(0);
        m_progressBar->stopAnimation();
    }
    m_progressBar->setProgress(0);
}

void AppRemoveViewController::onItemRemoved(
    const Record& record, const std::shared_ptr<AppItem>& item, double progress, bool ok)
{
    if (!item || record != m_currApp)
        return;
    if (ok) {
        m_cleanedSize += item->totalSize();
        m_cleanedCount += item->totalCount();
    }
    m_progressBar->setProgress(shownProgress(progress));
    layoutTitleViewBySize(m_cleanedSize);
}

void AppRemoveViewController::onRemoveCompleted(const Record& record)
{
    if (!m_currApp || m_currApp != record || m_currApp->processState() != 4)
        return;
    record->addUpSelectedCountAndSize();
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    Platform::Dispatch::after(1000, [self = QPointer(this), record] {
        if (!self || self->m_currApp != record)
            return;
        self->setProcessStep(5);
        const AdvertModel adverts = RuntimeStatus::shared().advertConfig();
        if (adverts.uninstalledAd && !adverts.uninstalledAd->adImagePath.isEmpty()
            && QFileInfo::exists(adverts.uninstalledAd->adImagePath))
            UpCall::send(self->m_delegate, "showAdvertPanel", QVariant::fromValue(*adverts.uninstalledAd), nullptr);
    });
}

} // namespace RovoRodozoz
