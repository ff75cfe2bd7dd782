// CustomUninstallViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/ShownPanel.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"
#include "RovoRodozoz/Uninstall/DropCheck.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

using PageText::plainPanel;

// The order of the body matters: the pictures are loaded before buildViews() hands them to the
// drop panel, and the bridge is connected before the driver gets it as delegate, so no notice of
// the engine can arrive without a receiver.
CustomUninstallViewController::CustomUninstallViewController(
    std::function<void(bool)> junkCleanHandler, std::function<void()> uninstallHandler, QWidget* parent)
    : UninstallStepsPage(QRectF(0, 0, 750, 620), parent)
    , m_updateJunkClean(std::move(junkCleanHandler))
    , m_updateAppUninstall(std::move(uninstallHandler))
{
    // The drop area's picture, centred on the banner's disc.
    m_dragImage = ExtendTool::getImage(QStringLiteral("DragApplication"));
    m_lightImage = ExtendTool::getImage(QStringLiteral("Light"));

    m_bridge = AppsDelegateBridge::create();
    m_bridge->setScanDetail(true);
    // The worker's pauses after its notices, so the page's lines keep pace.
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsScanStart, 1000);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsScanWithProgress, 500);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsRemoveStart, 1000);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsRemove, 50000);
    connect(m_bridge.get(), &AppsDelegateBridge::refused, this, &CustomUninstallViewController::onRefused);
    // A scan without applications falls back to Ready, whose look brings the information panel
    // back, so Process can start again.
    connect(m_bridge.get(), &AppsDelegateBridge::scanHadNoApps, this, [this] { setStep(PageStep::Ready); });
    connect(m_bridge.get(), &AppsDelegateBridge::scanStarted, this, &CustomUninstallViewController::onScanStarted);
    connect(m_bridge.get(), &AppsDelegateBridge::scanItemFound, this, &CustomUninstallViewController::onItemFound);
    connect(m_bridge.get(), &AppsDelegateBridge::scanProgressed, this,
        [this](const Record&, double progress) { onScanProgress(progress); });
    connect(m_bridge.get(), &AppsDelegateBridge::recordListed, this,
        [this](const Record& record, qint64) { onRecordListed(record); });
    connect(m_bridge.get(), &AppsDelegateBridge::scanFinished, this, &CustomUninstallViewController::onScanFinished);
    connect(m_bridge.get(), &AppsDelegateBridge::removeStarted, this, &CustomUninstallViewController::onRemoveStarted);
    connect(m_bridge.get(), &AppsDelegateBridge::itemRemoved, this, &CustomUninstallViewController::onItemRemoved);
    connect(
        m_bridge.get(), &AppsDelegateBridge::removeProgressed, this, &CustomUninstallViewController::onRemoveProgress);
    connect(
        m_bridge.get(), &AppsDelegateBridge::removeFinished, this, &CustomUninstallViewController::onRemoveFinished);
    // Ticks in the tree reach the records' driver, which hands them on here.
    connect(m_bridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    m_uninstallOP->setDelegate(std::static_pointer_cast<AppsDelegate>(m_bridge));
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_removal->tally(), m_bridge);
    m_run->setKept(m_removal->kept());
    buildViews();
}

CustomUninstallViewController::~CustomUninstallViewController()
{
    // The records point at the driver: no worker may run past here.
    m_run->stopWorkers();
    // Comes after stopWorkers(), so the delegate is not taken away under a running worker. The
    // cast gives the null a pointer type, to tell this call from the shared pointer form used in
    // the constructor.
    m_uninstallOP->setDelegate(static_cast<AppsDelegate*>(nullptr));
}

void CustomUninstallViewController::setStep(PageStep step)
{
    // Storing the same step again queues no new look. A caller that needs the panels changed in
    // that case has to show them itself, as dragSelectFile() does when the page is already at
    // Ready.
    if (step == m_step)
        return;
    m_step = step;
    // The queued call draws whatever m_step holds when it runs, not the step given here: if Ready
    // and then Scanning are stored before the queue runs, Scanning is drawn twice and Ready not at
    // all. The QPointer covers a page destroyed in between.
    Platform::Dispatch::main([self = QPointer(this)] {
        if (self)
            self->showStepLook();
    });
}

