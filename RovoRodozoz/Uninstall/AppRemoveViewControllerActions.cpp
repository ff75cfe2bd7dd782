// AppRemoveViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ShownProgress.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/TextCall.h"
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
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

using PageText::tr_;

bool AppRemoveViewController::mayLeave()
{
    const PageStep step = getStepStatus();
    if (!m_currApp || (step != PageStep::Scanning && step != PageStep::Removing))
        return true;
    // The run ended and its result waits out its short pause: the record takes it now.
    if (m_run->hasEnded(step == PageStep::Scanning)) {
        setProcessStep(step == PageStep::Scanning ? PageStep::Scanned : PageStep::Done);
        return true;
    }
    const PageStep stopped = stopRunOf(m_currApp.get());
    afterStop(stopped);
    return stopped != PageStep::None;
}

// ---- buttons ----

bool AppRemoveViewController::askVendorGroup()
{
    const QString name = m_currApp->appDisplayName();
    if (name != QLatin1String("Microsoft Office") && name != QLatin1String("Adobe"))
        return true;
    return m_alerts.showAlert(this, Dialog::AppGroupRemove, { name }) != 0;
}

void AppRemoveViewController::onProcessClick(QObject*)
{
    if (!m_currApp)
        return;
    m_currApp->setScanDelegate(m_scanBridge.get());
    m_currApp->setRemoveDelegate(m_removeBridge.get());
    const PageStep step = PageStep(m_currApp->processState());
    // A removal never acts on a figure still being counted: it starts once the sizes are in.
    if (step == PageStep::Scanned && countingLeftovers()) {
        if (m_removeWhenSized == 0 && anythingTicked())
            m_removeWhenSized = 1;
        holdRemovalWhileCounting();
        return;
    }
    if (processRunningOrScanned(step, m_btnProcess, m_btnStop))
        return;
    if (step == PageStep::Done) {
        const std::optional<Outcome> outcome = outcomeOf(m_currApp);
        if (outcome && !outcome->complete() && offersRemoveLeft(m_currApp)) {
            // What is left and still ticked, as the record now lists it.
            m_currApp->addUpSelectedCountAndSize();
            m_selectedSize = m_currApp->selectedSize();
            m_selectedCount = m_currApp->selectedCount();
            if (anythingTicked())
                startRemoval(false);
        } else if (m_currApp->totalCount() != 0)
            setProcessStep(PageStep::Scanned);
        else
            TextCall::send(m_delegate, "removedAppClosed", { QVariant::fromValue(m_currApp) });
    } else if (askVendorGroup()) {
        startScan();
    }
}

void AppRemoveViewController::onRescanClick(QObject*)
{
    if (!m_currApp || getStepStatus() != PageStep::Done)
        return;
    m_currApp->setScanDelegate(m_scanBridge.get());
    m_currApp->setRemoveDelegate(m_removeBridge.get());
    m_currApp->emptyData();
    clearCounts();
    startScan();
}

void AppRemoveViewController::startScan()
{
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setProcessStep(PageStep::Scanning);
    m_run->prepare();
    m_run->scanRecordLater(1050, currentRecord());
}

std::function<AppRemoveViewController::Record()> AppRemoveViewController::currentRecord()
{
    return [self = QPointer(this)] { return self ? self->m_currApp : nullptr; };
}

void AppRemoveViewController::applyStopRule()
{
    // Stop is offered whenever a removal runs: the executables spared or not,
    // the user may still want to stop before the leftovers go.
    m_allowRemoveCancel = true;
}

void AppRemoveViewController::startRemoval(bool fromRemoveButton)
{
    applyStopRule();
    m_run->prepare();
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setProcessStep(PageStep::Removing);
    watchRemoval({ m_currApp });
    m_run->removeRecordLater(fromRemoveButton ? 1050 : 1000, currentRecord(), fromRemoveButton);
}

void AppRemoveViewController::onStartRemove(QObject*)
{
    if (!m_currApp || m_removeWhenSized != 0 || !anythingTicked())
        return;
    if (countingLeftovers()) {
        m_removeWhenSized = 2;
        holdRemovalWhileCounting();
        return;
    }
    startRemoval(true);
}

void AppRemoveViewController::onStopClick(QObject*) { afterStop(stopRunOf(m_currApp.get())); }

void AppRemoveViewController::afterStop(PageStep stopped)
{
    // Called once the worker has returned, so nothing of the stopped run reaches
    // the record's lists afterwards.
    if (stopped == PageStep::Scanning) {
        m_currApp->emptyData();
        setProcessStep(PageStep::Ready);
    } else if (stopped == PageStep::Removing) {
        // What the removal took has left the record: the result says what went and what stayed,
        // and offers to remove the rest or scan again; nothing left: the application is gone.
        m_currApp->addUpSelectedCountAndSize();
        keepOutcome(m_currApp, true);
        setProcessStep(PageStep::Done);
        appRemoved(m_currApp);
    }
}

void AppRemoveViewController::onDetailClick(QObject*)
{
    if (!m_currApp)
        return;
    m_btnRemove->setTitle(tr_("Button_Id15"));
    if (PageStep(m_currApp->processState()) == PageStep::Scanned) {
        showContent(m_detailPanel);
        refreshDetailPanel();
    }
}

