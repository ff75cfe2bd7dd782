// The remove page's scan and removal reports and its leftover tree.
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/ShownProgress.h"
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

// ---- scan ----

void AppRemoveViewController::onScanStarted(const Record&)
{
    // A bar that an earlier run left in another mode, as onScanCompleted and onRemoveCompleted do
    // with mode 2, goes back to mode 0 and its animation stops before the new run reports
    // anything.
    if (m_progressBar->progressMode() != 0) {
        m_progressBar->setProgressMode(0);
        m_progressBar->stopAnimation();
    }
    m_progressBar->setProgress(0);
}

void AppRemoveViewController::onScanProgress(const Record& record, double progress)
{
    // Records are compared by pointer. A report that arrives after another record was chosen must
    // not move the bar of the record now shown.
    if (record != m_currApp)
        return;
    m_progressBar->setProgress(shownProgress(progress));
}

void AppRemoveViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    if (!item || record != m_currApp)
        return;
    // Both figures add up over the scan: an item of size 300 and count 2, then one of size 200 and
    // count 1, make 500 and 3. Nothing here sets them to zero, so that has to happen before a scan
    // starts.
    m_scannedSize += item->totalSize();
    m_scannedCount += item->totalCount();
    layoutTitleViewBySize(m_scannedSize);
}

void AppRemoveViewController::onScanCompleted(const Record& record)
{
    // The completion counts for the shown record alone, and only while its state is 2. A late
    // report for a record left behind changes neither its ticks nor the page.
    if (!m_currApp || m_currApp != record || m_currApp->processState() != 2)
        return;
    record->buildItemNodesWithCheckState(1);
    RefreshList changed;
    record->setCheckState(1, true, &changed);
    // These are copies of the record's totals, so they are read after the ticks are set. Read
    // earlier, they would show the selection from before.
    m_selectedSize = record->selectedSize();
    m_selectedCount = record->selectedCount();
    showFigures();
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    // The full bar stays in view for a moment before the step changes. By then the page may be
    // gone or show another record, so both are checked again; the captured pointer keeps the
    // record alive meanwhile.
    Platform::Dispatch::after(1000, [self = QPointer(this), record] {
        if (self && self->m_currApp == record)
            self->setProcessStep(3);
    });
}

// ---- tree ----

QList<std::shared_ptr<QObject>> AppRemoveViewController::bindData() const
{
    // A new list is made on every call, but it holds the record's own nodes, so the outline meets
    // the same items each time. Without a record the list is empty.
    QList<std::shared_ptr<QObject>> out;
    if (m_currApp)
        for (const auto& node : m_currApp->bindingItems())
            out.append(node);
    return out;
}

qint64 AppRemoveViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    // A null item stands for the root of the tree, whose children are the record's top nodes.
    return item ? LeftoverTree::childCount(item) : bindData().size();
}

AppRemoveViewController::Item AppRemoveViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    // For the root, value() gives a null item when the index is out of range, where at() would
    // assert.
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
    return LeftoverTree::nodeRow(outline, item, this);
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
    // A tick has changed, so the record adds up its selection again before the copies are taken
    // and the description is drawn from them.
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
    // An item that could not be removed still moves the bar but adds nothing to the totals: sizes
    // 300 (removed) and 200 (failed) leave 300 in the title.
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
    // The removal has changed what the record holds, so its totals are added up again before the
    // result step shows them.
    record->addUpSelectedCountAndSize();
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    Platform::Dispatch::after(1000, [self = QPointer(this), record] {
        // If the page is gone or another record is shown by now, neither the step changes nor the
        // advert is offered.
        if (!self || self->m_currApp != record)
            return;
        self->setProcessStep(5);
        UninstallRun::offerAdvert(self->m_delegate);
    });
}

} // namespace RovoRodozoz
