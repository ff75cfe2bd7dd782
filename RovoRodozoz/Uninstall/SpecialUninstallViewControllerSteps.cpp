// The special uninstall page's views of one application: the process panel
// with its step marks, name, version, title and progress lines and result,
// and the detail panel with the leftover tree.
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <algorithm>

namespace RovoRodozoz {

using PageText::lineView;
using PageText::plainPanel;

using namespace Platform::AppKit;
using Platform::localized;

// Keys here are Latin-1 literals, looked up at each call, so a title set once in a build method
// keeps the text it got then.
static QString tr_(const char* key) { return localized(QLatin1String(key)); }

// The link callback captures this and hands clicks in the panel's text to textViewClickedOnLink.
// The members of m_steps that showStepLook and the layout methods dereference have to be built
// before those run.
void SpecialUninstallViewController::buildProcessPanel()
{
    m_steps.buildProcessPanel(
        m_contentBox, this, m_descColor, true,
        [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); }, m_stepImages,
        m_stepPaleImages);
    // The tooltip goes on the built view, so this stays after the build call.
    m_steps.ivHome->setToolTip(tr_("Alert_Giveup_Confirm_Title"));
}

// The page itself is passed for each of the roles the panel needs filled, as it is the outline's
// data source and delegate.
void SpecialUninstallViewController::buildDetailPanel()
{
    m_steps.buildDetailPanel(m_contentBox, this, true, this, this, this);
    m_steps.btnRemove->setTitle(tr_("Button_Id15"));
}

// The general layout takes the page's current size first; the three calls after it place what
// depends on the version text and on the selected application's step.
void SpecialUninstallViewController::layoutSteps()
{
    m_steps.layout(width(), height(), 100, 470);
    layoutVersion();
    layoutTitleView();
    layoutDetailView();
}

// The panels of contentBox come in with a transition of the box: Detail from
// the right (mode 1), Back from the left; choosing and leaving an application fade.
void SpecialUninstallViewController::slideContent(QWidget* panel, unsigned slideMode)
{
    // Without this a repeated request would play the transition again over a panel that is already
    // there.
    if (m_contentShown == panel)
        return;
    // Added before the switch, so that the change of panels happens under the transition.
    UninstallStepViews::addTransition(m_contentBox, false, slideMode);
    showContent(panel);
}

// Same order as slideContent, with the fade flag set and no slide mode.
void SpecialUninstallViewController::fadeContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    UninstallStepViews::addTransition(m_contentBox, true, 0);
    showContent(panel);
}

// Chooses the box inside the process panel; which panel fills the content box is showContent's
// matter.
void SpecialUninstallViewController::showProcessBox(QWidget* panel) { m_steps.showProcessBox(panel); }

// The lit and pale image sets go along with each call, so a mark can change either way when the
// step moves back.
void SpecialUninstallViewController::setStepMarks(int lit)
{
    m_steps.setStepMarks(lit, m_stepImages, m_stepPaleImages);
}

