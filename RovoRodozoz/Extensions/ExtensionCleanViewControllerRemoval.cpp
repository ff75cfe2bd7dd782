// ExtensionCleanViewController: the removal's views and flow (the header says which file holds what).
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/TextView.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/ExtensionBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Junk/KeptRows.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFileInfo>

#include <algorithm>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

namespace {

constexpr double kTitleSize = 30;

TextView* plainText(QWidget* parent)
{
    auto* tv = new TextView(QRectF(), parent);
    tv->clearDefaultStyle();
    tv->setEditable(false);
    tv->setSelectable(false);
    tv->setDrawsBackground(false);
    return tv;
}

} // namespace

void ExtensionCleanViewController::buildRemovalViews()
{
    m_removal = new RemovalProgress(this, [this] { return showRemovalProgress(); });
    m_removalPanel = PageText::plainPanel(m_contentBox);
    m_tvRemovalTitle = plainText(m_removalPanel);
    m_btnStop = new HoverButton(QRectF(), m_removalPanel);
    const QImage stop = ExtendTool::getImage(QStringLiteral("stop"));
    m_btnStop->setNormalImage(stop, stop, stop, stop);
    m_btnStop->setToolTip(tr_("Button_Id10"));
    m_btnStop->setAction([this](Control* c) { onStopClick(c); });
    m_removalBar = new AnimateProgressBar(QRectF(), m_removalPanel);
    m_tvRemovalLine = plainText(m_removalPanel);
    m_tvResult = plainText(m_removalPanel);
    m_btnProcess = new GradientButton(QRectF(), m_removalPanel);
    m_btnProcess->setFont(PageText::pageFont(28));
    m_btnProcess->setAction([this](Control* c) { onProcessClick(c); });
    connect(m_bridge.get(), &BridgeAdapter::jobFinished, this, [this] {
        if (m_step == PageStep::Removing && !m_removal->isStopping())
            removalEnded();
    });
}

TextView* ExtensionCleanViewController::tvRemovalTitle() const { return m_tvRemovalTitle; }

TextView* ExtensionCleanViewController::tvResult() const { return m_tvResult; }

void ExtensionCleanViewController::layoutRemovalViews()
{
    const int w = m_removalPanel->width(), h = m_removalPanel->height();
    const int top = std::max(20, h / 2 - 150);
    const bool running = m_step == PageStep::Removing;
    // Beside the title while it runs; the title's room is what the widest figure needs, so
    // the ring keeps its place while the figure grows.
    QSizeF room = PageText::widestSizeLine(tr_("Text_Junk_Cleaning"), kTitleSize);
    room.setWidth(std::min(room.width() + 12, double(w - 80 - 38)));
    if (running) {
        const int left = int((w - (10 + room.width() + 28)) / 2);
        m_tvRemovalTitle->setGeometry(left, top, int(room.width()), int(room.height() + 6));
        m_btnStop->setGeometry(int(left + room.width() + 10), int(top + (room.height() + 6 - 28) / 2), 28, 28);
    } else {
        m_tvRemovalTitle->setGeometry(40, top, w - 80, int(room.height() + 6));
    }
    m_btnStop->setVisible(running);
    m_removalBar->setGeometry(40, top + 70, w - 80, 6);
    m_removalBar->setVisible(running);
    m_tvRemovalLine->setGeometry(40, top + 86, w - 80, 26);
    m_tvRemovalLine->setVisible(running);
    // The result: its line, then a line for each reason something stayed.
    m_tvResult->setGeometry(30, top, w - 60, 150);
    m_tvResult->setVisible(!running);
    m_tvRemovalTitle->setVisible(running);
    m_btnProcess->setGeometry(w / 2 - 110, std::min(h - 90, top + 200), 220, 64);
}

void ExtensionCleanViewController::startRemoval(const Kind& kind, const std::shared_ptr<ExtensionItem>& item)
{
    if (!kind || !item || m_step == PageStep::Removing)
        return;
    // The delete buttons show only with the list, once the query has returned: what may
    // still run is a worker winding down, which must not take the new run's Stop.
    m_job->stop();
    m_removing = item;
    m_removingSize = item->totalSize();
    m_removedSize = 0;
    m_removalLine.clear();
    m_step = PageStep::Removing;
    m_removal->begin();
    m_btnProcess->setTitle(tr_("Button_Id9"));
    m_btnProcess->setEnabled(true);
    m_btnStop->setEnabled(true);
    m_removalBar->setProgressMode(0);
    m_removalBar->setProgress(0);
    PageText::setTextView(
        m_tvRemovalLine, QString(), m_textColor, QString(), QColor(), QString(), QColor(), 12, 2, nullptr);
    writeRemovalTitle(0);
    showPanel(m_removalPanel);
    layoutRemovalViews();
    ExtensionOperation& op = ExtensionOperation::shared();
    op.reset();
    op.setDelegate(m_bridge.get());
    // Pause and Stop reach the walk inside the item; what leaves counts as it goes.
    m_job->start(m_removal->counting([kind] {
        const auto scope = ExtensionOperation::shared().stopScope();
        kind->removeExtensions();
    }));
}

