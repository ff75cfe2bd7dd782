// ToolBoxViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// The work of a clear on a driver that may be gone by the time it runs.
template <typename Op> static std::function<void()> clearingWith(const std::shared_ptr<Op>& driver)
{
    return [weak = std::weak_ptr<Op>(driver)] {
        if (auto op = weak.lock())
            op->clearApp();
    };
}

void ToolBoxViewController::applyStep()
{
    const bool size = sizeTool();
    switch (m_step) {
    case PageStep::Scanning:
        m_ivOneStep->setImage(m_oneImage);
        m_ivTwoStep->setImage(m_twoPaleImage);
        m_ivThreeStep->setImage(m_threePaleImage);
        showProcess(m_progressPanel);
        m_btnProcess->setTitle(tr_("Button_Id11"));
        m_btnProcess->setEnabled(true);
        m_btnStop->setEnabled(true);
        layoutTitleView();
        m_progressBar->show();
        m_ivHome->hide();
        return;
    case PageStep::Scanned:
        m_ivOneStep->setImage(m_oneImage);
        m_ivTwoStep->setImage(m_twoImage);
        m_ivThreeStep->setImage(m_threePaleImage);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        // The detail panel stays in front.
        if (m_contentShown == m_detailPanel) {
            m_ivHome->show();
            return;
        }
        showContent(m_processPanel);
        showProcess(m_selectedPanel);
        writeSelection();
        m_btnProcess->setTitle(tr_(size ? "Button_Id12" : "Button_Id18"));
        layoutTitleView();
        m_progressBar->hide();
        m_ivHome->show();
        return;
    case PageStep::Removing:
        m_ivOneStep->setImage(m_oneImage);
        m_ivTwoStep->setImage(m_twoImage);
        m_ivThreeStep->setImage(m_threePaleImage);
        showContent(m_processPanel);
        showProcess(m_progressPanel);
        // A clean or a repair offers Pause, as every page that removes.
        m_btnProcess->setTitle(tr_(enginePaused() ? "Button_Id5" : "Button_Id9"));
        m_btnProcess->setEnabled(true);
        layoutTitleView();
        m_progressBar->show();
        m_ivHome->hide();
        return;
    case PageStep::Done:
        m_ivOneStep->setImage(m_oneImage);
        m_ivTwoStep->setImage(m_twoImage);
        m_ivThreeStep->setImage(m_threeImage);
        // The check mark only for a run that did all it was asked; a stopped one keeps the application's icon.
        if (!m_cleanStopped)
            m_appIcon->setImage(m_checkImage);
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        showProcess(m_resultPanel);
        writeResult();
        // Stopped: scan again, or remove (repair) what is left, as the uninstall pages offer.
        m_btnRescan->setVisible(m_cleanStopped);
        if (offersRemoveLeft())
            m_btnProcess->setTitle(tr_(size ? "Button_Id12" : "Button_Id18"));
        else
            m_btnProcess->setTitle(tr_(size ? "Button_Id17" : "Button_Id19"));
        m_btnProcess->setEnabled(true);
        layoutTitleView();
        m_progressBar->hide();
        m_ivHome->hide();
        return;
    default:
        m_ivOneStep->setImage(m_oneImage);
        m_ivTwoStep->setImage(m_twoPaleImage);
        m_ivThreeStep->setImage(m_threePaleImage);
        showProcess(m_infoPanel);
        m_btnProcess->setTitle(tr_("Button_Id11"));
        m_btnProcess->setEnabled(true);
        layoutTitleView();
        m_progressBar->hide();
        m_ivHome->show();
        if (m_chooseType != 0 && m_contentShown != m_mainPanel)
            showContent(m_dragPanel);
        return;
    }
}