void AppRemoveViewController::onBackClick(QObject*)
{
    if (m_contentShown == m_processPanel)
        return;
    showContent(m_processPanel);
    layoutTitleView();
    layoutDetailView();
    showSelectedLine(2, 24);
}

bool AppRemoveViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    if (textView == m_tvResult)
        FeedLink::open(tr_("Share_URL"));
    return true;
}

// ---- scan ----

void AppRemoveViewController::onScanStarted(const Record&) { resetProgressBar(m_progressBar); }

void AppRemoveViewController::onScanProgress(const Record& record, double progress)
{
    if (record != m_currApp)
        return;
    m_progressBar->setProgress(shownProgress(progress));
}

void AppRemoveViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    if (item && record == m_currApp)
        showFound(item);
}

void AppRemoveViewController::onScanCompleted(const Record& record)
{
    if (!m_currApp || m_currApp != record || PageStep(m_currApp->processState()) != PageStep::Scanning)
        return;
    record->buildItemNodesWithCheckState(CheckState::On);
    RefreshList changed;
    record->setCheckState(CheckState::On, true, &changed);
    record->addUpSelectedCountAndSize();
    m_selectedSize = record->selectedSize();
    m_selectedCount = record->selectedCount();
    showFigures();
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    // Dropped once the run was stopped or another record shown: a confirmed Stop is final.
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this), record] {
        if (self && self->m_currApp == record && self->getStepStatus() == PageStep::Scanning)
            self->setProcessStep(PageStep::Scanned);
    }));
}

void AppRemoveViewController::onLeftoverSized(const Record& record)
{
    if (record != m_currApp || m_sizesRedrawDue)
        return;
    // Sizes come in hundreds a second: the rows take them together a moment later.
    m_sizesRedrawDue = true;
    QTimer::singleShot(Platform::Dispatch::scaled(50), this, [this] {
        m_sizesRedrawDue = false;
        showLeftoverSizes();
    });
}

void AppRemoveViewController::showLeftoverSizes()
{
    for (qint64 row = 0; row < m_ovAppDetail->numberOfRows(); ++row)
        LeftoverTree::showRowSize(m_ovAppDetail->viewAtColumn(0, row, false));
}

void AppRemoveViewController::onLeftoversSized(const Record& record)
{
    if (!record)
        return;
    record->settleLeftoverSizes();
    if (record != m_currApp || getStepStatus() != PageStep::Scanned)
        return;
    countTree(*record);
    showFigures();
    if (m_contentShown == m_detailPanel) {
        showLeftoverSizes();
        showDescribe();
    } else {
        showSelectedLine(2, 26);
    }
    if (const int asked = std::exchange(m_removeWhenSized, 0)) {
        holdRemovalWhileCounting();
        if (m_selectedCount != 0)
            startRemoval(asked == 2);
    }
}

void AppRemoveViewController::resumeSizing()
{
    if (m_currApp && getStepStatus() == PageStep::Scanned && m_currApp->leftoverSizesPending())
        m_run->sizeRecord(m_currApp);
}

// ---- removal ----

void AppRemoveViewController::onRemoveStarted(const Record&) { resetProgressBar(m_progressBar); }

void AppRemoveViewController::onItemRemoved(const Record& record, const std::shared_ptr<AppItem>& item, double, bool ok)
{
    if (!item || record != m_currApp)
        return;
    // The engine counts an item before it goes; the bar follows what has left the disk.
    if (ok)
        countCleaned(item);
    removalTick();
}

bool AppRemoveViewController::removalTick()
{
    if (!m_currApp || getStepStatus() != PageStep::Removing)
        return false;
    showRemovedSoFar(m_progressBar);
    return true;
}

bool AppRemoveViewController::bundleGone(const Record& record) const
{
    const std::optional<Outcome> outcome = outcomeOf(record);
    return outcome && !outcome->bundleThere;
}

void AppRemoveViewController::appRemoved(const Record& record)
{
    if (!record)
        return;
    // Nothing of it left: its row goes. Its bundle gone with something left: the row stays
    // for what is left, and the applications are counted again.
    if (record->totalCount() == 0)
        TextCall::send(m_delegate, "appRemoved", { QVariant::fromValue(record) });
    else if (bundleGone(record))
        TextCall::send(m_delegate, "bundleRemoved", { QVariant::fromValue(record) });
}

void AppRemoveViewController::onRemoveCompleted(const Record& record)
{
    if (!m_currApp || m_currApp != record || PageStep(m_currApp->processState()) != PageStep::Removing)
        return;
    record->addUpSelectedCountAndSize();
    layoutTitleViewBySize(removedSoFar());
    keepOutcome(record, false);
    if (m_progressBar->progressMode() != 2)
        m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1);
    // Nothing of it left: the list lets go of it now, while its result is on its way.
    appRemoved(record);
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this), record] {
        if (!self || self->m_currApp != record || self->getStepStatus() != PageStep::Removing)
            return;
        self->setProcessStep(PageStep::Done);
        UninstallRun::offerAdvert(self->m_delegate);
    }));
}

} // namespace RovoRodozoz
