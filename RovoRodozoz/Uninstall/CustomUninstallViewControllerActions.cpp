// CustomUninstallViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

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
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/DropCheck.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

using PageText::tr_;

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

void CustomUninstallViewController::onRefused(const QString&, const QString& appName)
{
    m_alerts.showAlert(this, Dialog::CannotRemoveSystemApp, { appName });
    showContent(m_dragPanel);
}

void CustomUninstallViewController::onProcessClick(QObject*)
{
    switch (m_step) {
    case PageStep::Scanning:
    case PageStep::Removing:
        // The page's own word; the driver's pause holds from here, also for a
        // worker that has not begun yet (its flags were cleared before the start).
        setPaused(!m_paused);
        if (m_paused)
            m_uninstallOP->pause();
        else
            m_uninstallOP->resume();
        m_steps.btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!m_paused);
        return;
    case PageStep::Scanned:
        startRemoval(false);
        return;
    case PageStep::Done:
        if (offersRemoveLeft()) {
            countLeft();
            startRemoval(false);
            return;
        }
        setStep(PageStep::Ready);
        showContent(m_dragPanel);
        return;
    default:
        startScan();
        return;
    }
}

void CustomUninstallViewController::startScan()
{
    m_bindData.clear();
    m_steps.ovAppDetail->reloadData();
    m_run->renewTicket();
    m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = 0;
    setStep(PageStep::Scanning);
    m_run->prepare();
    setPaused(false);
    m_run->runScan([op = m_uninstallOP, apps = m_validApps] { op->queryApplications(apps); });
}

void CustomUninstallViewController::onHomeClick(QObject*)
{
    // Hidden while a worker runs (steps 2 and 4) and after the result.
    if (m_step != PageStep::Ready && m_step != PageStep::Scanned)
        return;
    if (m_alerts.showAlert(this, Dialog::GiveUp) == 0)
        return;
    dropRun();
    setStep(PageStep::Ready);
    showContent(m_dragPanel);
}

void CustomUninstallViewController::onStopClick(QObject*)
{
    if (m_step == PageStep::Removing) {
        stopRemoval();
        return;
    }
    if (m_step != PageStep::Scanning)
        return;
    // The question goes away by itself once the scan ends first; its result then shows.
    if (!m_run->confirmStop(m_alerts, this, true) || m_step != PageStep::Scanning) {
        // Cancelled: the scan runs on, whatever Process had said before.
        setPaused(false);
        m_uninstallOP->resume();
        m_steps.btnProcess->setTitle(tr_("Button_Id9"));
        m_steps.btnStop->setEnabled(true);
        return;
    }
    // Returns once the worker has: nothing of the stopped scan reaches the
    // page afterwards, and the next Process starts on a quiet driver.
    dropRun();
    setPaused(false);
    setStep(PageStep::Ready);
    m_uninstallOP->resume();
}

void CustomUninstallViewController::stopRemoval()
{
    // The removal stops inside an item too, so the worker returns within a moment.
    if (!m_run->confirmStop(m_alerts, this, false) || m_step != PageStep::Removing) {
        setPaused(false);
        m_uninstallOP->resume();
        if (m_step == PageStep::Removing) {
            m_steps.btnProcess->setTitle(tr_("Button_Id9"));
            m_steps.btnStop->setEnabled(true);
        }
        return;
    }
    setPaused(false);
    m_uninstallOP->resume();
    m_cleanedSize = removedSoFar();
    keepOutcome(nullptr, true, m_bindData);
    appRemoved();
    // What is left is what the result offers to remove: removed items have left their records,
    // a record with nothing left is gone, an item stopped half-way keeps what remains of it.
    QList<Record> left;
    for (const Record& r : std::as_const(m_bindData))
        if (r->totalCount() != 0)
            left.append(r);
    m_bindData = left;
    countLeft();
    dataChanged();
    m_steps.ovAppDetail->reloadData();
    setStep(PageStep::Done);
}

void CustomUninstallViewController::countLeft()
{
    m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = 0;
    for (const Record& r : std::as_const(m_bindData)) {
        r->addUpSelectedCountAndSize();
        m_scannedSize += r->totalSize();
        m_scannedCount += r->totalCount();
        m_selectedSize += r->selectedSize();
        m_selectedCount += r->selectedCount();
    }
}

bool CustomUninstallViewController::offersRemoveLeft() const
{
    const std::optional<Outcome> outcome = outcomeOf(nullptr);
    return outcome && !outcome->complete() && std::any_of(m_bindData.cbegin(), m_bindData.cend(), [](const Record& r) {
        return UninstallPage::offersRemoveLeft(r);
    });
}

void CustomUninstallViewController::onRescanClick(QObject*)
{
    if (m_step == PageStep::Done)
        startScan();
}