void ToolBoxViewController::onDetailClick()
{
    if (m_step != PageStep::Scanned)
        return;
    slideContent(m_detailPanel, 1);
    static const char* const titles[] = { "Clean_iTunes", "Clean_Xcode", "Clean_Sketch", "App_Reset" };
    m_detailPanel->lbMainTitle()->setStringValue(tr_(titles[std::clamp<qint64>(m_chooseType, 0, 3)]));
    writeDescribe();
    m_detailPanel->btnRemove()->setTitle(tr_(sizeTool() ? "Button_Id15" : "Button_Id18"));
    m_detailPanel->reloadAndExpand();
}

void ToolBoxViewController::onBackClick()
{
    if (m_contentShown == m_processPanel)
        return;
    slideContent(m_processPanel, 0);
    layoutTitleView();
    writeSelection();
}

void ToolBoxViewController::onStartRemove()
{
    // From the detail panel the clean or repair runs at high priority, 1 s after the click.
    startRemoval(1000, true);
}

void ToolBoxViewController::startRemoval(int delayMs, bool highPriority)
{
    if (m_selectedCount == 0) {
        m_alerts.showAlert(this, Dialog::NothingSelected);
        return;
    }
    engineReset();
    m_mediaCounted.clear();
    // A removal of what a Stop left counts from nothing: its result is what it removes.
    m_cleanedSize = m_cleanedCount = 0;
    m_progressLine.clear();
    m_cleanStopped = false;
    PageText::setTextView(
        m_tvProgress, QString(), m_titleColor, QString(), QColor(), QString(), QColor(), 12, 2, nullptr);
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setStep(PageStep::Removing);
    if (!sizeTool()) {
        startRepair(delayMs, highPriority);
        return;
    }
    m_removal->begin();
    const std::function<void()> clear = m_chooseType == 0 ? clearingWith(m_itunesOp) : clearingWith(m_appClearOp);
    startWork(m_removal->counting(clear), delayMs, highPriority);
}

bool ToolBoxViewController::isStopping() const { return m_removal->isStopping(); }

bool ToolBoxViewController::showRemovalProgress()
{
    if (m_step != PageStep::Removing)
        return false;
    if (isStopping())
        return true;
    const quint64 removed = m_removal->removedSoFar(sizeTool() ? m_cleanedSize : 0);
    layoutTitleViewBySize(removed);
    // By the bytes, so that the bar moves inside one large folder.
    if (const quint64 whole = sizeTool() ? m_selectedSize : repairBytes(); whole > 0)
        setBarProgress(std::max(m_progressBar->progress(), double(removed) / double(whole)));
    const QString name = QFileInfo(m_removal->current()).fileName();
    if (name.isEmpty())
        return true;
    const QString text = localizedFormat("Text_Junk_Cleaning1", { name });
    if (text == m_progressLine)
        return true;
    m_progressLine = text;
    PageText::setTextView(m_tvProgress, text, m_titleColor, name, m_markColor, QString(), QColor(), 12, 2, nullptr);
    return true;
}

bool ToolBoxViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    if (textView != m_tvResult)
        return true;
    // Only a web address leaves the program, whatever the tables say.
    FeedLink::open(tr_("Share_URL"));
    return true;
}

void ToolBoxViewController::waitForWorker() { m_job->wait(); }

bool ToolBoxViewController::isWorking() const { return m_job->isRunning(); }

// The tool's driver: the media driver for tile 0, the reset driver for
// Xcode and Sketch, the repair driver otherwise.
AppClearOperation& ToolBoxViewController::engine() const
{
    if (m_chooseType == 0)
        return *m_itunesOp;
    if (sizeTool())
        return *m_appClearOp;
    return *m_appFixOp;
}

void ToolBoxViewController::engineReset() { engine().reset(); }

void ToolBoxViewController::engineClearAll() { engine().clearAllData(); }

void ToolBoxViewController::enginePause(bool pause)
{
    if (pause)
        engine().pause();
    else
        engine().resume();
}

bool ToolBoxViewController::enginePaused() const { return engine().isPause(); }

