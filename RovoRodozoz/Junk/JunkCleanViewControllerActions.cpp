// JunkCleanViewController: button handlers and flow (the header says which file holds what).
#include "Corvath/util/ShownProgress.h"
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/ItemBase.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Pellion/scrollview/OverlayScrollView.h"
#include "Platform/AppKit/ClipView.h"
#include "Platform/AppKit/Scroller.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/DataChangeBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;
using Platform::localized;

void JunkCleanViewController::waitForWorker() { m_job->wait(); }

bool JunkCleanViewController::isWorking() const { return m_job->isRunning(); }

void JunkCleanViewController::zeroTotals()
{
    clearCounts();
    m_found.clear();
    m_kept.clear();
    m_cleanStopped = false;
}

JunkCleanViewController::Roots JunkCleanViewController::roots() const { return m_roots; }

quint64 JunkCleanViewController::foundSize(const ScanNode* root) const
{
    const auto found = m_found.constFind(root);
    return found != m_found.cend() ? *found : 0;
}

// Runs work on the coordinator after delayMs, once any earlier worker returned.
// A stop or a start over in between cancels it.
void JunkCleanViewController::startWork(
    std::function<void(std::shared_ptr<ScanManager>)> work, int delayMs, bool highPriority)
{
    const quint64 ticket = ++m_ticket;
    m_job->expect();
    QTimer::singleShot(Platform::Dispatch::scaled(delayMs), this, [this, ticket, work, highPriority] {
        if (ticket != m_ticket)
            return;
        // start() waits for an old worker; after a confirmed stop it has already returned.
        m_job->start([manager = m_scanManager, work] { work(manager); },
            highPriority ? Platform::Dispatch::Priority::High : Platform::Dispatch::Priority::Default);
    });
}

// Stops the running scan or clean and returns once its worker has; its
// waiting reports are dropped.
void JunkCleanViewController::stopRun()
{
    ++m_ticket;
    m_job->stop();
}

// ---- buttons ----

void JunkCleanViewController::pauseOrResume(GradientButton* titled)
{
    if (m_scanManager->isPause()) {
        m_scanManager->resume();
        titled->setTitle(tr_("Button_Id9"));
        m_btnStop->setEnabled(true);
    } else {
        m_scanManager->pause();
        titled->setTitle(tr_("Button_Id5"));
        m_btnStop->setEnabled(false);
    }
}

// The two warnings before a clean; true when the clean may go on.
bool JunkCleanViewController::warnBeforeClean()
{
    if (m_scannedCount == 0) {
        m_alerts.showAlert(this, Dialog::NothingFound);
        startOverSequence(true);
        return false;
    }
    if (m_selectedCount == 0) {
        m_alerts.showAlert(this, Dialog::NothingSelected);
        return false;
    }
    return true;
}

void JunkCleanViewController::onProcessClick(QObject*)
{
    switch (m_step) {
    case PageStep::Scanning:
    case PageStep::Removing:
        pauseOrResume(m_btnProcess);
        return;
    case PageStep::Scanned:
        if (!warnBeforeClean())
            return;
        beginClean(false);
        return;
    case PageStep::Done:
        m_scanManager->startOver();
        setStep(PageStep::Ready);
        zeroTotals();
        return;
    default:
        break;
    }
    setStep(PageStep::Scanning);
    QTimer::singleShot(Platform::Dispatch::scaled(50), this, [this] {
        if (m_step != PageStep::Scanning)
            return;
        m_progressBar->setProgressMode(1);
        m_progressBar->startAnimation();
    });
    // The flags are cleared here, once an old worker returned, never by the new one:
    // a Pause or Stop given from the click on, also before its worker starts, holds.
    m_job->stop();
    m_scanManager->reset();
    startWork([](const std::shared_ptr<ScanManager>& manager) { manager->startScan(); }, 1050, false);
}