bool CustomUninstallViewController::appRemoved()
{
    bool removedAny = false;
    for (const Record& r : std::as_const(m_bindData)) {
        // The driver takes removed items out of the record: nothing left means it is gone.
        if (r->totalCount() != 0)
            continue;
        removedAny = true;
        if (!r->appPath().isEmpty())
            TextCall::send(m_delegate, "sendServerRemovedApp", { QVariant(r->appPath()) });
    }
    // The applications are counted again after every removal: one that kept an item may still
    // have lost its bundle.
    if (m_updateJunkClean)
        m_updateJunkClean(true);
    if (removedAny && m_updateAppUninstall)
        m_updateAppUninstall();
    return removedAny;
}

void CustomUninstallViewController::onSelectClick(QObject*)
{
    if (m_dragSelectView && m_dragSelectView->metaObject()->indexOfMethod("openPanel()") >= 0)
        QMetaObject::invokeMethod(m_dragSelectView, "openPanel", Qt::DirectConnection);
}

void CustomUninstallViewController::onAdClick(const QVariant& advert)
{
    if (advert.metaType() != QMetaType::fromType<AdModel>())
        return;
    const AdModel ad = advert.value<AdModel>();
    if (m_alerts.showAlert(this, Dialog::HelpArticle) == 0)
        return;
    // A feed's address opens in the browser only as a web address.
    FeedLink::open(ad.url);
}

bool CustomUninstallViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    if (textView == m_steps.tvResult)
        FeedLink::open(tr_("Share_URL"));
    return true;
}

// ---- scan ----

void CustomUninstallViewController::onScanStarted() { restartBar(m_steps.progressBar); }

void CustomUninstallViewController::onItemFound(const Record& record, const std::shared_ptr<AppItem>& item)
{
    if (!record)
        return;
    if (!item) {
        m_steps.appIcon->setImage(record->appIconImage());
        return;
    }
    showFound(item);
}

void CustomUninstallViewController::onScanProgress(double progress)
{
    m_steps.progressBar->setProgress(shownProgress(progress));
}

void CustomUninstallViewController::onRecordListed(const Record& record)
{
    if (!record || m_step != PageStep::Scanning)
        return;
    // Everything found starts ticked.
    if (!record->buildItemNodesWithCheckState(CheckState::On).isEmpty()) {
        RefreshList changed;
        record->setCheckState(CheckState::On, true, &changed);
    }
    record->addUpSelectedCountAndSize();
    m_selectedSize += record->selectedSize();
    m_selectedCount += record->selectedCount();
}

void CustomUninstallViewController::onScanFinished()
{
    // A stopped scan ends quietly.
    if (m_step != PageStep::Scanning)
        return;
    for (const Record& r : m_uninstallOP->uninstallApplist())
        if (!m_bindData.contains(r))
            m_bindData.append(r);
    m_steps.spinProgress();
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this)] {
        if (self && self->m_step == PageStep::Scanning)
            self->setStep(PageStep::Scanned);
    }));
}

// ---- removal ----

void CustomUninstallViewController::startRemoval(bool fromRemoveButton)
{
    if (!anythingTicked())
        return;
    // The scan's worker has returned long before step 3; make sure of it.
    m_run->prepare();
    setPaused(false);
    m_steps.progressBar->setProgressMode(0);
    m_steps.progressBar->setProgress(0);
    setStep(PageStep::Removing);
    watchRemoval(m_bindData);
    m_run->renewTicket();
    m_run->expectRemoval();
    auto start = m_run->whenCurrent([self = QPointer(this), fromRemoveButton] {
        if (!self || self->m_step != PageStep::Removing)
            return;
        self->m_run->runRemoval(
            [op = self->m_uninstallOP] { op->removeDetailUninstallApplications(); }, fromRemoveButton);
    });
    Platform::Dispatch::after(50, [start] { Platform::Dispatch::after(1000, start); });
}

void CustomUninstallViewController::onStartRemove(QObject*)
{
    if (m_step != PageStep::Scanned)
        return;
    startRemoval(true);
}

void CustomUninstallViewController::onRemoveStarted() { restartBar(m_steps.progressBar); }

void CustomUninstallViewController::onItemRemoved(
    const Record& record, const std::shared_ptr<AppItem>& item, double, bool ok)
{
    if (!record)
        return;
    if (!item) {
        m_steps.appIcon->setImage(record->appIconImage());
        return;
    }
    if (ok)
        countCleaned(item);
}

void CustomUninstallViewController::onRemoveProgress(double) { removalTick(); }

// The engine counts an item before it goes: the title and the bar follow what has left the disk.
bool CustomUninstallViewController::removalTick()
{
    if (m_step != PageStep::Removing)
        return false;
    showRemovedSoFar(m_steps.progressBar);
    return true;
}

void CustomUninstallViewController::onRemoveFinished()
{
    if (m_step != PageStep::Removing)
        return;
    layoutTitleViewBySize(removedSoFar());
    keepOutcome(nullptr, false);
    m_steps.spinProgress();
    appRemoved();
    Platform::Dispatch::after(1000, m_run->whenCurrent([self = QPointer(this)] {
        if (!self || self->m_step != PageStep::Removing)
            return;
        self->setStep(PageStep::Done);
        UninstallRun::offerAdvert(self->m_delegate);
    }));
}

} // namespace RovoRodozoz