// Runs work after delayMs, once any earlier worker returned; a stop or a
// home in between cancels it.
void ToolBoxViewController::startWork(std::function<void()> work, int delayMs, bool highPriority)
{
    const quint64 ticket = ++m_ticket;
    m_job->expect();
    QTimer::singleShot(Platform::Dispatch::scaled(delayMs), this, [this, ticket, work, highPriority] {
        if (ticket != m_ticket)
            return;
        m_job->start(work, highPriority ? Platform::Dispatch::Priority::High : Platform::Dispatch::Priority::Default);
    });
}

// Stops the running worker and returns once it has; its waiting reports are dropped.
void ToolBoxViewController::stopRun()
{
    ++m_ticket;
    m_job->stop();
}

// ---- tiles and buttons ----

void ToolBoxViewController::onBlockClick(const QVariant& number)
{
    const qint64 type = number.toLongLong();
    if (type < 0 || type > 3) {
        if (m_alerts.showAlert(this, Dialog::ComingSoon) != 0) {
            const QString url = tr_("Follow_Us_URL");
            if (!url.isEmpty())
                GeneralUtility::openURL(url);
        }
        return;
    }
    m_chooseType = type;
    struct Tool {
        const char* bundleId;
        const char* appName;
        const char* title;
        const char* name;
        // The start page's picture: the figure of the tool's tile.
        const char* picture;
    };
    static const Tool tools[] = { { nullptr, nullptr, "Clean_iTunes", "iTunes", "iTunesStart" },
        { "com.apple.dt.Xcode", "Xcode.app", "Clean_Xcode", "Xcode", "XcodeStart" },
        { "com.bohemiancoding.sketch3", "Sketch.app", "Clean_Sketch", "Sketch", "SketchStart" },
        { nullptr, nullptr, "App_Reset", nullptr, "Tool_Box" } };
    const Tool& tool = tools[type];
    if (tool.bundleId && !GeneralUtility::isExsitAppWithIdentifier(QString::fromLatin1(tool.bundleId))) {
        m_alerts.showAlert(this, Dialog::NotInstalled, { QString::fromLatin1(tool.appName) });
        return;
    }
    m_dragSelectView->setDragIcon(ExtendTool::getImage(QString::fromLatin1(tool.picture)));
    showContent(m_dragPanel);
    if (type != 3) {
        m_bindData.clear();
        m_mediaData.clear();
    }
    setStep(PageStep::None);
    m_dragTitle->setStringValue(tr_(tool.title));
    const QString describe = tool.name ? localizedFormat("Text_App_Clear_Start", { QString::fromLatin1(tool.name) })
                                       : tr_("Text_Drag_Select_Fix");
    PageText::setTextViewFont(m_dragDescribe, describe, m_descColor, PageText::pageFont(18), 2, nullptr);
    layoutDragDescribe();
    m_btnStart->setTitle(tr_(type == 3 ? "Button_Id20" : "Button_Id11"));
}

void ToolBoxViewController::onStartClick()
{
    if (m_chooseType < 0 || m_chooseType > 2) {
        // The repair tool: the choice comes back through the filter and dragSelectFile.
        zeroTotals();
        m_dragSelectView->openPanel();
        return;
    }
    zeroTotals();
    showContent(m_processPanel);
    showProcess(m_progressPanel);
    m_bindData.clear();
    m_mediaData.clear();
    setStep(PageStep::Scanning);
    engine().clearAllData();
    engine().reset();
    if (m_progressBar->progressMode() != 1)
        m_progressBar->setProgressMode(1);
    m_progressBar->startAnimation();
    m_btnProcess->setTitle(tr_("Button_Id9"));
    if (m_chooseType == 0) {
        const std::shared_ptr<iTunesAppEntity> record = iTunesOperation::buildApp();
        if (record)
            m_appIcon->setImage(record->appIconImage());
        std::weak_ptr<iTunesOperation> weak = m_itunesOp;
        startWork(
            [weak, record] {
                if (auto op = weak.lock())
                    op->queryiTunesFile(0, record);
            },
            0, false);
        return;
    }
    m_validApps = AppClearOperation::buildClearApp(m_chooseType == 1 ? 1 : 2);
    if (!m_validApps.isEmpty())
        m_appIcon->setImage(m_validApps.first()->appIconImage());
    const Records records = m_validApps;
    std::weak_ptr<AppClearOperation> weak = m_appClearOp;
    startWork(
        [weak, records] {
            if (auto op = weak.lock())
                op->queryClearApp(records);
        },
        0, false);
}

