// The look of the custom uninstall page: its panels, step marks, texts and line layouts.
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"

#include <algorithm>

namespace RovoRodozoz {

using PageText::lineView;
using PageText::plainPanel;

using namespace Platform::AppKit;
using Platform::localized;

// The returned text may hold a "%@" placeholder, which the callers fill in themselves with
// replace().
static QString tr_(const char* key) { return localized(QLatin1String(key)); }

// The background stays transparent so that only the letters are drawn over whatever the button
// paints behind them.
static TextAttributes titleLook(double size, const char* rgba)
{
    TextAttributes a;
    a.font = PageText::pageFont(size);
    a.foregroundColor = ExtendTool::colorWithRGBA(QLatin1String(rgba));
    a.backgroundColor = Qt::transparent;
    return a;
}

// The four colours go on in the order setNormalTextAttributed takes them. The size is the same in
// all four looks, so a title does not change its width when the button changes state.
static void styleButton(DrawButton* b, double size, const char* n, const char* h, const char* p, const char* d)
{
    b->setNormalTextAttributed(titleLook(size, n), titleLook(size, h), titleLook(size, p), titleLook(size, d));
}

// The field starts with an empty frame and stays without a size until performLayout places it.
static TextField* label(QWidget* parent, double size, const QColor& color, Qt::Alignment alignment)
{
    auto* f = new TextField(QRectF(), parent);
    f->setFont(PageText::pageFont(size));
    f->setTextColor(color);
    f->setAlignment(alignment);
    return f;
}

// The order matters: the colours are read first because the panel builders hand them to their
// fields, and the panels must exist before one can be shown. performLayout comes last because it
// touches views of all three panels.
void CustomUninstallViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();
    m_titleColor = colors.stepTitleTextColor();
    m_markColor = colors.stepTitleMarkTextColor();
    m_descColor = colors.stepDescribleTextColor();
    m_textColor = colors.ordinaryTextColor();
    m_priorityTextColor = colors.warningTextColor();
    m_explainTextColor = colors.explainTextColor();

    // The panels take turns in one layer-backed box, so that Detail and Back
    // can slide one over the other.
    m_contentBox = new View(QRectF(), this);
    m_contentBox->setWantsLayer(true);
    buildDragPanel();
    buildProcessPanel();
    buildDetailPanel();
    showContent(m_dragPanel);
    showProcessBox(m_infoPanel);
    m_ivHome->hide();
    changeAds(RuntimeStatus::shared().adConfig().ads);
    performLayout();
}

// m_lightImage and m_dragImage are read here, so they must be loaded before the views are built.
void CustomUninstallViewController::buildDragPanel()
{
    m_dragPanel = plainPanel(m_contentBox);
    // The banner lies under the drop area, which draws its picture over the
    // banner's disc and takes every drop on the panel's upper part.
    m_topBanner = new CustomUnintsallBanner(QRectF(), m_dragPanel);
    m_topBanner->setBgImage(m_lightImage);
    m_dragSelectView = new DragSelectView(QRectF(), m_dragPanel);
    m_dragSelectView->setDelegate(this);
    // The filter may outlive the controller, so it holds a QPointer. Once the controller is gone
    // the pointer turns null and the filter answers false instead of calling dropFilter.
    m_dragSelectView->setFilterType(
        [self = QPointer(this)](const std::optional<QStringList>& paths) { return self && self->dropFilter(paths); });
    m_dragSelectView->setDragIcon(m_dragImage);
    // The title and the link line are children of the drop area, so performLayout gives their
    // frames in the drop area's coordinates.
    m_dragTitle = label(m_dragSelectView, 36, m_titleColor, Qt::AlignHCenter);
    m_dragTitle->setStringValue(tr_("Menu_Custom_Uninstall"));
    m_dragDescribe = new TextButtonView(QRectF(), m_dragSelectView);
    m_dragDescribe->setTitleFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, 3.8, false));
    // One blue serves all three states and only its opacity changes: 1.0 at rest, 0.6 with the
    // pointer over it and 0.9 while pressed.
    m_dragDescribe->setFontColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 1.0));
    m_dragDescribe->setFontEnterColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 0.6));
    m_dragDescribe->setFontDownColor(QColor::fromRgbF(55 / 255.0, 166 / 255.0, 239 / 255.0, 0.9));
    m_dragDescribe->setTitle(tr_("Text_Drag_Select"));
    m_dragDescribe->setTarget(this);
    // Actions are given as method names in a string, so the compiler does not check them. Renaming
    // onSelectClick, or any other handler named this way, means changing its string too.
    m_dragDescribe->setAction(QByteArrayLiteral("onSelectClick"));
    for (auto& tile : m_blocks) {
        tile = new BlockClickView(QRectF(), m_dragPanel);
        tile->setTarget(this);
        tile->setAction(QByteArrayLiteral("onAdClick"));
        // A tile shows once an advert fills it.
        tile->hide();
    }
}

