// The custom uninstall page's scan and removal reports and its leftover tree.
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ShownProgress.h"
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
#include "RovoRodozoz/Uninstall/UpCall.h"

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

// Brings the bar back to an empty mode 0 from whatever the last phase left. A bar in another mode,
// such as the mode 2 set by spinBar, also has its animation stopped; one already in mode 0 only
// needs its value cleared.
static void restartBar(AnimateProgressBar* bar)
{
    if (bar->progressMode() != 0) {
        bar->setProgressMode(0);
        bar->setProgress(0);
        bar->stopAnimation();
    } else {
        bar->setProgress(0);
    }
}

// Counterpart of restartBar, used once a phase has finished and the next step is waiting. The mode
// check keeps a second call from starting the animation again.
static void spinBar(AnimateProgressBar* bar)
{
    if (bar->progressMode() != 2) {
        bar->setProgressMode(2);
        bar->startAnimation();
    }
}

// ---- scan ----

void CustomUninstallViewController::onScanStarted() { restartBar(m_steps.progressBar); }

// Called in two forms: without an item it announces the record whose scan begins and only the icon
// changes; with an item it adds that leftover to the scanned totals.
void CustomUninstallViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    if (!record)
        return;
    if (!item) {
        m_steps.appIcon->setImage(record->appIconImage());
        return;
    }
    m_scannedSize += item->totalSize();
    m_scannedCount += item->totalCount();
    layoutTitleViewBySize(m_scannedSize);
}

void CustomUninstallViewController::onScanProgress(double progress)
{
    m_steps.progressBar->setProgress(shownProgress(progress));
}

// Reports can still arrive after the page has left step 2, and those must not touch the selection
// totals.
void CustomUninstallViewController::onRecordListed(const Record& record)
{
    if (!record || m_step != 2)
        return;
    // Everything found starts ticked.
    if (!record->buildItemNodesWithCheckState(1).isEmpty()) {
        RefreshList changed;
        record->setCheckState(1, true, &changed);
    }
    // Add up after the ticking and before the two reads, the same order as in dataChanged. The
    // totals here grow record by record, so a record reported twice would be counted twice until
    // dataChanged sums afresh.
    record->addUpSelectedCountAndSize();
    m_selectedSize += record->selectedSize();
    m_selectedCount += record->selectedCount();
}

void CustomUninstallViewController::onScanFinished()
{
    // A stopped scan ends quietly.
    if (m_step != 2)
        return;
    // Only records not yet in the list are appended, so the tree keeps its existing order and
    // shows no application twice.
    for (const Record& r : m_uninstallOP->uninstallApplist())
        if (!m_bindData.contains(r))
            m_bindData.append(r);
    spinBar(m_steps.progressBar);
    // During this delay the page can be closed or the scan stopped, so the callback checks both
    // the page pointer and the step again before moving on to step 3.
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this)] {
        if (self && self->m_step == 2)
            self->setStep(3);
    }));
}

// ---- tree ----

static std::shared_ptr<AppUninstallEntity> recordOf(const std::shared_ptr<QObject>& item)
{
    // Null for a leftover node as well as for a null item. The tree methods below use this to tell
    // application rows from leftover rows, so they test it before turning to LeftoverTree.
    return std::dynamic_pointer_cast<AppUninstallEntity>(item);
}

// The tree has three kinds of parent: a null item is the root and holds the records, a record
// holds its binding items, and anything deeper is answered by LeftoverTree. child() must branch in
// the same way, or counts and children would disagree.
qint64 CustomUninstallViewController::numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (!item)
        return m_bindData.size();
    if (const auto record = recordOf(item))
        return record->bindingItems().size();
    return LeftoverTree::childCount(item);
}

// value() returns a null pointer for an index out of range instead of failing, so an index from an
// outdated count gives an empty item.
CustomUninstallViewController::Item CustomUninstallViewController::child(
    Platform::AppKit::OutlineView*, qint64 index, const Item& item)
{
    if (!item)
        return m_bindData.value(index);
    if (const auto record = recordOf(item))
        return record->bindingItems().value(index);
    return LeftoverTree::childAt(item, index);
}

bool CustomUninstallViewController::isItemExpandable(Platform::AppKit::OutlineView*, const Item& item)
{
    if (const auto record = recordOf(item))
        return !record->bindingItems().isEmpty();
    return LeftoverTree::isExpandable(item);
}