void ToolBoxViewController::onProcessClick()
{
    switch (m_step) {
    case PageStep::Scanning:
    case PageStep::Removing:
        if (enginePaused()) {
            enginePause(false);
            m_btnProcess->setTitle(tr_("Button_Id9"));
            m_btnStop->setEnabled(true);
        } else {
            enginePause(true);
            m_btnProcess->setTitle(tr_("Button_Id5"));
            m_btnStop->setEnabled(false);
        }
        return;
    case PageStep::Scanned:
        // From the result step: 0.05 s to the hand-over, then 1 s, at default priority.
        startRemoval(1050, false);
        return;
    case PageStep::Done:
        if (offersRemoveLeft()) {
            // What the Stop left, as the first removal would have taken it.
            dataChanged();
            startRemoval(1050, false);
            return;
        }
        // Done: the tool's work is over, back to the Tool Box's tiles.
        showContent(m_mainPanel);
        setStep(PageStep::Ready);
        return;
    default:
        if (!sizeTool()) {
            startRepairCheck();
            return;
        }
        engineClearAll();
        engineReset();
        return;
    }
}

void ToolBoxViewController::onRescanClick()
{
    if (m_step != PageStep::Done || !m_cleanStopped)
        return;
    m_cleanStopped = false;
    m_btnRescan->hide();
    if (sizeTool()) {
        onStartClick();
        return;
    }
    zeroTotals();
    startRepairCheck();
}

void ToolBoxViewController::dropRun()
{
    stopRun();
    zeroTotals();
    m_bindData.clear();
    m_mediaData.clear();
    engineClearAll();
    setStep(PageStep::Ready);
}

void ToolBoxViewController::onStopClick()
{
    const bool scan = m_step == PageStep::Scanning;
    const bool clean = m_step == PageStep::Removing && !isStopping();
    if (!scan && !clean)
        return;
    // A clean holds where it stands, inside an item too, while the user answers; a scan
    // goes on. The question goes away by itself once the work ended first: its result
    // shows, timed as the work took.
    const bool hold = clean && !enginePaused();
    if (hold)
        enginePause(true);
    const int32_t answer = m_alerts.showAlertUnless(
        [this] { return m_job->ended(); }, this, scan ? Dialog::StopScan : Dialog::StopClean);
    if (answer == 0 || answer == PageAlert::Withdrawn) {
        if (hold)
            enginePause(false);
        return;
    }
    if (scan && m_step == PageStep::Scanning) {
        // The worker ends at its next check; the page moves on once it returned.
        dropRun();
    } else if (!scan && m_step == PageStep::Removing) {
        confirmStopClean();
    }
}

// A confirmed Stop of a clean is final: the page shows at once that it is stopping,
// takes nothing more from the run's notices, and shows what really went once the
// worker has returned (removal tests the stop between entries).
void ToolBoxViewController::confirmStopClean()
{
    // A start still waiting for its delay does nothing.
    ++m_ticket;
    m_btnStop->setEnabled(false);
    m_btnProcess->setTitle(tr_("Button_Stopping"));
    m_btnProcess->setEnabled(false);
    m_removal->stopThen(*m_job, [this] { finishStoppedClean(); });
}

void ToolBoxViewController::finishStoppedClean()
{
    // The worker has returned (or never started): this no longer waits, and what
    // the run still had queued is dropped.
    stopRun();
    m_cleanedSize = m_removal->removedSoFar(sizeTool() ? m_cleanedSize : 0);
    m_cleanStopped = true;
    m_btnStop->setEnabled(true);
    setStep(PageStep::Done);
}

