// The remove page's scan and removal reports and its leftover tree.
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Config/AdvertModel.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"
#include "RovoRodozoz/Uninstall/LeftoverRowView.h"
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
    auto* row = static_cast<LeftoverRowView*>(outline->makeViewWithIdentifier(
        group ? QStringLiteral("GroupViewCell") : QStringLiteral("ItemViewCell"), this));
    row->setObjectValue(item);
    row->checkboxBtn()->setState(node->checkState() < 0 ? Button::MixedState
            : node->checkState() == 0                   ? Button::OffState
                                                        : Button::OnState);
    if (group) {
        node->setCheckButton(row->checkboxBtn());
        row->imageView()->setImage(QImage());
        row->textField()->setStringValue(node->nodeName());
    } else {
        const auto leftover = std::dynamic_pointer_cast<AppItem>(node->bindingItem());
        if (leftover)
            leftover->setCheckButton(row->checkboxBtn());
        node->setCheckButton(row->checkboxBtn());
        row->imageView()->setImage(leftover ? leftover->iconImg() : QImage());
        row->textField()->setStringValue(leftover ? leftover->itemName() : node->nodeName());
        row->textField()->setToolTip(leftover ? leftover->path() : QString());
    }
    row->sizeField()->setStringValue(ExtendTool::formatSizeWithStyle(qint64(node->totalSize()), 0));
    return row;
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

void AppRemoveViewController::checkClicked(const std::shared_ptr<QObject>& item, qint64 state)
{
    auto* record = dynamic_cast<Base*>(item.get());
    if (!record)
        return;
    const auto keep = record->self<Base>();
    RefreshList changed;
    keep->setCheckState(state, true, &changed);
    keep->notifyCheckStateChanged(state, &changed);
    dataChanged();
    // The tree mirrors states on its boxes from the main queue; set the shown
    // rows from their nodes after that, so every box matches its own node.
    auto sync = [self = QPointer(this)] {
        if (!self)
            return;
        auto* o = self->m_ovAppDetail;
        for (qint64 r = 0; r < o->numberOfRows(); ++r) {
            auto* row = qobject_cast<LeftoverRowView*>(o->viewAtColumn(0, r, false));
            const auto node = row ? nodeOf(row->objectValue()) : nullptr;
            if (node)
                row->checkboxBtn()->setState(node->checkState() < 0 ? Button::MixedState
                        : node->checkState() == 0                   ? Button::OffState
                                                                    : Button::OnState);
        }
    };
    sync();
    Platform::Dispatch::main(sync);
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