// Application and leaf rows are both 36 high; LeftoverTree lowers category rows to 28.
double CustomUninstallViewController::heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item)
{
    if (recordOf(item))
        return 36;
    return LeftoverTree::rowHeight(item, 36);
}

// An application row: its record holds the row's box and expand button.
static QWidget* appRow(Platform::AppKit::OutlineView* outline, const CustomUninstallViewController::Item& item,
    const std::shared_ptr<AppUninstallEntity>& record, QObject* target)
{
    // The cast is unchecked: it relies on this identifier yielding a GroupCellView.
    auto* row
        = static_cast<GroupCellView*>(outline->makeViewWithIdentifier(QStringLiteral("AppGroupViewCell"), target));
    // Rows are reused, so the object shown before must let go of this row's buttons first. This
    // has to run before setObjectValue, which replaces the only link to that object. releaseRow
    // clears the expand button for leftover nodes only, hence the separate step for a record. The
    // comparison spares a record that has meanwhile been given another row's button.
    LeftoverTree::releaseRow(row, row->checkboxBtn(), row->expandBtn());
    if (const auto old = recordOf(row->objectValue()); old && old->expandButton() == row->expandBtn())
        old->setExpandButton(nullptr);
    row->setObjectValue(item);
    row->checkboxBtn()->setState(LeftoverTree::boxState(record->checkState()));
    row->imageView()->setImage(record->appIconImage());
    row->textField()->setStringValue(record->appDisplayName());
    record->setExpandButton(row->expandBtn());
    record->setCheckButton(row->checkboxBtn());
    // The tree opens fully with Detail; its rows have no expand buttons of their own.
    row->expandBtn()->setHidden(true);
    // LeftoverTree::expand reads the item back from the button. For a record it finds no node
    // there and returns without changing anything.
    row->expandBtn()->setItemObj(QVariant::fromValue(item));
    row->expandBtn()->setState(record->expandState() ? 1 : 0);
    row->expandBtn()->setTarget(target);
    row->expandBtn()->setAction(QByteArrayLiteral("onExpand"));
    row->sizeField()->setStringValue(GeneralUtility::getFileSizeStringFor1000(record->totalSize(), 2));
    // Laid out last, once the name and size texts are in place.
    row->layoutSubView();
    return row;
}

QWidget* CustomUninstallViewController::viewForTableColumn(
    Platform::AppKit::OutlineView* outline, TableColumn* column, const Item& item)
{
    // Only the "Name" column is drawn; a null column also gets no view.
    if (!column || column->identifier() != QLatin1String("Name"))
        return nullptr;
    if (const auto record = recordOf(item))
        return appRow(outline, item, record, this);
    const auto node = LeftoverTree::nodeOf(item);
    if (!node)
        return nullptr;
    // Unlike the other pages, a leftover node here never holds its row's box,
    // and a category row keeps the expand look it had.
    if (!node->childs().isEmpty()) {
        // Having children is what makes a node a category row. The identifier and the cast must
        // stay paired, here and for the leaf row below.
        auto* row = static_cast<GroupCellView*>(outline->makeViewWithIdentifier(QStringLiteral("GroupViewCell"), this));
        LeftoverTree::showGroupRow(row, item, node, this);
        return row;
    }
    auto* row = static_cast<ItemDetailCellView*>(outline->makeViewWithIdentifier(QStringLiteral("ItemViewCell"), this));
    // This ties the box to the leftover behind the node. LeftoverTree::nodeRow would go on to tie
    // it to the node as well.
    LeftoverTree::showLeafRow(row, item, node);
    return row;
}

// Application rows are left as they are.
void CustomUninstallViewController::onExpand(QObject* sender) { LeftoverTree::expand(m_steps.ovAppDetail, sender); }

bool CustomUninstallViewController::answers(Operation operation) const { return clicksSelectsAndIndents(operation); }

// Sums the selection afresh from every record instead of adjusting the old totals, so the result
// doesn't depend on which boxes changed or in what order. The text is refreshed last because it
// follows the new totals.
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
    showDescribe();
}