// The look of the selected application's state, as just stored.
void SpecialUninstallViewController::showStepLook()
{
    // With no application selected the page keeps the look it had.
    if (!m_selAppEntity)
        return;
    // The copy holds the record for the whole method, even if a call below changes the selection.
    const Record app = m_selAppEntity;
    const qint64 step = app->processState();
    const bool paused = m_uninstallOP->isPause();
    // The states run from the scan (2) through its end (3) and the removal (4) to the result (5);
    // others show the application's information. The marks follow: 1 for a scan, 2 for scanned and
    // removing, 3 for the result.
    switch (step) {
    case 2:
        setStepMarks(1);
        showProcessBox(m_steps.progressPanel);
        m_steps.btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        // A paused run has Stop disabled, and Process carries the other title until the run goes
        // on.
        m_steps.btnStop->setEnabled(!paused);
        break;
    case 3:
        setStepMarks(2);
        // Mode 2 is the animated bar; it has to be stopped here because the panel that shows it
        // may be left without another call to it.
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        // A user already looking at the leftover tree stays there: the process panel, its box and
        // the button title change just when the detail panel is not the one shown.
        if (m_contentShown != m_steps.detailPanel) {
            showContent(m_steps.processPanel);
            showProcessBox(m_steps.selectedPanel);
            m_steps.btnProcess->setTitle(tr_("Button_Id12"));
        }
        // Set again from the record, because the result of a removal puts the check mark in this
        // view.
        m_steps.appIcon->setImage(app->appIconImage());
        showSelectedLine();
        break;
    case 4:
        setStepMarks(2);
        // Remove sits on the detail panel, so a removal can start from there; the process panel
        // has to come back for its progress to be seen.
        showContent(m_steps.processPanel);
        showProcessBox(m_steps.progressPanel);
        m_steps.btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!paused);
        break;
    case 5:
        setStepMarks(3);
        m_steps.appIcon->setImage(m_checkImage);
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        // Emptied now, so the next run does not open on the old progress.
        m_steps.progressBar->setProgress(0);
        // The four counts are read back from the record, replacing whatever the last scan or tick
        // left in the page's shared counts.
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        showProcessBox(m_steps.resultPanel);
        showResultText();
        m_steps.btnProcess->setTitle(tr_("Button_Id17"));
        break;
    // Covers each state not listed above, such as 0, so an unknown value falls back to the
    // starting look.
    default:
        setStepMarks(1);
        m_steps.appIcon->setImage(app->appIconImage());
        showProcessBox(m_steps.infoPanel);
        m_steps.btnProcess->setTitle(tr_("Button_Id11"));
        break;
    }
    // The name and version give way to the title line while it has something to say.
    const bool titled = step == 2 || step == 4 || step == 5;
    m_steps.tvAppTitle->setVisible(!titled);
    m_steps.versionPanel->setVisible(!titled);
    m_steps.titleView->setVisible(titled);
    // Placed after the visibility is settled, as title and progress are laid out by the step just
    // shown.
    layoutTitleView();
    layoutDetailView();
    // Same condition as untitled: the way home is offered before a scan and once scanned, but not
    // during a run or at its result.
    m_steps.ivHome->setVisible(step != 2 && step != 4 && step != 5);
}

void SpecialUninstallViewController::layoutVersion() { m_steps.layoutVersion(); }

// Draws the title line afresh from the stored counts, for a resize or a change of step. The result
// is drawn here directly because layoutTitleViewBySize leaves that step's line alone.
void SpecialUninstallViewController::layoutTitleView()
{
    // No selection counts as state 0, which takes the path of an application not yet scanned.
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    if (step == 5)
        m_steps.showTitleLine(5, m_cleanedSize, true, m_titleColor, m_markColor);
    else
        layoutTitleViewBySize(step == 4 ? m_cleanedSize : m_scannedSize);
}

// The title line of the scan and the removal: "found/removed <size>", with the Stop button
// beside it (a removal can be stopped too); the end keeps its line, other states leave it empty.
void SpecialUninstallViewController::layoutTitleViewBySize(quint64 size)
{
    // Held from the reading of the step to the drawing of the line, so both belong together.
    QMutexLocker lock(&m_recursiveLock);
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    // A size reported late, after the result is shown, must not overwrite the result line; it
    // merely hides Stop.
    if (step == 5) {
        m_steps.btnStop->hide();
        return;
    }
    m_steps.showTitleLine(step, size, true, m_titleColor, m_markColor);
}

// The progress layout is told whether a run is on: true for 2 and 4, false for the rest, no
// selection included.
void SpecialUninstallViewController::layoutDetailView()
{
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    m_steps.layoutProgress(step == 2 || step == 4);
}

void SpecialUninstallViewController::showSelectedLine()
{
    m_steps.showSelectedLine(m_selectedSize, m_titleColor, m_markColor);
}

// dataChanged calls this after summing the ticked nodes, so the text follows each change of a
// tick.
void SpecialUninstallViewController::showDescribe() { m_steps.showDescribe(m_selectedSize, m_descColor, m_markColor); }

// Reads m_cleanedSize, what was removed, not the selected size, which can be larger when something
// stayed.
void SpecialUninstallViewController::showResultText() { m_steps.showResult(m_cleanedSize, m_titleColor, m_markColor); }

} // namespace RovoRodozoz