void ToolBoxViewController::onHomeClick()
{
    if (m_step == PageStep::None || m_step == PageStep::Ready) {
        showContent(m_mainPanel);
        return;
    }
    const int32_t answer = m_alerts.showAlert(this, Dialog::GiveUp);
    if (answer == 0)
        return;
    dropRun();
    showContent(m_mainPanel);
}

// ---- driver reports (GUI thread) ----

void ToolBoxViewController::onScanStarted()
{
    m_progressBar->setProgress(0);
    if (m_progressBar->progressMode() != 0) {
        m_progressBar->setProgressMode(0);
        m_progressBar->stopAnimation();
    }
}

void ToolBoxViewController::onScanFound(
    const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item)
{
    if (m_chooseType != 1 && m_chooseType != 2)
        return;
    if (!item) {
        if (record)
            m_appIcon->setImage(record->appIconImage());
        return;
    }
    countFound(item);
    layoutTitleViewBySize(m_scannedSize);
}

void ToolBoxViewController::finishStepLater(PageStep from, PageStep to)
{
    if (m_progressBar->progressMode() != 2) {
        m_progressBar->setProgressMode(2);
        m_progressBar->startAnimation();
    }
    const quint64 ticket = m_ticket;
    QTimer::singleShot(Platform::Dispatch::scaled(1000), this, [this, ticket, from, to] {
        if (ticket == m_ticket && m_step == from)
            setStep(to);
    });
}

void ToolBoxViewController::onScanCompleted()
{
    if (engine().isStop() || m_step != PageStep::Scanning)
        return;
    if (!sizeTool()) {
        if (!repairCheckCompleted())
            return;
    } else {
        if (m_chooseType == 0)
            m_mediaData = m_itunesOp->mediaApps();
        else
            m_bindData = m_appClearOp->clearApps();
        quint64 found = 0;
        for (const auto& record : m_bindData)
            found += record->totalCount();
        for (const auto& record : m_mediaData)
            found += record->totalCount();
        // Nothing found is said, as the junk scan says it, and the tool starts over:
        // an empty group would offer a tick with nothing behind it.
        if (found == 0) {
            m_bindData.clear();
            m_mediaData.clear();
            dataChanged();
            m_alerts.showAlert(this, Dialog::NothingFound);
            setStep(PageStep::Ready);
            showContent(m_dragPanel);
            return;
        }
    }
    dataChanged();
    finishStepLater(PageStep::Scanning, PageStep::Scanned);
}

void ToolBoxViewController::onItemCleared(
    const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item, bool ok)
{
    if (!item) {
        if (record)
            m_appIcon->setImage(record->appIconImage());
        return;
    }
    // A failed removal moves the bar but is not counted; after a confirmed Stop nothing is.
    if (!ok || isStopping())
        return;
    countCleaned(item);
}

void ToolBoxViewController::onMediaFound(
    const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<FileEntity>& file)
{
    if (m_chooseType != 0 || !file)
        return;
    (void)record;
    countFound(file);
    layoutTitleViewBySize(m_scannedSize);
}

// Media removals count like the reset's, successes only.
void ToolBoxViewController::onMediaCleared(const std::shared_ptr<ItemBase>& item, bool ok)
{
    if (m_chooseType != 0 || !item || !ok || isStopping() || m_mediaCounted.contains(item.get()))
        return;
    m_mediaCounted.insert(item.get());
    countCleaned(item);
}

void ToolBoxViewController::onClearCompleted()
{
    if (m_step != PageStep::Removing || isStopping())
        return;
    if (sizeTool()) {
        m_removal->end();
        m_cleanedSize = m_removal->removedSoFar(m_cleanedSize);
        layoutTitleViewBySize(m_cleanedSize);
    }
    finishStepLater(PageStep::Removing, PageStep::Done);
}

} // namespace RovoRodozoz