void JunkCleanViewController::beginClean(bool fromDetail)
{
    m_lastRemoved.clear();
    m_progressLine.clear();
    m_kept.clear();
    m_cleanStopped = false;
    m_cleanStartedAt = m_scanManager->now();
    setStep(PageStep::Removing);
    m_removal->begin();
    reloadOutline();
    QTimer::singleShot(Platform::Dispatch::scaled(50), this, [this, fromDetail] {
        if (m_step != PageStep::Removing)
            return;
        if (fromDetail) {
            if (Scroller* v = m_detailScrollView->verticalScroller())
                v->setDoubleValue(0);
            m_detailScrollView->contentView()->scrollToPoint(QPointF(0, 0));
            m_detailScrollView->setEnable(false);
        }
        m_progressBar->setProgressMode(1);
        m_progressBar->startAnimation();
    });
    // From the process panel 1 s after the click on the high-priority queue; from the detail panel about 1.05 s.
    startWork(m_removal->counting([](const std::shared_ptr<ScanManager>& manager) { manager->startClean(); }),
        fromDetail ? 1050 : 1000, !fromDetail);
}

void JunkCleanViewController::startOverSequence(bool layoutButton)
{
    m_scanManager->startOver();
    setStep(PageStep::Ready);
    zeroTotals();
    if (contentShown() != m_processPanel) {
        if (layoutButton) {
            layoutTitleView();
            layoutDetailView();
            layoutButtonView();
            showPanel(m_processPanel, 0);
            return;
        }
        showPanel(m_processPanel, 0);
        layoutTitleView();
        layoutDetailView();
    }
}

void JunkCleanViewController::onStopClick(QObject*)
{
    const PageStep step = m_step;
    if ((step != PageStep::Scanning && step != PageStep::Removing) || m_scanManager->isPause() || isStopping())
        return;
    const bool scan = step == PageStep::Scanning;
    // A clean holds where it stands, inside an item too, while the user answers; a scan
    // goes on. The question goes away by itself once the work ended first, and its
    // result shows, timed as the work took.
    if (!scan)
        m_scanManager->pause();
    const int32_t answer = m_alerts.showAlertUnless(
        [this] { return m_job->ended(); }, this, scan ? Dialog::StopScan : Dialog::StopClean);
    const bool confirmed = answer != 0 && answer != PageAlert::Withdrawn;
    if (!scan && !confirmed)
        m_scanManager->resume();
    if (confirmed && scan) {
        // The worker wakes to the stop; a new run can only start after it returned.
        stopRun();
        setStep(PageStep::Ready);
        m_scannedSize = m_selectedSize = m_selectedCount = m_cleanedSize = m_cleanedCount = 0;
    } else if (confirmed && m_step == PageStep::Removing) {
        confirmStopClean();
    }
}

// A confirmed Stop of the clean is final: the page shows at once that it is
// stopping, takes nothing more from the run's notices, and shows the result
// once the worker has returned (removal tests the stop between entries).
void JunkCleanViewController::confirmStopClean()
{
    // A start still waiting for its delay does nothing.
    ++m_ticket;
    m_removal->stopThen(*m_job, [this] { finishClean(true); });
    if (!isStopping())
        return;
    m_btnStop->setEnabled(false);
    m_btnDetailStop->setEnabled(false);
    m_btnDetailProcess->setTitle(tr_("Button_Stopping"));
    m_btnDetailProcess->setEnabled(false);
    layoutButtonView();
}

bool JunkCleanViewController::isStopping() const { return m_removal->isStopping(); }

void JunkCleanViewController::onDetailClick(QObject*)
{
    if (m_step != PageStep::Scanned && m_step != PageStep::Done)
        return;
    if (contentShown() != m_detailPanel)
        showPanel(m_detailPanel, 1);
    layoutDetail();
    m_btnDetailProcess->setTitle(tr_(m_step == PageStep::Scanned ? "Button_Id12" : "Button_Id4"));
    reloadOutline();
    for (const auto& root : m_detailSource) {
        root->setExpandState(true);
        m_detailOutlineView->expandItem(root, false);
    }
}

void JunkCleanViewController::onBackClick(QObject*)
{
    if (contentShown() == m_processPanel)
        return;
    changeIconByStep();
    layoutTitleView();
    layoutDetailView();
    showPanel(m_processPanel, 0);
}

void JunkCleanViewController::onDetailProcessClick(QObject*)
{
    switch (m_step) {
    case PageStep::Scanned:
        if (!warnBeforeClean())
            return;
        beginClean(true);
        return;
    case PageStep::Removing:
        pauseOrResume(m_btnDetailProcess);
        return;
    case PageStep::Done:
        onBackClick(nullptr);
        layoutButtonView();
        return;
    default:
        return;
    }
}