// Keeps the page's flag only. The driver is paused or resumed by the caller, and the button's
// title and Stop are set by the caller or by showStepLook().
void CustomUninstallViewController::setPaused(bool paused) { m_paused = paused; }

// ---- dialogs and the drop ----

void CustomUninstallViewController::alertLater(Dialog dialog)
{
    // Deferred, so that dropFilter() has given its answer back to the drop area before an alert
    // opens.
    Platform::Dispatch::after(100, [self = QPointer(this), dialog] {
        if (self)
            self->m_alerts.showAlert(self, dialog);
    });
}

// True only for a single path that DropCheck accepts and that is not this application's own
// bundle. No list, several paths or something that is no application also queue a dialog; the
// remaining refusals are silent here.
bool CustomUninstallViewController::dropFilter(const std::optional<QStringList>& dropped)
{
    if (!dropped) {
        alertLater(Dialog::DropNothing);
        return false;
    }
    const QStringList& paths = *dropped;
    if (paths.size() >= 2) {
        alertLater(Dialog::DropOne);
        return false;
    }
    const QString self = DragSelectView::ownBundlePath();
    for (const QString& path : paths) {
        switch (DropCheck::judge(path)) {
        // Refused without a dialog from this method.
        case DropCheck::Verdict::OtherVolume:
            return false;
        case DropCheck::Verdict::NotApplication:
        case DropCheck::Verdict::Hostile:
            // The same refusal serves a drop and the open panel; choosing() picks the wording that
            // fits the way the path came in.
            alertLater(m_dragSelectView && m_dragSelectView->choosing() ? Dialog::ChosenNotApplication
                                                                        : Dialog::DropNotApplication);
            return false;
        case DropCheck::Verdict::Accept:
            // The own bundle leaves the switch and ends at the final false. Its dialog belongs to
            // selfNotAllowUninstall(), which the drop area's delegate interface provides.
            if (path != self)
                return true;
            break;
        }
    }
    // Reached by an empty list, which skips the loop, and by the own bundle.
    return false;
}

void CustomUninstallViewController::selfNotAllowUninstall()
{
    m_alerts.showAlert(this, Dialog::CannotRemoveSelf);
    showContent(m_dragPanel);
}

// Starts a new run for the given application: the old worker is stopped first, then the old counts
// and applications go, and only then does the driver check the new paths. The scan itself waits
// for Process, which passes m_validApps on to the driver.
void CustomUninstallViewController::dragSelectFile(const QStringList& paths)
{
    if (paths.isEmpty() || !m_uninstallOP)
        return;
    // A drop lands only on the drop area; a worker of an earlier run has
    // returned before the driver is reset for the check.
    m_run->stopWorkers();
    clearRun();
    m_validApps.clear();
    setStep(PageStep::Ready);
    m_validApps = m_uninstallOP->preCheckValid(paths);
    // With nothing valid this method switches no panel, but the earlier run is already gone and
    // the step is Ready.
    if (m_validApps.isEmpty())
        return;
    showContent(m_steps.processPanel);
    showDroppedApp(m_validApps.first());
    // Shown directly because setStep() above does nothing when the page was at Ready before.
    showProcessBox(m_steps.infoPanel);
}

// ---- buttons ----

void CustomUninstallViewController::clearRun()
{
    // Lighter than dropRun(): the tree's records and the driver's data stay as they are, and no
    // worker is stopped here, so callers do that first.
    m_run->renewTicket();
    clearCounts();
}

// Ends a run completely. The workers stop before the data they fill is cleared, and m_bindData is
// emptied before reloadData(), so the tree reloads with no rows. The step is left alone:
// onHomeClick() and onStopClick() set it to Ready afterwards.
void CustomUninstallViewController::dropRun()
{
    m_run->stopWorkers();
    clearRun();
    m_bindData.clear();
    m_steps.ovAppDetail->reloadData();
    m_uninstallOP->clearAllData();
}

