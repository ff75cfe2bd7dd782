/*
 * Steers the step views held in m_steps through the uninstall of one application. The constructor
 * loads the step pictures, stepHandlers ties the buttons to the page, and slideContent swaps the
 * process and detail panels in the content box. Subclasses supply the current step, the title line
 * and showContent. The methods here ask shownStep() what may be shown and hand the page's sizes
 * and colours down to m_steps. Result texts start from outcomeOf(record), with m_cleanedSize as
 * the fallback.
 */
#include "RovoRodozoz/Uninstall/UninstallStepsPage.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/PageText.h"

namespace RovoRodozoz {

UninstallStepsPage::UninstallStepsPage(const QRectF& frame, QWidget* parent)
    : UninstallPage(frame, std::make_shared<UninstallOperation>(), 36, parent)
{
    m_checkImage = ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 });
    static const char* const marks[3] = { "One_Step", "Two_Step", "Three_Step" };
    static const char* const pale[3] = { "One_Step_pale", "Two_Step_Pale", "Three_Step_Pale" };
    // One index ties the normal and pale pictures together: i = 1 loads Two_Step and Two_Step_Pale
    // into slot 1 of both arrays.
    for (int i = 0; i < 3; ++i) {
        m_stepImages[i] = ExtendTool::getImage(QLatin1String(marks[i]));
        m_stepPaleImages[i] = ExtendTool::getImage(QLatin1String(pale[i]));
    }
}

Platform::AppKit::OutlineView* UninstallStepsPage::treeOutline() const { return m_steps.ovAppDetail; }

UninstallStepViews::Handlers UninstallStepsPage::stepHandlers()
{
    // Each lambda captures this, so the handlers must not be called after the page is gone. The
    // virtual ones reach the subclass's override at the time of the click.
    return UninstallStepViews::Handlers {
        .home = [this](QObject* s) { onHomeClick(s); },
        .stop = [this](QObject* s) { onStopClick(s); },
        .detail = [this](QObject* s) { onDetailClick(s); },
        .process = [this](QObject* s) { onProcessClick(s); },
        .back = [this](QObject* s) { onBackClick(s); },
        .remove = [this](QObject* s) { onStartRemove(s); },
        .rescan = [this](QObject* s) { onRescanClick(s); },
    };
}

void UninstallStepsPage::slideContent(QWidget* panel, unsigned slideMode)
{
    // A panel already in place gets no transition. This method doesn't set m_contentShown itself,
    // so the check depends on showContent having recorded the panel.
    if (m_contentShown == panel)
        return;
    // The transition goes on the box before the panels are swapped, so that the swap is what
    // slides.
    UninstallStepViews::addTransition(m_contentBox, false, slideMode);
    showContent(panel);
}

void UninstallStepsPage::showProcessBox(QWidget* panel) { m_steps.showProcessBox(panel); }

void UninstallStepsPage::layoutVersion() { m_steps.layoutVersion(); }

void UninstallStepsPage::onDetailClick(QObject*)
{
    // The title is set before the step check, so it changes even when the click goes no further.
    m_steps.btnRemove->setTitle(PageText::tr_("Button_Id15"));
    if (shownStep() != PageStep::Scanned)
        return;
    slideContent(m_steps.detailPanel, 1);
    showDescribe();
    m_steps.openDetailTree();
}

void UninstallStepsPage::onBackClick(QObject*)
{
    // Stops a second Back from laying out and sliding a panel that is already there.
    if (m_contentShown == m_steps.processPanel)
        return;
    slideContent(m_steps.processPanel, 0);
    layoutTitleView();
    layoutDetailView();
    showSelectedLine();
}

void UninstallStepsPage::showTitleOrName(PageStep step)
{
    // Scanned is not in this list, so the name and version show then and the title line is hidden.
    const bool titled = step == PageStep::Scanning || step == PageStep::Removing || step == PageStep::Done;
    m_steps.tvAppTitle->setVisible(!titled);
    m_steps.versionPanel->setVisible(!titled);
    m_steps.titleView->setVisible(titled);
    layoutTitleView();
    layoutDetailView();
}

void UninstallStepsPage::layoutDetailView()
{
    const PageStep step = shownStep();
    // Done has a title line but no running work, so unlike in showTitleOrName it does not count
    // here.
    m_steps.layoutProgress(step == PageStep::Scanning || step == PageStep::Removing);
}

void UninstallStepsPage::showSelectedLine() { m_steps.showSelectedLine(m_selectedSize, m_titleColor, m_markColor); }

void UninstallStepsPage::showDescribe() { m_steps.showDescribe(m_selectedSize, m_descColor, m_markColor); }

void UninstallStepsPage::showResultText(const Record& record)
{
    // The last removal of record on this page, else what the page counted.
    const Outcome outcome = outcomeOf(record).value_or(Outcome { m_cleanedSize, false, QString() });
    if (outcome.stopped) {
        // The title line above already reads "Stopped: <size> removed": under it, only what stayed and why.
        PageText::setResultText(m_steps.tvResult, QString(), QString(), QString(), m_titleColor, m_markColor,
            outcome.kept, m_keptTextColor);
        return;
    }
    showOutcome(m_steps.tvResult, outcome);
}

void UninstallStepsPage::showResultLook(const std::optional<Outcome>& outcome, const Record& app, bool removeLeft)
{
    // A missing outcome counts as complete and ends in the early return below, so the later code
    // can read outcome without testing it again.
    const bool complete = !outcome || outcome->complete();
    m_steps.btnRescan->setVisible(!complete);
    if (complete) {
        m_steps.appIcon->setImage(m_checkImage);
        m_steps.btnProcess->setTitle(PageText::tr_("Button_Id17"));
        return;
    }
    // A null app, or one whose bundle is gone, gets the leftover picture instead of its own icon.
    m_steps.appIcon->setImage(app && outcome->bundleThere
            ? app->appIconImage()
            : ExtendTool::getSVGImage(QStringLiteral("AppLeftover"), { 128, 128 }));
    m_steps.btnProcess->setTitle(PageText::tr_(removeLeft ? "Button_Id12" : "Button_Id17"));
}

void UninstallStepsPage::showResultTitle(const std::optional<Outcome>& outcome, quint64 size)
{
    // Without an outcome the title is that of a run which was not stopped.
    m_steps.showTitleLine(PageStep::Done, size, false, m_titleColor, m_markColor, outcome && outcome->stopped);
}

} // namespace RovoRodozoz