bool JunkCleanViewController::textViewClickedOnLink(TextView*, const QString& link, qsizetype)
{
    return link.isEmpty() && !link.isNull();
}

// ---- progress ----

void JunkCleanViewController::applyBarProgress(AnimateProgressBar* bar, double progress)
{
    // A share of an empty total (not a number) shows as 0; nothing passes 1.
    progress = shownProgress(progress);
    if (bar->progressMode() != 0) {
        bar->setProgressMode(0);
        bar->setProgress(0);
        bar->stopAnimation();
    }
    // A bar never moves back.
    if (progress >= bar->progress())
        bar->setProgress(progress);
}

void JunkCleanViewController::setProgressText(TextView* textView, const QString& name, double fontSize)
{
    PageText::setTextView(textView, localizedFormat("Text_Junk_Scanning", { name }), m_titleColor, name, m_markColor,
        QString(), QColor(), fontSize, 0, nullptr);
}

void JunkCleanViewController::onNodesScanStart()
{
    // The coordinator has built its roots before it reports the start.
    m_roots = m_scanManager->getScanNodes(nullptr);
}

void JunkCleanViewController::onNodeScanStart(const std::shared_ptr<Base>& node)
{
    if (!node || m_step != PageStep::Scanning)
        return;
    if (auto* scan = dynamic_cast<ScanNode*>(node.get())) {
        setProgressText(m_tvProgress, scan->name(), 12);
        return;
    }
    // A per-application scan names its application; a name outside plain ASCII keeps the text.
    if (auto* app = dynamic_cast<AppUninstallEntity*>(node.get()); app && ExtendTool::allUS_UK(app->appDisplayName()))
        setProgressText(m_tvProgress, app->appDisplayName(), 12);
}

void JunkCleanViewController::onNodeScanProgress(double progress)
{
    if (m_step != PageStep::Scanning)
        return;
    applyBarProgress(m_progressBar, progress);
    updateInfo();
}

void JunkCleanViewController::updateInfo()
{
    if (m_scanManager->isStop() || m_step != PageStep::Scanning)
        return;
    quint64 total = 0;
    for (const auto& root : m_roots)
        total += root->totalSize();
    // The title's size never goes down during a scan.
    if (total > m_scannedSize) {
        m_scannedSize = total;
        layoutTitleViewBySize(m_scannedSize);
    }
}

void JunkCleanViewController::onNodesScanComplete()
{
    m_progressBar->setProgressMode(2);
    m_progressBar->setProgress(1.0);
    QTimer::singleShot(Platform::Dispatch::scaled(300), this, [this] {
        if (m_step != PageStep::Scanning)
            return;
        m_roots = m_scanManager->getScanNodes(nullptr);
        m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = 0;
        m_found.clear();
        for (const auto& root : m_roots) {
            m_found.insert(root.get(), root->totalSize());
            m_scannedSize += root->totalSize();
            m_scannedCount += root->totalCount();
            m_selectedSize += root->selectedSize();
            m_selectedCount += root->selectedCount();
        }
        m_cleanedSize = m_cleanedCount = 0;
        m_detailSource = m_roots;
        for (const auto& root : m_detailSource)
            root->setDelegate(m_treeBridge.get());
        if (m_scannedCount != 0) {
            setStep(PageStep::Scanned);
            PageText::setTextView(
                m_tvProgress, QString(), m_titleColor, QString(), QColor(), QString(), QColor(), 12, 0, nullptr);
            return;
        }
        m_alerts.showAlert(this, Dialog::NothingFound);
        startOverSequence(false);
    });
}

void JunkCleanViewController::onNodesCleanStart()
{
    if (m_step == PageStep::Removing && !isStopping())
        m_cleanStartedAt = m_scanManager->now();
}

void JunkCleanViewController::onNodeCleaned(const QString& name)
{
    if (name.isEmpty() || m_step != PageStep::Removing || isStopping())
        return;
    m_lastRemoved = name;
    showRemovalProgress();
}

void JunkCleanViewController::readCleaned()
{
    // The sum of the rows, as the history and the sidebar have it.
    const CleanFreed::Figure freed = m_scanManager->freed().total(m_roots, m_removal->bytesFreed());
    m_cleanedSize = freed.size;
    m_cleanedCount = freed.count;
}

