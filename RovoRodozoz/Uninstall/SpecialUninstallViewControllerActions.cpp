// SpecialUninstallViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ShownProgress.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppListingBridge.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using PageText::tr_;

using namespace Platform::AppKit;

// ---- filters ----

void SpecialUninstallViewController::onBlockClick(const QVariant& obj)
{
    // A value that doesn't convert to a number leaves ok false and the click does nothing, so no
    // filter is ever picked from a bad payload.
    bool ok = false;
    const qint64 identify = obj.toLongLong(&ok);
    if (!ok || !obj.isValid())
        return;
    // Without a popup controller or entries the start panel stays as it is; the test also guards
    // the first() below, which needs a list that isn't empty.
    DropdownPopupViewController* options = m_chooseOptions->popoverViewController();
    if (!options || options->dataSource().isEmpty())
        return;
    // The entry of that number, else the first.
    std::shared_ptr<BaseInfoEntity> entry = options->dataSource().first();
    // The number is the one buildViews stored in the block, and initOptionsMethod gives the
    // entries the same numbers. Block 2 carries 2, finds the entry with identify 2, and so opens
    // the Uncertain list.
    for (const auto& e : options->dataSource())
        if (e->identify() == identify) {
            entry = e;
            break;
        }
    showContent(m_mainPanel);
    showData(m_dataPanel);
    // The selector reports the pick back through droplistChangedObject.
    m_chooseOptions->setSelectItem(entry);
}

// Both flags change before the owner's handler is called, so an owner that asks loadCompleted or
// isLoadingData from inside it already gets the finished state.
void SpecialUninstallViewController::onLoadCompleted()
{
    m_loadCompleted = true;
    m_isLoadingData = false;
    m_chooseOptions->setIsEnabled(true);
    // The empty notice is needed only while the main panel is up and the chosen filter's list got
    // nothing.
    if (m_contentShown == m_mainPanel && listOf(m_filterType).isEmpty())
        showNoData();
    if (m_updateSpecialUninstall)
        m_updateSpecialUninstall();
}

// Links are recognised by their translated text, not by an address. True means the link was one of
// the two known ones, even if the view it came from has no action for it; false leaves any other
// link to the caller.
bool SpecialUninstallViewController::textViewClickedOnLink(
    Platform::AppKit::TextView* textView, const QString& link, qsizetype)
{
    if (link == tr_("Text_Shared")) {
        if (textView == m_steps.tvResult)
            FeedLink::open(tr_("Share_URL"));
        return true;
    }
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData)
        refreshAppData();
    return true;
}

// ---- choosing an application ----

void SpecialUninstallViewController::setSelAppEntity(const Record& app)
{
    // Choosing the same application again must not renew the ticket or swap adapters under a run
    // that may be going on.
    if (app == m_selAppEntity)
        return;
    m_run->renewTicket();
    // A record left alone keeps no pointer to this page's adapters.
    if (m_selAppEntity && !isWorking()) {
        // A record whose run goes on keeps its adapters, so that its completion still arrives and
        // onScanCompleted or onRemoveCompleted can move its step while another application is
        // shown. The test has to stand before m_selAppEntity is replaced below, because the record
        // being left is the one concerned.
        m_selAppEntity->setScanDelegate(nullptr);
        m_selAppEntity->setRemoveDelegate(nullptr);
    }
    m_selAppEntity = app;
    // Null means no application is chosen: the tree's nodes are dropped and the list comes back,
    // unless it is already showing.
    if (!app) {
        m_bindDetailData.clear();
        if (m_contentShown != m_mainPanel)
            fadeContent(m_mainPanel);
        return;
    }
    // The page's operation carries pause, resume and stop for the record; the
    // adapters take its reports and its tree's tick changes.
    app->setHandler(m_uninstallOP.get());
    // The record gets plain pointers while the page keeps the adapters in its own members, so
    // these must outlive the record's use of them.
    app->setScanDelegate(m_scanBridge.get());
    app->setRemoveDelegate(m_removeBridge.get());
    m_bindDetailData = app->bindingItems();
    if (m_contentShown != m_steps.processPanel)
        fadeContent(m_steps.processPanel);
    countRecord(*app);

    const QString name = app->appDisplayName();
    m_steps.lbMainTitle->setStringValue(name);
    m_steps.layoutMainTitle();
    m_steps.appIcon->setImage(app->appIconImage());
    m_steps.lbVersion->setStringValue(app->appVersion().isEmpty() ? tr_("Text_Unkown") : app->appVersion());
    layoutVersion();
    PageText::setTextView(m_steps.tvAppTitle, tr_("Text_App_Uninstall").replace(QStringLiteral("%@"), name),
        m_titleColor, name, m_markColor, QString(), QColor(), 36, 2, nullptr);
    // Comes after m_bindDetailData was replaced, so the outline doesn't go on with the nodes of
    // the application just left.
    m_steps.ovAppDetail->reloadData();
    showStepLook();
}