// ---- adverts ----

void CustomUninstallViewController::changeAds(const QList<AdModel>& ads)
{
    // The list is captured by value, so the caller's own may be gone by the time the tiles are
    // filled.
    Platform::Dispatch::main([self = QPointer(this), ads] {
        if (self)
            self->fillAds(ads);
    });
}

void CustomUninstallViewController::fillAds(const QList<AdModel>& ads)
{
    // Two adverts fill tiles 0 and 1 and leave the other two as they were, hidden if never filled;
    // adverts past the fourth are ignored.
    for (int i = 0; i < 4 && i < ads.size(); ++i) {
        const AdModel& ad = ads.at(i);
        BlockClickView* tile = m_blocks[i];
        // A missing or unreadable picture leaves the tile's present images in place; its texts and
        // its advert are still replaced.
        if (!ad.backgroundPath.isEmpty() && QFileInfo(ad.backgroundPath).isFile()) {
            const QImage image(ad.backgroundPath);
            if (!image.isNull()) {
                tile->setNormalImage(image);
                tile->setHoverImage(image);
                tile->setPressImage(image);
            }
        }
        tile->textField()->setStringValue(ad.title);
        tile->tipField()->setStringValue(ad.describe);
        // onAdClick() ignores a value of any other type than AdModel, so the advert has to be
        // stored as exactly that.
        tile->setObj(QVariant::fromValue(ad));
        tile->show();
    }
    BlockClickView::matchTitles({ m_blocks[0], m_blocks[1], m_blocks[2], m_blocks[3] });
}

// The box comes first because it is the parent of the three panels, and the panels must exist
// before one can be shown or laid out.
void CustomUninstallViewController::buildViews()
{
    // The panels take turns in one layer-backed box, so that Detail and Back
    // can slide one over the other.
    m_contentBox = new View(QRectF(), this);
    m_contentBox->setWantsLayer(true);
    buildDragPanel();
    buildProcessPanel();
    buildDetailPanel();
    showContent(m_dragPanel);
    showProcessBox(m_steps.infoPanel);
    m_steps.ivHome->hide();
    changeAds(RuntimeStatus::shared().adConfig().ads);
    performLayout();
}

void CustomUninstallViewController::buildDragPanel()
{
    m_dragPanel = plainPanel(m_contentBox);
    // The banner lies under the drop area, which draws its picture over the
    // banner's disc and takes every drop on the panel's upper part.
    m_topBanner = new CustomUnintsallBanner(QRectF(), m_dragPanel);
    m_topBanner->setBgImage(m_lightImage);
    // Created after the banner with the same parent: Qt stacks later siblings on top, which keeps
    // the drop area above it.
    m_dragSelectView = new DragSelectView(QRectF(), m_dragPanel);
    m_dragSelectView->setDelegate(this);
    // Once the page is gone the filter answers false, so nothing is let in.
    m_dragSelectView->setFilterType(
        [self = QPointer(this)](const std::optional<QStringList>& paths) { return self && self->dropFilter(paths); });
    m_dragSelectView->setDragIcon(m_dragImage);
    m_dragTitle = PageText::label(m_dragSelectView, 36, m_titleColor, Qt::AlignHCenter);
    m_dragTitle->setStringValue(tr_("Menu_Custom_Uninstall"));
    m_dragDescribe = new TextButtonView(QRectF(), m_dragSelectView);
    m_dragDescribe->setTitleFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, 3.8, false));
    m_dragDescribe->setFontColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 1.0));
    m_dragDescribe->setFontEnterColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 0.6));
    m_dragDescribe->setFontDownColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 0.9));
    m_dragDescribe->setTitle(tr_("Text_Drag_Select"));
    m_dragDescribe->setAction([this](Platform::AppKit::Control* c) { onSelectClick(c); });
    for (auto& tile : m_blocks) {
        tile = new BlockClickView(QRectF(), m_dragPanel);
        tile->setAction([this](const QVariant& advert) { onAdClick(advert); });
        // A tile shows once an advert fills it.
        tile->hide();
    }
}