// Views that take turns are stacked here: m_tvAppTitle and m_titleView share one place, and so do
// the four panels inside m_processBox. showStepLook decides which of them is seen.
void CustomUninstallViewController::buildProcessPanel()
{
    const CommonColors& colors = CommonColors::shared();
    m_processPanel = plainPanel(m_contentBox);
    m_lbMainTitle = label(m_processPanel, 28, ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")), Qt::AlignLeft);
    m_lbMainTitle->setStringValue(tr_("Menu_Custom_Uninstall"));
    for (int i = 0; i < 3; ++i) {
        m_stepMarks[i] = new ImageView(QRectF(), m_processPanel);
        // The page opens on the first step, so only the first mark gets its full picture.
        // showStepLook never turns that mark pale.
        m_stepMarks[i]->setImage(i == 0 ? m_stepImages[0] : m_stepPaleImages[i]);
    }
    m_ivHome = new ClickImageView(QRectF(), m_processPanel);
    const QImage home = ExtendTool::getImage(QStringLiteral("homeicon"));
    // The same picture is given for all four states, so the home button looks alike whether or not
    // the pointer is on it.
    m_ivHome->setNormalImage(home, home, home, home);
    m_ivHome->setImage(home);
    m_ivHome->setEnable(true);
    m_ivHome->setTarget(this);
    m_ivHome->setAction(QByteArrayLiteral("onHomeClick"));
    m_appIcon = new ImageView(QRectF(), m_processPanel);
    m_tvAppTitle = new TextView(QRectF(), m_processPanel);
    m_versionPanel = new QWidget(m_processPanel);
    m_versionTag = new ImageView(QRectF(), m_versionPanel);
    m_versionTag->setImage(ExtendTool::getSVGImage(QStringLiteral("AppVersion"), { 18, 18 }));
    m_lbVersion = label(m_versionPanel, 16, m_descColor, Qt::AlignLeft);
    m_titleView = new QWidget(m_processPanel);
    m_tvTitle = new TextView(QRectF(), m_titleView);
    m_btnStop = new HoverButton(QRectF(0, 0, 28, 28), m_titleView);
    const QImage stop = ExtendTool::getSVGImage(QStringLiteral("stop"), { 28, 28 });
    // One stop picture yields all four looks: the first is used as it is and the other three are
    // tinted copies.
    m_btnStop->setNormalImage(stop, ExtendTool::createTintedImageWithColor(stop, colors.iconNormalColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDownColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDisableColor()));
    m_btnStop->setToolTip(tr_("Button_Id10"));
    m_btnStop->setTarget(this);
    m_btnStop->setAction(QByteArrayLiteral("onStopClick"));
    m_btnStop->hide();

    m_processBox = new QWidget(m_processPanel);
    // m_infoPanel gets no children here. Showing it simply leaves the space between the version
    // line and the process button blank.
    m_infoPanel = plainPanel(m_processBox);
    m_progressPanel = plainPanel(m_processBox);
    m_detailView = new QWidget(m_progressPanel);
    m_progressBar = new AnimateProgressBar(QRectF(), m_detailView);
    m_progressBar->setBackgroundColor(colors.progressBarBackgroundColor());
    m_progressBar->setFillColor(colors.progressBarAnimationColor());
    m_selectedPanel = plainPanel(m_processBox);
    m_tvSelected = new TextView(QRectF(), m_selectedPanel);
    m_btnDetail = new GrayGradientButton(QRectF(), m_selectedPanel);
    m_btnDetail->setNormalBorderColor(m_descColor, m_descColor, m_descColor, m_descColor);
    m_btnDetail->setRadius(4);
    styleButton(m_btnDetail, 10, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    m_btnDetail->setTitle(tr_("Button_Id16"));
    m_btnDetail->setTarget(this);
    m_btnDetail->setAction(QByteArrayLiteral("onDetailClick"));
    m_resultPanel = plainPanel(m_processBox);
    m_tvResult = new TextView(QRectF(), m_resultPanel);
    for (TextView* tv : { m_tvTitle, m_tvSelected, m_tvResult, m_tvAppTitle }) {
        tv->clearDefaultStyle();
        // The handler holds a bare this. The text views sit below m_contentBox in the controller's
        // own widget tree, so they are meant to live no longer than the controller.
        tv->setLinkHandler(
            [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); });
    }

    m_btnProcess = new GradientButton(QRectF(), m_processPanel);
    styleButton(m_btnProcess, 34, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#EFF6FBFF");
    m_btnProcess->setAdjustY(7);
    m_btnProcess->setTitle(tr_("Button_Id11"));
    m_btnProcess->setTarget(this);
    m_btnProcess->setAction(QByteArrayLiteral("onProcessClick"));
}

// The tree's rows are not built here. The outline gets makers for three kinds of row, and asks
// this controller, as data source and delegate, which row to show for an item.
void CustomUninstallViewController::buildDetailPanel()
{
    const CommonColors& colors = CommonColors::shared();
    m_detailPanel = plainPanel(m_contentBox);
    m_topSplitLine = new QWidget(m_detailPanel);
    m_splitLine = new QWidget(m_detailPanel);
    for (QWidget* line : { m_topSplitLine, m_splitLine }) {
        // A plain QWidget paints its palette's Window colour only when auto fill is on. palette()
        // returns a copy, so the changed palette has to be set back on the line.
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, colors.dividerLineColor2());
        line->setPalette(p);
    }
    m_detailScrollView = new ScrollView(QRectF(), m_detailPanel);
    m_detailScrollView->setHasVerticalScroller(true);
    m_detailScrollView->setDrawsBackground(false);
    // The full name picks this program's own outline class, as distinct from
    // Platform::AppKit::OutlineView, the type the delegate methods receive.
    m_ovAppDetail = new RovoRodozoz::OutlineView(QRectF(0, 0, 400, 300));
    m_ovAppDetail->setRowHeight(36);
    m_ovAppDetail->setIndentationPerLevel(0);
    m_ovAppDetail->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_ovAppDetail->setBackgroundColor(Qt::transparent);
    // The identifier "Name" is also looked up by performLayout and compared in viewForTableColumn,
    // so all three must change together. The width of 400 is only a start; performLayout sets the
    // real one.
    m_ovAppDetail->setOutlineTableColumn(m_ovAppDetail->addTableColumn(QStringLiteral("Name"), 400));
    auto groupRow = [](double height, double fontSize) {
        auto* row = new GroupCellView(QRectF(0, 0, 400, height));
        row->tvTitle()->setFont(PageText::pageFont(fontSize));
        row->tvTitle()->setTextColor(CommonColors::shared().ordinaryTextColor());
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    };
    // The identifiers must match those passed to makeViewWithIdentifier. The delegate casts the
    // result with static_cast, so the first two makers must return a GroupCellView and
    // "ItemViewCell" an ItemDetailCellView; another type would go unnoticed by the compiler.
    m_ovAppDetail->registerViewMaker(QStringLiteral("AppGroupViewCell"), [groupRow] { return groupRow(36, 15); });
    m_ovAppDetail->registerViewMaker(QStringLiteral("GroupViewCell"), [groupRow] { return groupRow(28, 14); });
    m_ovAppDetail->registerViewMaker(QStringLiteral("ItemViewCell"), [] {
        auto* row = new ItemDetailCellView(QRectF(0, 0, 400, 36));
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    // The makers are registered before the outline gets its data source and delegate, so a row
    // asked for from here on already has its maker.
    m_ovAppDetail->setDataSource(this);
    m_ovAppDetail->setDelegate(this);
    m_ovAppDetail->setSingleDelegate(this);
    m_detailScrollView->setDocumentView(m_ovAppDetail);
    m_tvDescribe = new TextView(QRectF(), m_detailPanel);
    m_tvDescribe->clearDefaultStyle();
    m_btnBack = new GrayGradientButton(QRectF(), m_detailPanel);
    m_btnBack->setRadius(4);
    styleButton(m_btnBack, 12, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    m_btnBack->setTitle(tr_("Button_Id4"));
    m_btnBack->setTarget(this);
    m_btnBack->setAction(QByteArrayLiteral("onBackClick"));
    m_btnRemove = new GradientButton(QRectF(), m_detailPanel);
    m_btnRemove->setRadius(4);
    styleButton(m_btnRemove, 12, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#B3B3B3FF");
    m_btnRemove->setTarget(this);
    m_btnRemove->setAction(QByteArrayLiteral("onStartRemove"));
}

// This can run before the views are built, hence the test on m_dragPanel. The y values grow
// downwards, and sizes that could fall below zero in a small window are clamped to 0.
void CustomUninstallViewController::performLayout()
{
    if (!m_dragPanel)
        return;
    const double w = width(), h = height();
    m_contentBox->setFrame(QRectF(0, 0, w, h));
    for (QWidget* p : { m_dragPanel, m_processPanel, m_detailPanel })
        p->setGeometry(0, 0, int(w), int(h));

    // Drop panel: the drop area over the banner, the four adverts below.
    const double tiles = 112;
    // The drop area takes what the adverts leave: their 112 plus 12 above and 12 below. A height
    // of 600 gives 464.
    const double hd = std::max(0.0, h - tiles - 24);
    m_dragSelectView->setFrame(QRectF(0, 0, w, hd));
    // The drop picture's ring (drawn 84 above the area's bottom) and the
    // banner's disc share their centre.
    const double bannerBottom = hd - 127;
    // The banner is placed by its bottom edge. With hd at 464 the bottom lies at 337 and the top
    // at -23, so the panel cuts off the uppermost 23 points.
    m_topBanner->setFrame(QRectF(0, bannerBottom - 360, w, 360));
    m_dragTitle->setFrame(QRectF(0, hd - 112, w, 44));
    m_dragDescribe->setFrame(QRectF((w - 260) / 2, hd - 62, 260, 28));
    // Four tiles share the width left after 20 at each side and three gaps. A width of 800 gives
    // tiles of 181 starting at 20, 213, 406 and 599, the last ending at 780.
    const double gap = 12, tw = std::max(0.0, (w - 40 - 3 * gap) / 4);
    for (int i = 0; i < 4; ++i)
        m_blocks[i]->setFrame(QRectF(20 + i * (tw + gap), h - tiles - 12, tw, tiles));

    // Process panel.
    m_lbMainTitle->setFrame(QRectF(24, 18, std::max(0.0, w / 2 - 24), 34));
    // Three marks of 28 set 64 apart span 2 * 64 + 28 = 156, the width used to centre the group.
    for (int i = 0; i < 3; ++i)
        m_stepMarks[i]->setFrame(QRectF((w - 156) / 2 + i * 64, 22, 28, 28));
    m_ivHome->setFrame(QRectF(w - 52, 20, 28, 28));
    m_appIcon->setFrame(QRectF((w - 128) / 2, 72, 128, 128));
    m_tvAppTitle->setFrame(QRectF(20, 206, std::max(0.0, w - 40), 64));
    // This covers the same strip as m_tvAppTitle on purpose, since showStepLook shows only one of
    // the two at a time.
    m_titleView->setGeometry(0, 206, int(w), 64);
    m_versionPanel->setGeometry(0, 268, int(w), 30);
    m_processBox->setGeometry(0, 300, int(w), 140);
    for (QWidget* p : { m_infoPanel, m_progressPanel, m_selectedPanel, m_resultPanel })
        p->setGeometry(0, 0, int(w), 140);
    m_detailView->setGeometry(0, 10, int(w), 30);
    m_tvSelected->setFrame(QRectF(20, 0, std::max(0.0, w - 40), 64));
    m_btnDetail->setFrame(QRectF((w - 110) / 2, 72, 110, 26));
    m_tvResult->setFrame(QRectF(20, 4, std::max(0.0, w - 40), 96));
    // The button normally sits at 460, below the process box that ends at 440. When the height is
    // under 550 it moves up with the bottom edge: a height of 540 puts it at 450.
    m_btnProcess->setFrame(QRectF((w - 220) / 2, std::min(h - 90, 460.0), 220, 64));

    // Detail panel.
    m_topSplitLine->setGeometry(0, 20, int(w), 1);
    // The tree starts just under the top line and stops one point above the lower one. With a
    // height of 600 it runs from 21 to 529 and m_splitLine lies at 530.
    m_detailScrollView->setFrame(QRectF(0, 21, w, std::max(0.0, h - 21 - 71)));
    m_ovAppDetail->tableColumnWithIdentifier(QStringLiteral("Name"))->setWidth(std::max(0.0, w - 12));
    m_splitLine->setGeometry(0, int(h - 70), int(w), 1);
    // The bottom row is measured from the right edge: Remove ends 16 short of it, Back ends 12
    // before Remove, and the text stops 8 before Back.
    m_tvDescribe->setFrame(QRectF(16, h - 60, std::max(0.0, w - 220), 50));
    m_btnBack->setFrame(QRectF(w - 196, h - 50, 84, 32));
    m_btnRemove->setFrame(QRectF(w - 100, h - 50, 84, 32));
    // These three read the widths of panels resized above, so they must come after those frames
    // are set.
    layoutVersion();
    layoutTitleView();
    layoutDetailView();
}

// m_contentShown is the only record of which panel is up. Hiding or showing one of the three
// panels directly would put it out of step, and the early return could then leave the wrong panel
// on screen. The panel must not be null.
void CustomUninstallViewController::showContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    if (m_contentShown)
        m_contentShown->hide();
    m_contentShown = panel;
    panel->show();
}

void CustomUninstallViewController::slideContent(QWidget* panel, unsigned slideMode)
{
    // Without this test a slide would play although nothing changes behind it.
    if (m_contentShown == panel)
        return;
    // Mode 1 comes in from the right (into the tree), any other from the left.
    auto slide = TransitionAnimation::animation();
    slide->setType(QStringLiteral("moveIn"));
    slide->setSubtype(slideMode == 1 ? QStringLiteral("fromRight") : QStringLiteral("fromLeft"));
    slide->setDuration(0.3);
    slide->setTimingFunction(TimingFunction::EaseInEaseOut);
    // The transition goes onto the layer before the panels are swapped, because it animates the
    // change that follows. It needs the box to be layer-backed, which buildViews sees to.
    m_contentBox->layer()->addAnimation(*slide, QStringLiteral("transition"));
    showContent(panel);
}

// Works like showContent, but only among the four panels inside m_processBox. It does not bring
// the process panel itself to the front; that takes a showContent call.
void CustomUninstallViewController::showProcessBox(QWidget* panel)
{
    if (m_processBoxShown == panel)
        return;
    if (m_processBoxShown)
        m_processBoxShown->hide();
    m_processBoxShown = panel;
    panel->show();
}

// The app must not be null. Its name is passed twice, once inside the line and once as the part to
// draw in the mark colour. The version line is laid out last because its width depends on the new
// text.
void CustomUninstallViewController::showDroppedApp(const std::shared_ptr<AppEntity>& app)
{
    m_appIcon->setImage(app->appIconImage());
    const QString name = app->appDisplayName();
    PageText::setTextView(m_tvAppTitle, tr_("Text_App_Uninstall").replace(QStringLiteral("%@"), name), m_titleColor,
        name, m_markColor, QString(), QColor(), 36, 2, nullptr);
    m_lbVersion->setStringValue(app->appVersion());
    layoutVersion();
}

// The look of the step just stored.
void CustomUninstallViewController::showStepLook()
{
    const qint64 step = m_step;
    m_stepMarks[0]->setImage(m_stepImages[0]);
    // The second mark lights up from step 3 on and the third only at step 5, so step 4 shows two
    // full marks and a pale one.
    m_stepMarks[1]->setImage(step == 3 || step == 4 || step == 5 ? m_stepImages[1] : m_stepPaleImages[1]);
    m_stepMarks[2]->setImage(step == 5 ? m_stepImages[2] : m_stepPaleImages[2]);
    switch (step) {
    case 2:
        showProcessBox(m_progressPanel);
        m_btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        // Stop is available only while the scan is running; a paused scan has to be resumed first.
        m_btnStop->setEnabled(!m_paused);
        break;
    case 3:
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        // While the tree is open, step 3 leaves the panels, the selected line and the process
        // button alone, so refreshing the look does not throw the user out of the tree. The code
        // after the switch still runs.
        if (m_contentShown != m_detailPanel) {
            showContent(m_processPanel);
            showProcessBox(m_selectedPanel);
            showSelectedLine();
            m_btnProcess->setTitle(tr_("Button_Id12"));
        }
        break;
    case 4:
        showContent(m_processPanel);
        showProcessBox(m_progressPanel);
        m_btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        break;
    case 5:
        // The check mark takes the place of the app's icon until showDroppedApp sets the icon of
        // the next app.
        m_appIcon->setImage(m_checkImage);
        // The bar is emptied here so that the next run does not open with the old progress.
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        showProcessBox(m_resultPanel);
        // The result text and the title line both read m_cleanedSize, so it must be stored before
        // step 5 is shown.
        showResultText();
        m_btnProcess->setTitle(tr_("Button_Id17"));
        break;
    // Step 1 lands here, as does any step not listed, and gets the blank panel and the same button
    // title as a freshly built page.
    default:
        showProcessBox(m_infoPanel);
        m_btnProcess->setTitle(tr_("Button_Id11"));
        break;
    }
    // The name and version give way to the title line while it has something to say.
    const bool titled = step == 2 || step == 4 || step == 5;
    m_tvAppTitle->setVisible(!titled);
    m_versionPanel->setVisible(!titled);
    m_titleView->setVisible(titled);
    layoutTitleView();
    layoutDetailView();
    // The home button is offered only before a scan and at the selection, so it is out of reach
    // while work is going on and on the result page.
    m_ivHome->setVisible(step == 1 || step == 3);
}

// The version line: the icon and the version (at most 200 points), centred.
void CustomUninstallViewController::layoutVersion()
{
    const double W = m_versionPanel->width();
    const QString version = m_lbVersion->stringValue();
    // The extra 12 leaves slack around the measured text. For a panel 800 wide and text measuring
    // 48, w is 60, the margin is 356, the icon starts at 356 and the text at 378. An empty version
    // gives 0, which hides the text and centres the rest without it.
    const double w
        = version.isEmpty() ? 0 : std::min(200.0, m_lbVersion->attributedStringValue().boundingSize().width() + 12);
    const double margin = (W - (28 + w)) * 0.5;
    m_versionTag->setFrame(QRectF(margin, 4, 18, 18));
    m_lbVersion->setFrame(QRectF(margin + 22, 2, w, 22));
    m_lbVersion->setVisible(w > 0);
}

// Step 5 writes its line from the final m_cleanedSize. Other steps go on with a size of 0, and
// during steps 2 and 4 layoutTitleViewBySize has to be called with the running size to replace it.
void CustomUninstallViewController::layoutTitleView()
{
    if (m_step == 5) {
        const QStringList parts = GeneralUtility::getSizeAndUnitFor1000(m_cleanedSize, 2);
        // value() gives an empty string when the list is too short, where indexing would be out of
        // range. Only the number is marked; the unit keeps the title colour.
        const QString number = parts.value(0);
        const QString line
            = tr_("Text_Junk_Cleaned1").replace(QStringLiteral("%@"), number + QLatin1Char(' ') + parts.value(1));
        QSizeF s;
        PageText::setTextView(m_tvTitle, line, m_titleColor, number, m_markColor, QString(), QColor(), 36, 2, &s);
        m_tvTitle->setFrame(QRectF(0, 0, m_titleView->width(), s.height() + 12));
        m_btnStop->hide();
        return;
    }
    layoutTitleViewBySize(0);
}

// The title line of steps 2 and 4: "found/removed <size>", with the Stop
// button beside it while scanning; other steps leave it empty.
void CustomUninstallViewController::layoutTitleViewBySize(quint64 size)
{
    const qint64 step = m_step;
    if (step != 2 && step != 4) {
        // Step 5 is spared because layoutTitleView has already written its line. A size that comes
        // in late would otherwise wipe it.
        if (step != 5)
            m_tvTitle->setTextStorage(AttributedString());
        m_btnStop->hide();
        return;
    }
    const QStringList parts = GeneralUtility::getSizeAndUnitFor1000(size, 2);
    const QString number = parts.value(0);
    const QString line = tr_(step == 2 ? "Text_Junk_Scanning" : "Text_Junk_Cleaning")
                             .replace(QStringLiteral("%@"), number + QLatin1Char(' ') + parts.value(1));
    QSizeF s;
    PageText::setTextView(m_tvTitle, line, m_titleColor, number, m_markColor, QString(), QColor(), 36, 2, &s);
    const double W = m_titleView->width();
    if (step == 2) {
        // Measured and drawn text differ by a few points: leave room.
        const double tw = s.width() + 12;
        // Text, a gap of 10 and the 28-wide button are centred as one block. With W at 800 and tw
        // at 300 the margin is 231, the text ends at 531 and the button runs from 541 to 569.
        const double margin = (W - (10 + tw + 28)) * 0.5;
        m_tvTitle->setFrame(QRectF(margin, 0, tw, s.height() + 12));
        m_btnStop->setFrame(QRectF(margin + tw + 10, (s.height() - 28) / 2 + 2, 28, 28));
        m_btnStop->show();
    } else {
        // A removal cannot be stopped from this page.
        m_tvTitle->setFrame(QRectF(0, 0, W, s.height() + 12));
        m_btnStop->hide();
    }
}

// The bar belongs to the two working steps alone. The frame is set before startAnimation, so a
// moving bar starts again with its current width.
void CustomUninstallViewController::layoutDetailView()
{
    const bool working = m_step == 2 || m_step == 4;
    m_progressBar->setVisible(working);
    if (!working)
        return;
    const double W = m_detailView->width();
    m_progressBar->setFrame(QRectF(20, 0, std::max(0.0, W - 40), 6));
    if (m_progressBar->progressMode() != 0)
        m_progressBar->startAnimation();
}

// selectedLine returns the whole sentence and also hands back its size part, which setTextView
// needs to find and colour that part.
void CustomUninstallViewController::showSelectedLine()
{
    QString size;
    const QString line = PageText::selectedLine(m_selectedSize, &size);
    PageText::setTextView(m_tvSelected, line, m_titleColor, size, m_markColor, QString(), QColor(), 36, 2, nullptr);
}

// This is the line at the foot of the tree. It reads m_selectedSize just as showSelectedLine does,
// so the total must be up to date before either is called.
void CustomUninstallViewController::showDescribe()
{
    QString size;
    const QString line = PageText::selectedLine(m_selectedSize, &size);
    PageText::setTextViewMarkSize(m_tvDescribe, line, m_descColor, size, m_markColor, 26, 18, 0, nullptr);
}

// Uses the same m_cleanedSize as the step 5 title, so both texts speak of the same amount.
void CustomUninstallViewController::showResultText()
{
    PageText::setRemoveResult(m_tvResult, m_cleanedSize, m_titleColor, m_markColor);
}

} // namespace RovoRodozoz