void SpecialUninstallViewController::setProcessStep(PageStep step)
{
    // Asking for the step the record already has does nothing, not even a redraw.
    if (!m_selAppEntity || PageStep(m_selAppEntity->processState()) == step)
        return;
    m_selAppEntity->setProcessState(qint64(step));
    // The queued call carries no step, so it draws what holds when it runs. The QPointer turns it
    // into nothing if the page was deleted in between.
    Platform::Dispatch::main([self = QPointer(this)] {
        if (self)
            self->showStepLook();
    });
}

std::function<SpecialUninstallViewController::Record()> SpecialUninstallViewController::currentRecord()
{
    // Returns a question instead of a record, because the selection can change during the delay
    // before a run starts. The answer is null when nothing is selected or the page is gone.
    return [self = QPointer(this)] { return self ? self->m_selAppEntity : nullptr; };
}

// ---- buttons ----

void SpecialUninstallViewController::onProcessClick(QObject*)
{
    if (!m_selAppEntity)
        return;
    // A copy, not a reference to the member: leaveLists clears m_selAppEntity while this click is
    // still being handled.
    const Record app = m_selAppEntity;
    app->setScanDelegate(m_scanBridge.get());
    app->setRemoveDelegate(m_removeBridge.get());
    const PageStep step = PageStep(app->processState());
    if (processRunningOrScanned(step, m_steps.btnProcess, m_steps.btnStop))
        return;
    const std::optional<Outcome> outcome = outcomeOf(app);
    // Any step but Done that gets this far starts a scan. At Done there are three ways on: an
    // incomplete outcome whose rest can be removed runs again on what is still ticked, and does
    // nothing if no tick is left; otherwise a total of, say, 3 goes back to the review; a total of
    // 0 takes the application off the lists.
    if (step != PageStep::Done) {
        startScan();
    } else if (outcome && !outcome->complete() && offersRemoveLeft(app)) {
        // What is left and still ticked, as the record now lists it.
        app->addUpSelectedCountAndSize();
        m_bindDetailData = app->bindingItems();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        if (anythingTicked())
            startRemoval(false);
    } else if (app->totalCount() != 0)
        // Leftovers still listed (their removal failed): back to the review.
        setProcessStep(PageStep::Scanned);
    else
        leaveLists(app);
}

void SpecialUninstallViewController::startScan()
{
    m_bindDetailData.clear();
    resetProgressBar(m_steps.progressBar);
    // The step is stored now although the scan starts a second later. onScanCompleted accepts a
    // result only from a record that is in Scanning, and a Stop during the delay already has a
    // step to undo.
    setProcessStep(PageStep::Scanning);
    m_run->prepare();
    layoutTitleViewBySize(m_scannedSize);
    m_run->scanRecordLater(1000, currentRecord());
}