void ExtensionCleanViewController::writeRemovalTitle(quint64 removed)
{
    QString number;
    const QString amount = SizeText::sizeText(removed, &number);
    PageText::setTextView(m_tvRemovalTitle, localizedFormat("Text_Junk_Cleaning", { amount }), m_titleColor, number,
        m_markColor, QString(), QColor(), kTitleSize, 2, nullptr);
}

bool ExtensionCleanViewController::showRemovalProgress()
{
    if (m_step != PageStep::Removing)
        return false;
    if (m_removal->isStopping())
        return true;
    const quint64 removed = m_removal->removedSoFar();
    writeRemovalTitle(removed);
    if (m_removingSize > 0)
        m_removalBar->setProgress(std::clamp(double(removed) / double(m_removingSize), m_removalBar->progress(), 1.0));
    const QString name = m_removing ? m_removing->itemName() : QString();
    if (const QString line = localizedFormat("Text_Junk_Cleaning1", { name }); line != m_removalLine) {
        m_removalLine = line;
        PageText::setTextView(
            m_tvRemovalLine, line, m_titleColor, name, m_markColor, QString(), QColor(), 12, 2, nullptr);
    }
    return true;
}

void ExtensionCleanViewController::enginePause(bool pause)
{
    if (pause)
        ExtensionOperation::shared().pause();
    else
        ExtensionOperation::shared().resume();
}

void ExtensionCleanViewController::onProcessClick(QObject*)
{
    if (m_step == PageStep::Done) {
        // From a stopped result: what is on the disk now.
        m_step = PageStep::None;
        onRefreshClick();
        return;
    }
    if (m_step != PageStep::Removing || m_removal->isStopping())
        return;
    const bool pause = !ExtensionOperation::shared().isPause();
    enginePause(pause);
    m_btnProcess->setTitle(tr_(pause ? "Button_Id5" : "Button_Id9"));
    m_btnStop->setEnabled(!pause);
}

void ExtensionCleanViewController::onStopClick(QObject*)
{
    if (m_step != PageStep::Removing || m_removal->isStopping())
        return;
    // The removal holds where it stands, inside the item too, while the user answers; the
    // question goes away by itself once the removal ended first.
    const bool hold = !ExtensionOperation::shared().isPause();
    if (hold)
        enginePause(true);
    const int32_t answer = m_alerts.showAlertUnless([this] { return m_job->ended(); }, this, Dialog::StopClean);
    if (answer == 0 || answer == PageAlert::Withdrawn) {
        if (hold)
            enginePause(false);
        return;
    }
    if (m_step != PageStep::Removing)
        return;
    m_btnStop->setEnabled(false);
    m_btnProcess->setTitle(tr_("Button_Stopping"));
    m_btnProcess->setEnabled(false);
    m_removal->stopThen(*m_job, [this] { finishStoppedRemoval(); });
}

void ExtensionCleanViewController::removalEnded()
{
    // Ran to its end: the list already follows what went (removedExtension).
    m_removal->end();
    m_step = PageStep::None;
    m_removing.reset();
    const bool shown = m_shown == m_removalPanel;
    // The worker is done with the kinds' lists now.
    settleSelectedKind();
    if (shown && m_shown == m_removalPanel)
        showPanel(m_extensionGroups.isEmpty() ? m_noDataPanel.data() : m_dataPanel.data());
}

void ExtensionCleanViewController::finishStoppedRemoval()
{
    m_job->stop();
    m_removedSize = m_removal->removedSoFar();
    m_step = PageStep::Done;
    // The item cut short stays for the reason it was left; one the Stop came before was
    // never reached.
    QList<Platform::KeptReason> each;
    quint64 notReached = 0;
    bool told = false;
    for (const RemovalKept::Left& l : m_removal->kept()->left()) {
        told = told || l.item == m_removing;
        if (l.why == Platform::KeptReason::Stopped && m_removal->bytesFreed() == 0)
            ++notReached;
        else
            each.append(l.why);
    }
    if (!told && m_removing && (QFileInfo::exists(m_removing->path()) || QFileInfo(m_removing->path()).isSymLink()))
        ++notReached;
    QStringList stayed;
    if (const QString kept = KeptRows::keptLine(each); !kept.isEmpty())
        stayed.append(kept);
    if (const QString never = KeptRows::notRemovedLine(notReached); !never.isEmpty())
        stayed.append(never);
    m_removing.reset();
    // The totals shown beside the page lose what went; the next scan counts afresh.
    saveConfig(
        [freed = m_removedSize](quint64& total, quint64&, quint64&) { total = total > freed ? total - freed : 0; });
    // The list no longer matches the disk: the result stays until the user scans again.
    clearRows();
    const QString size = SizeText::sizeText(m_removedSize);
    PageText::setResultText(m_tvResult, localizedFormat("Text_Junk_Stopped_Removed", { size }), size, QString(),
        m_titleColor, m_markColor, stayed.join(QLatin1Char('\n')), m_priorityTextColor);
    m_btnProcess->setTitle(tr_("Button_Scan_Again"));
    m_btnProcess->setEnabled(true);
    m_btnStop->setEnabled(true);
    layoutRemovalViews();
}

} // namespace RovoRodozoz