void CustomUninstallViewController::onDetailClick(QObject*)
{
    // The title is set in whatever step the page is; sliding to the tree needs step 3.
    m_steps.btnRemove->setTitle(tr_("Button_Id15"));
    if (m_step != 3)
        return;
    slideContent(m_steps.detailPanel, 1);
    showDescribe();
    m_steps.openDetailTree();
}

void CustomUninstallViewController::onBackClick(QObject*)
{
    // With the process panel already in front there is nothing to slide back.
    if (m_contentShown == m_steps.processPanel)
        return;
    slideContent(m_steps.processPanel, 0);
    layoutTitleView();
    layoutDetailView();
    showSelectedLine();
}

// ---- removal ----

void CustomUninstallViewController::startRemoval(bool fromRemoveButton)
{
    // With nothing ticked the page stays in its present step and only shows the alert.
    if (m_selectedCount == 0) {
        m_alerts.showAlert(this, tr_("Alert_Remove_Warning_Title"), tr_("Alert_Remove_Warning"), tr_("Button_Id1"));
        return;
    }
    // The scan's worker has returned long before step 3; make sure of it.
    m_run->prepare();
    setPaused(false);
    m_steps.progressBar->setProgressMode(0);
    m_steps.progressBar->setProgress(0);
    // The step must be 4 before the delayed start below runs, since that start gives up in any
    // other step. It also makes onStartRemove ignore a second click.
    setStep(4);
    // Renewed before whenCurrent wraps the start, so the start is made under the new ticket.
    m_run->renewTicket();
    auto start = m_run->whenCurrent([self = QPointer(this), fromRemoveButton] {
        if (!self || self->m_step != 4)
            return;
        // The work captures its own copy of m_uninstallOP and does not touch the page.
        self->m_run->runRemoval(
            [op = self->m_uninstallOP] { op->removeDetailUninstallApplications(); }, fromRemoveButton);
    });
    // Two waits in a row, 50 and then 1000, so the removal begins no sooner than 1050 after this
    // call. If the page is gone or has left step 4 by then, nothing is removed.
    Platform::Dispatch::after(50, [start] { Platform::Dispatch::after(1000, start); });
}

void CustomUninstallViewController::onStartRemove(QObject*)
{
    if (m_step != 3)
        return;
    startRemoval(true);
}

void CustomUninstallViewController::onRemoveStarted() { restartBar(m_steps.progressBar); }

// As in onItemFound, a call without an item only announces the record. An item that could not be
// removed is left out of the cleaned totals.
void CustomUninstallViewController::onItemRemoved(
    const Record& record, const std::shared_ptr<AppItem>& item, double, bool ok)
{
    if (!record)
        return;
    if (!item) {
        m_steps.appIcon->setImage(record->appIconImage());
        return;
    }
    if (ok) {
        m_cleanedSize += item->totalSize();
        m_cleanedCount += item->totalCount();
    }
}

void CustomUninstallViewController::onRemoveProgress(double progress)
{
    m_steps.progressBar->setProgress(shownProgress(progress));
    // The title keeps the scanned size while removing.
    layoutTitleViewBySize(m_scannedSize);
}

void CustomUninstallViewController::onRemoveFinished()
{
    // A removal that was stopped has already left step 4 and must not report anything as removed.
    if (m_step != 4)
        return;
    spinBar(m_steps.progressBar);
    bool removedAny = false;
    for (const Record& r : m_bindData) {
        // The driver takes removed items out of the record: nothing left means it is gone.
        if (r->totalCount() != 0)
            continue;
        // Set before the path is looked at: a record without a path sends no message, yet still
        // counts as a removed application for the callbacks below.
        removedAny = true;
        if (!r->appPath().isEmpty())
            UpCall::send(m_delegate, "sendServerRemovedApp", QVariant(r->appPath()));
    }
    // Each callback is optional and runs once, however many applications went. If three records
    // were emptied, three messages are sent but the other pages are told a single time.
    if (removedAny) {
        if (m_updateJunkClean)
            m_updateJunkClean(true);
        if (m_updateAppUninstall)
            m_updateAppUninstall();
    }
    // The page may close or change step during the delay, so both are checked again. The advert is
    // offered only after step 5 has been set.
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this)] {
        if (!self || self->m_step != 4)
            return;
        self->setStep(5);
        UninstallRun::offerAdvert(self->m_delegate);
    }));
}

} // namespace RovoRodozoz