void SpecialUninstallViewController::startRemoval(bool fromRemoveButton)
{
    m_run->prepare();
    resetProgressBar(m_steps.progressBar);
    // The step has to be Removing before the watch begins, since removalTick answers false for any
    // other step.
    setProcessStep(PageStep::Removing);
    watchRemoval({ m_selAppEntity });
    m_run->removeRecordLater(1000, currentRecord(), fromRemoveButton);
}

void SpecialUninstallViewController::onStartRemove(QObject*)
{
    // startRemoval stores Removing at once, so a second click during its one second delay fails
    // this test and can't start another run.
    if (!m_selAppEntity || PageStep(m_selAppEntity->processState()) != PageStep::Scanned)
        return;
    if (anythingTicked())
        startRemoval(true);
}

void SpecialUninstallViewController::onStopClick(QObject*)
{
    const Record app = m_selAppEntity;
    const PageStep stopped = stopRunOf(app.get());
    // A stopped scan leaves nothing behind: counts, found items and nodes go, and the record
    // returns to Ready. A completion report that still comes in finds the step changed and is
    // dropped.
    if (stopped == PageStep::Scanning) {
        clearCounts();
        app->emptyData();
        m_bindDetailData.clear();
        setProcessStep(PageStep::Ready);
    } else if (stopped == PageStep::Removing) {
        // What went stays gone: the result says what went and what stayed, and offers to
        // remove the rest or scan again.
        app->addUpSelectedCountAndSize();
        m_bindDetailData = app->bindingItems();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        // True marks a removal that was stopped; onRemoveCompleted passes false. The outcome is
        // kept before the step becomes Done, because at Done onProcessClick decides by it.
        keepOutcome(app, true);
        setProcessStep(PageStep::Done);
        if (m_updateAppCount)
            m_updateAppCount(true);
    }
}

void SpecialUninstallViewController::onRescanClick(QObject*)
{
    const Record app = m_selAppEntity;
    if (!app || PageStep(app->processState()) != PageStep::Done)
        return;
    app->setScanDelegate(m_scanBridge.get());
    app->setRemoveDelegate(m_removeBridge.get());
    // The old totals go before startScan, which lays out the title from m_scannedSize and would
    // otherwise begin with the last scan's size.
    clearCounts();
    app->emptyData();
    startScan();
}

void SpecialUninstallViewController::onHomeClick(QObject*)
{
    if (!m_selAppEntity)
        return;
    const PageStep step = PageStep(m_selAppEntity->processState());
    // Home works only where no run is active and no result is waiting; from Scanned, for example,
    // it goes on to the question below.
    if (step == PageStep::Scanning || step == PageStep::Removing || step == PageStep::Done)
        return;
    if (m_alerts.showAlert(this, Dialog::GiveUp) == 0)
        return;
    const Record app = m_selAppEntity;
    clearCounts();
    m_bindDetailData.clear();
    m_uninstallOP->clearAllData();
    app->emptyData();
    // Written straight to the record instead of through setProcessStep, as the selection is
    // cleared next and this application's steps need no new look.
    app->setProcessState(qint64(PageStep::Ready));
    setSelAppEntity(nullptr);
    if (m_contentShown != m_mainPanel)
        showContent(m_mainPanel);
}

// An application removed whole leaves every list it was in.
void SpecialUninstallViewController::leaveLists(const Record& app)
{
    // The loop relies on the Filter values running without a gap from NotX64 (0) to Custom (3). An
    // application may be on several lists, so each one is searched.
    for (qint64 f = NotX64; f <= Custom; ++f)
        mutableList(f)->removeAll(app);
    // m_bindAppItems is a list of its own, so it has to be taken again after the removal or the
    // tiles would still show the application.
    m_bindAppItems = listOf(m_filterType);
    reloadTiles();
    if (m_bindAppItems.isEmpty())
        showNoData();
    else
        showData(m_dataPanel);
    // Cleared after the tiles are rebuilt, so the list that fades in no longer holds the removed
    // application.
    setSelAppEntity(nullptr);
    if (m_updateSpecialUninstall)
        m_updateSpecialUninstall();
}