void CustomUninstallViewController::buildProcessPanel()
{
    m_steps.buildProcessPanel(
        m_contentBox, stepHandlers(), m_descColor, false,
        [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); }, m_stepImages,
        m_stepPaleImages);
    m_steps.lbMainTitle->setStringValue(tr_("Menu_Custom_Uninstall"));
    m_steps.layoutMainTitle();
}

void CustomUninstallViewController::buildDetailPanel()
{
    m_steps.buildDetailPanel(m_contentBox, stepHandlers(), false, this, this, this);
    // A dropped application heads its own tree.
    m_steps.ovAppDetail->registerViewMaker(QStringLiteral("AppGroupViewCell"), [] {
        auto* row = new GroupCellView(QRectF(0, 0, 400, 36));
        row->tvTitle()->setFont(PageText::pageFont(15));
        row->tvTitle()->setTextColor(CommonColors::shared().ordinaryTextColor());
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
}

void CustomUninstallViewController::performLayout()
{
    // A layout asked for before buildDragPanel() has run finds no views to place; buildViews()
    // ends with a layout of its own.
    if (!m_dragPanel)
        return;
    const double w = width(), h = height();
    m_contentBox->setFrame(QRectF(0, 0, w, h));
    for (QWidget* p : { m_dragPanel, m_steps.processPanel, m_steps.detailPanel })
        p->setGeometry(0, 0, int(w), int(h));

    // Drop panel: the drop area over the banner, the four adverts below.
    const double tiles = 112;
    // On a short page the area reaches a little over the tiles' margin rather
    // than cut the drop picture's ring at the page's top.
    const double hd = std::max(h - tiles - 24, DragSelectView::kRingReach + 16);
    m_dragSelectView->setFrame(QRectF(0, 0, w, hd));
    // The drop picture's ring (drawn 84 above the area's bottom) and the
    // banner's disc share their centre.
    const double bannerBottom = hd - 127;
    m_topBanner->setFrame(QRectF(0, bannerBottom - 360, w, 360));
    m_dragTitle->setFrame(QRectF(0, hd - 112, w, 44));
    // The choose line is as wide as its text, within the area.
    const double dw = std::min(std::max(0.0, w - 40), std::ceil(m_dragDescribe->titleSize().width()) + 8);
    // A text 200.3 wide gives 201 + 8 = 209, placed at 270.5 on a page 750 wide. Longer texts are
    // cut to the page's width less 40.
    m_dragDescribe->setFrame(QRectF((w - dw) / 2, hd - 62, dw, 28));
    // On a page 750 wide each tile is (750 - 40 - 36) / 4 = 168.5 wide; they start at 20, 200.5,
    // 381 and 561.5, and the last ends at 730, 20 from the edge. The lower bound keeps very narrow
    // pages from negative widths.
    const double gap = 12, tw = std::max(0.0, (w - 40 - 3 * gap) / 4);
    for (int i = 0; i < 4; ++i)
        m_blocks[i]->setFrame(QRectF(20 + i * (tw + gap), h - tiles - 12, tw, tiles));
    BlockClickView::matchTitles({ m_blocks[0], m_blocks[1], m_blocks[2], m_blocks[3] });

    m_steps.layout(w, h, 460);
    layoutVersion();
    layoutTitleView();
    layoutDetailView();
}

// m_contentShown is also what showStepLook() reads to tell whether the detail panel is open.
void CustomUninstallViewController::showContent(QWidget* panel) { showInstead(m_contentShown, panel); }

void CustomUninstallViewController::showDroppedApp(const std::shared_ptr<AppEntity>& app)
{
    m_steps.appIcon->setImage(app->appIconImage());
    const QString name = app->appDisplayName();
    // The name goes in twice: inside the sentence, in place of "%@", and on its own as the part
    // drawn in the mark colour.
    PageText::setTextView(m_steps.tvAppTitle, tr_("Text_App_Uninstall").replace(QStringLiteral("%@"), name),
        m_titleColor, name, m_markColor, QString(), QColor(), 36, 2, nullptr);
    m_steps.lbVersion->setStringValue(app->appVersion());
    // The version's text has just changed, so its place is worked out again without waiting for
    // the next layout of the page.
    layoutVersion();
}

// The look of the step just stored.
void CustomUninstallViewController::showStepLook()
{
    const PageStep step = m_step;
    // The marks fill up with the run: the first is always full, the second from Scanned on, the
    // third only at Done. Removing therefore shows full, full, pale.
    m_steps.stepMarks[0]->setImage(m_stepImages[0]);
    m_steps.stepMarks[1]->setImage(step == PageStep::Scanned || step == PageStep::Removing || step == PageStep::Done
            ? m_stepImages[1]
            : m_stepPaleImages[1]);
    m_steps.stepMarks[2]->setImage(step == PageStep::Done ? m_stepImages[2] : m_stepPaleImages[2]);
    switch (step) {
    case PageStep::Scanning:
        showProcessBox(m_steps.progressPanel);
        // Read when the look is drawn, so a pause made since the step was stored already counts.
        // Stop is disabled while paused, the same rule as in onProcessClick().
        m_steps.btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!m_paused);
        break;
    case PageStep::Scanned:
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        // An open detail panel is not taken away from the user: the process panel's box, selected
        // line and button title are then left untouched.
        if (m_contentShown != m_steps.detailPanel) {
            showContent(m_steps.processPanel);
            showProcessBox(m_steps.selectedPanel);
            showSelectedLine();
            m_steps.btnProcess->setTitle(tr_("Button_Id12"));
        }
        break;
    case PageStep::Removing:
        // The removal's progress is on the process panel, so that panel replaces whichever one was
        // open.
        showContent(m_steps.processPanel);
        showProcessBox(m_steps.progressPanel);
        m_steps.btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!m_paused);
        break;
    case PageStep::Done:
        // value(0) gives an empty Record when the list has none, which happens after a stopped
        // removal that left nothing; at(0) requires an entry.
        showResultLook(outcomeOf(nullptr), m_bindData.value(0), offersRemoveLeft());
        m_steps.progressBar->setProgress(0);
        if (m_steps.progressBar->progressMode() == 2)
            m_steps.progressBar->stopAnimation();
        showProcessBox(m_steps.resultPanel);
        // The outcome's figure replaces the running one, and it is kept in a member because
        // layoutTitleView() needs it again at each later layout.
        if (const auto outcome = outcomeOf(nullptr))
            m_cleanedSize = outcome->freed;
        showResultText(nullptr);
        break;
    // None and Ready share this look.
    default:
        showProcessBox(m_steps.infoPanel);
        m_steps.btnProcess->setTitle(tr_("Button_Id11"));
        break;
    }
    showTitleOrName(step);
    // The same two steps in which onHomeClick() acts; in the others it returns at once.
    m_steps.ivHome->setVisible(step == PageStep::Ready || step == PageStep::Scanned);
}

// Gives the base page's code this page's own step.
PageStep CustomUninstallViewController::shownStep() const { return m_step; }

void CustomUninstallViewController::layoutTitleView()
{
    // The result has a title of its own, built from the outcome and m_cleanedSize;
    // layoutTitleViewBySize() would only hide Stop at this step.
    if (m_step == PageStep::Done)
        showResultTitle(outcomeOf(nullptr), m_cleanedSize);
    else
        layoutTitleViewBySize(0);
}

// The title line of steps 2 and 4: "found/removed <size>", with the Stop button beside it
// while a scan or a removal runs; the end keeps its line.
void CustomUninstallViewController::layoutTitleViewBySize(quint64 size)
{
    // Keeps a running size that arrives late from overwriting the result's title.
    if (m_step == PageStep::Done) {
        m_steps.btnStop->hide();
        return;
    }
    m_steps.showTitleLine(m_step, size, true, m_titleColor, m_markColor);
}

} // namespace RovoRodozoz