bool JunkCleanViewController::showRemovalProgress()
{
    if (m_step != PageStep::Removing)
        return false;
    const quint64 shown = m_cleanedSize;
    readCleaned();
    if (m_cleanedSize != shown) {
        if (contentShown() == m_processPanel)
            layoutTitleViewBySize(m_cleanedSize);
        else
            layoutDetailTitleViewBySize(m_cleanedSize);
    }
    if (isStopping())
        return true;
    // By the bytes too, so that the bar moves inside one large folder.
    if (m_selectedSize > 0) {
        const double part = double(m_cleanedSize) / double(m_selectedSize);
        applyBarProgress(m_progressBar, part);
        applyBarProgress(m_detailProgressBar, part);
    }
    const QString current = m_removal->current();
    if (!current.isEmpty())
        setRemovalLine("Text_Junk_Cleaning1", current);
    else if (!m_lastRemoved.isEmpty())
        setRemovalLine("Text_Junk_Cleaning", m_lastRemoved);
    return true;
}

// The name the page gives the item at path: its last component, but a volume trash's
// folder of one user (".Trashes/501") is that trash, named as the Trash row is.
static QString shownItemName(const QString& path)
{
    const QFileInfo item(path);
    if (QFileInfo(item.path()).fileName() == QLatin1String(".Trashes"))
        return Platform::localized(QStringLiteral("Node_Trash"));
    return item.fileName();
}

void JunkCleanViewController::setRemovalLine(const char* key, const QString& path)
{
    const QString name = shownItemName(path);
    // A name outside plain ASCII keeps the line as it was.
    if (name.isEmpty() || !ExtendTool::allUS_UK(name))
        return;
    const QString text = localizedFormat(key, { name });
    if (text == m_progressLine)
        return;
    m_progressLine = text;
    for (TextView* line : { m_tvProgress, m_tvDetailProgress })
        PageText::setTextView(line, text, m_titleColor, name, m_markColor, QString(), QColor(), 12, 0, nullptr);
}

void JunkCleanViewController::onNodeCleanProgress(double progress)
{
    if (m_step != PageStep::Removing || isStopping())
        return;
    applyBarProgress(m_progressBar, progress);
    applyBarProgress(m_detailProgressBar, progress);
}

void JunkCleanViewController::onNodesCleanComplete()
{
    if (m_step != PageStep::Removing || isStopping())
        return;
    finishClean(false);
}

void JunkCleanViewController::finishClean(bool stopped)
{
    m_removal->end();
    // A stopped run's worker has returned (or never started): this no longer waits,
    // and what the run still had queued is dropped.
    if (stopped)
        stopRun();
    m_cleanStopped = stopped;
    m_unreached.clear();
    // What the clean left and why, told on its worker to RemovalKept::Scope (RemovalProgress::counting),
    // the item a Stop cut short among them: the worker has returned.
    for (const RemovalKept::Left& left : m_removal->kept()->left())
        m_kept.note(left.item, left.why);
    readCleaned();
    m_cleanDiffTime = std::max<qint64>(0, m_cleanStartedAt.msecsTo(m_scanManager->now()));
    // The coordinator has recorded what each root's clean freed: the sidebar adds it.
    if (m_updateJunkClean)
        m_updateJunkClean(false);
    m_btnStop->setEnabled(true);
    m_btnDetailStop->setEnabled(true);
    if (contentShown() == m_processPanel)
        PageText::setTextView(
            m_tvProgress, QString(), m_titleColor, QString(), QColor(), QString(), QColor(), 12, 0, nullptr);
    else if (contentShown() == m_detailPanel)
        PageText::setTextView(
            m_tvDetailDescrible, QString(), m_titleColor, QString(), QColor(), QString(), QColor(), 14, 0, nullptr);
    setStep(PageStep::Done);
    m_detailScrollView->setEnable(true);
    reloadOutline();
    if (stopped)
        return;
    // Data the clean left alone (a browser still running) is named, not passed over in silence.
    const QStringList refused = m_scanManager ? m_scanManager->cleanRefusals() : QStringList();
    if (!refused.isEmpty())
        m_alerts.showAlert(this, Dialog::CleanRefused, refused);
}

} // namespace RovoRodozoz