// ---- the scan's reports ----

void SpecialUninstallViewController::onScanStarted(const Record& record)
{
    // Runs of applications that were left keep reporting; only the selected one may move the bar.
    // The other report handlers compare the record for the same reason.
    if (record == m_selAppEntity)
        resetProgressBar(m_steps.progressBar);
}

void SpecialUninstallViewController::onScanProgress(const Record& record, double progress)
{
    if (record == m_selAppEntity)
        m_steps.progressBar->setProgress(shownProgress(progress));
}

void SpecialUninstallViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    // Finds of an application in the background aren't shown here; setSelAppEntity takes its nodes
    // from the record when it is chosen again.
    if (item && record == m_selAppEntity)
        showFound(item);
}

void SpecialUninstallViewController::onScanCompleted(const Record& record)
{
    // A stopped scan ends quietly.
    if (!record || PageStep(record->processState()) != PageStep::Scanning)
        return;
    // Everything found starts ticked.
    if (!record->buildItemNodesWithCheckState(CheckState::On).isEmpty()) {
        RefreshList changed;
        record->setCheckState(CheckState::On, true, &changed);
    }
    if (record != m_selAppEntity) {
        // setProcessStep works on the selected application only and would mark the wrong one here,
        // so the state is written to the record itself. No look has to follow.
        record->setProcessState(qint64(PageStep::Scanned));
        return;
    }
    m_bindDetailData = record->bindingItems();
    m_selectedSize = record->selectedSize();
    m_selectedCount = record->selectedCount();
    m_steps.spinProgress();
    // Dropped once the run was stopped: a confirmed Stop is final.
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this), record] {
        // During the second the bar spins the user may have chosen another application or stopped,
        // so both the selection and the step are tested again.
        if (self && self->m_selAppEntity == record && PageStep(record->processState()) == PageStep::Scanning)
            self->setProcessStep(PageStep::Scanned);
    }));
}

// ---- the removal's reports ----

void SpecialUninstallViewController::onRemoveStarted(const Record& record)
{
    if (record == m_selAppEntity)
        resetProgressBar(m_steps.progressBar);
}

void SpecialUninstallViewController::onItemRemoved(
    const Record& record, const std::shared_ptr<AppItem>& item, double, bool ok)
{
    if (!item || record != m_selAppEntity)
        return;
    // The engine counts an item before it goes: the title and the bar follow what has left the disk.
    if (ok)
        countCleaned(item);
    // Refreshes at once for a failed item too, though only a removed one was counted.
    removalTick();
}

bool SpecialUninstallViewController::removalTick()
{
    // True says a removal is on show and was refreshed; false says there is nothing to follow.
    if (!m_selAppEntity || shownStep() != PageStep::Removing)
        return false;
    showRemovedSoFar(m_steps.progressBar);
    return true;
}

void SpecialUninstallViewController::onRemoveCompleted(const Record& record)
{
    // After a Stop the record is already at Done, so a late report ends here and can't replace the
    // stopped outcome or have the applications counted twice.
    if (!record || PageStep(record->processState()) != PageStep::Removing)
        return;
    record->addUpSelectedCountAndSize();
    keepOutcome(record, false);
    if (m_updateAppCount)
        m_updateAppCount(true);
    if (record != m_selAppEntity) {
        record->setProcessState(qint64(PageStep::Done));
        return;
    }
    // A last refresh with the final numbers, made while the step is still Removing; after Done it
    // would do nothing.
    removalTick();
    m_bindDetailData = record->bindingItems();
    m_steps.spinProgress();
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this), record] {
        // If the user moved on during the delay, neither the result nor the advert appears.
        if (!self || self->m_selAppEntity != record || PageStep(record->processState()) != PageStep::Removing)
            return;
        self->setProcessStep(PageStep::Done);
        UninstallRun::offerAdvert(self->m_delegate);
    }));
}

} // namespace RovoRodozoz
