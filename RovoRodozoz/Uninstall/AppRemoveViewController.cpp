// AppRemoveViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/TextCall.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Cells/TextFit.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/ShownPanel.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

#include <QFontMetricsF>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;
using Platform::localized;

using PageText::plainPanel;

// How far a figure's top stands above its caption's.
static constexpr double kFigureRise = 34;

// Gives all four states the same font size; the colours come in the order normal, hover, pressed,
// disabled.
static void styleButton(DrawButton* b, double size, const char* n, const char* h, const char* p, const char* d)
{
    b->setNormalTextAttributed(PageText::textLook(size, n), PageText::textLook(size, h), PageText::textLook(size, p),
        PageText::textLook(size, d));
}

// The order matters: the run takes both bridges and so comes after them, and bindAppData() writes
// into the views, so buildViews() must come before it. With no record yet, the page starts out
// empty.
AppRemoveViewController::AppRemoveViewController(std::shared_ptr<UninstallOperation> handler, QWidget* parent)
    : UninstallPage(QRectF(0, 0, 600, 620), std::move(handler), 34, parent)
{
    m_scanBridge = AppScanBridge::create();
    connect(m_scanBridge.get(), &AppScanBridge::recordScanStarted, this, &AppRemoveViewController::onScanStarted);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanProgressed, this, &AppRemoveViewController::onScanProgress);
    connect(m_scanBridge.get(), &AppScanBridge::itemFound, this, &AppRemoveViewController::onItemFound);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanCompleted, this, &AppRemoveViewController::onScanCompleted);
    connect(m_scanBridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    connect(m_scanBridge.get(), &AppScanBridge::itemSized, this, [this](const Record& r) { onLeftoverSized(r); });
    connect(m_scanBridge.get(), &AppScanBridge::recordSized, this, &AppRemoveViewController::onLeftoversSized);
    // resumeSizing() is tried again each time a scan job ends, as well as when a record is bound.
    connect(m_scanBridge.get(), &BridgeAdapter::jobFinished, this, [this] { resumeSizing(); });
    m_removeBridge = AppRemoveBridge::create();
    connect(
        m_removeBridge.get(), &AppRemoveBridge::recordRemoveStarted, this, &AppRemoveViewController::onRemoveStarted);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordItemRemoved, this, &AppRemoveViewController::onItemRemoved);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveCompleted, this,
        &AppRemoveViewController::onRemoveCompleted);
    // The run works through the very bridges connected above, so its reports arrive in this page's
    // slots, and it shares the tally that m_removal holds.
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_removal->tally(), m_scanBridge, m_removeBridge);
    m_run->setKept(m_removal->kept());
    buildViews();
    bindAppData();
}

AppRemoveViewController::~AppRemoveViewController()
{
    // The records keep pointers to the adapters: no worker may run past here.
    m_run->stopWorkers();
    // The record can outlive the page, so its delegates are cleared. This happens after the
    // workers have stopped, when none of them can still be reporting through a delegate.
    if (m_currApp) {
        m_currApp->setScanDelegate(nullptr);
        m_currApp->setRemoveDelegate(nullptr);
    }
}

// The step is kept in the record, not in the page, so each application has its own and coming back
// to one shows where it stood. Without a record this says Ready, while the stepShown signal says
// None.
PageStep AppRemoveViewController::getStepStatus() const
{
    return m_currApp ? PageStep(m_currApp->processState()) : PageStep::Ready;
}

// Switches the page to another record. Passing the one already shown returns at once, so its state
// and ticket stay as they are. checkStatus() must run first, while m_currApp is still the record
// being left.
void AppRemoveViewController::setCurrApp(const Record& app)
{
    if (app == m_currApp)
        return;
    checkStatus();
    m_currApp = app;
    // A removal that was waiting for sizes belonged to the record just left. If it stayed set,
    // holdRemovalWhileCounting() would disable the buttons of the new record while its sizes are
    // counted.
    m_removeWhenSized = 0;
    m_run->renewTicket();
    bindAppData();
}

// Empties the page without checkStatus(), so the delegate gets no "removedAppClosed" for the
// record that goes.
void AppRemoveViewController::resetData()
{
    m_currApp.reset();
    m_removeWhenSized = 0;
    m_run->renewTicket();
    bindAppData();
}

// Reports a record that is being left only when it is done and nothing of it remains. If two items
// stayed behind, totalCount() is 2 and no message is sent.
void AppRemoveViewController::checkStatus()
{
    if (m_currApp && PageStep(m_currApp->processState()) == PageStep::Done && m_currApp->totalCount() == 0)
        TextCall::send(m_delegate, "removedAppClosed", { QVariant::fromValue(m_currApp) });
}

// Does nothing without a record or when the step is unchanged. The record gets the new step at
// once, so getStepStatus() is right immediately, while the views are redrawn by a call handed to
// the main thread.
void AppRemoveViewController::setProcessStep(PageStep step)
{
    if (!m_currApp || PageStep(m_currApp->processState()) == step)
        return;
    m_currApp->setProcessState(qint64(step));
    // The QPointer covers a page deleted before this call runs. The lambda does not carry step
    // along: showStepLook() reads the record's step when it runs.
    Platform::Dispatch::main([self = QPointer(this)] {
        if (self)
            self->showStepLook();
    });
}

// ---- showing a record ----

void AppRemoveViewController::bindAppData()
{
    // The views are filled before the signal goes out, so a listener of stepShown finds a page
    // that already matches the step.
    showAppData();
    resumeSizing();
    emit stepShown(m_currApp ? PageStep(m_currApp->processState()) : PageStep::None);
}

// Fills the page from the record for whatever step it is in. A scanned record gets either the open
// detail list or the selection summary; every other step picks its box inside the process panel.
void AppRemoveViewController::showAppData()
{
    // Without a record the texts are blanked, the counters set to zero and the main button hidden.
    // The button is shown again as soon as a record is bound.
    if (!m_currApp) {
        showContent(m_processPanel);
        m_ivIcon->setImage(QImage());
        m_lbTitle->setStringValue(QString());
        m_lbVersion->setStringValue(QString());
        layoutVersion();
        showProcessBox(m_infoTagPanel);
        for (TagButton* t : m_tags)
            t->setTitle(QString());
        m_btnProcess->setTitle(QString());
        m_btnProcess->setHidden(true);
        m_scannedSize = m_scannedCount = 0;
        showFigures();
        return;
    }
    m_btnProcess->setHidden(false);
    // A reference of its own keeps the record alive through this method, even if m_currApp were
    // changed by a call made on the way.
    const Record app = m_currApp;
    countRecord(*app);

    m_tags[0]->setTitle(app->company());
    m_tags[1]->setTitle(tr_(app->identified() ? "Text_Identified" : "Text_Uncertain"));
    // The last argument picks a row of prefixes in setTagLook(): 0 is the ordinary look, 1 marks
    // an uncertain application and 2 a 32-bit one.
    setTagLook(m_tags[1], app->identified() ? 0 : 1);
    m_tags[2]->setTitle(tr_(app->isX64() ? "Text_64_Bit" : "Text_32_Bit"));
    setTagLook(m_tags[2], app->isX64() ? 0 : 2);
    m_tags[3]->setTitle(app->platform());
    // The substitute is written into the record, so later readers of its category see it too.
    if (app->category().isEmpty())
        app->setCategory(tr_("appLanguages_Other"));
    m_tags[4]->setTitle(app->category());
    // Tag widths, and so their rows, follow from the titles just set; without a new layout they
    // would keep the previous record's places.
    performLayout();

    const PageStep step = PageStep(app->processState());
    // Shared by the branches that use the process panel. The detail branch must not call it, since
    // showContent() would take the open list away.
    auto header = [&] {
        showContent(m_processPanel);
        m_ivIcon->setImage(app->appIconImage());
        m_lbTitle->setStringValue(app->appDisplayName());
        m_lbVersion->setStringValue(app->appVersion());
        layoutVersion();
    };
    if (step != PageStep::Scanned) {
        header();
        if (step == PageStep::Scanning || step == PageStep::Removing) {
            showProcessBox(m_progressPanel);
            // A paused run still has the step Scanning or Removing, so the button's text has to be
            // chosen by asking the operation itself.
            m_btnProcess->setTitle(tr_(m_uninstallOP && m_uninstallOP->isPause() ? "Button_Id5" : "Button_Id9"));
            // A scan shows the size found so far, a removal what has gone so far. Passing the size
            // keeps the line from starting at zero when a running record is shown again.
            layoutTitleViewBySize(step == PageStep::Scanning ? m_scannedSize : removedSoFar());
            layoutDetailView();
        } else if (step == PageStep::Done) {
            showProcessBox(m_resultPanel);
            // Set before showFigures() below, which prints these two members.
            m_scannedSize = app->totalSize();
            m_scannedCount = app->totalCount();
            showResultHeader(app);
        } else {
            showProcessBox(m_infoTagPanel);
            m_btnProcess->setTitle(tr_("Button_Id11"));
        }
        showFigures();
    } else if (m_contentShown == m_detailPanel) {
        // The list is already in view and stays there: going from one scanned record to another
        // refreshes it instead of returning to the summary.
        refreshDetailPanel();
    } else {
        header();
        // Sizes are settled before countTree() adds them up, and only when none is still
        // outstanding. Until then the selected line and the size figure show the counting text.
        if (!app->leftoverSizesPending())
            app->settleLeftoverSizes();
        countTree(*app);
        showProcessBox(m_selectedPanel);
        m_btnProcess->setTitle(tr_("Button_Id12"));
        showSelectedLine(1, 24);
        showFigures();
    }
}

void AppRemoveViewController::refreshDetailPanel()
{
    if (!m_currApp)
        return;
    m_ivAppIcon->setImage(m_currApp->appIconImage());
    m_lbAppName->setStringValue(m_currApp->appDisplayName());
    m_lbDescribe->setStringValue(tr_("Text_Last_Used_Desc").replace(QStringLiteral("%@"), m_currApp->lastUsedString()));
    showDescribe();
    // A record without nodes gets its tree here, with everything switched on. On later calls the
    // tree exists and is left alone, so the user's own choices survive a refresh.
    if (m_currApp->bindingItems().isEmpty()) {
        m_currApp->buildItemNodesWithCheckState(CheckState::On);
        RefreshList changed;
        m_currApp->setCheckState(CheckState::On, true, &changed);
    }
    // All rows are reloaded, which is why the list of changed nodes goes unread. The null item
    // stands for the root, so the next call opens every group.
    m_ovAppDetail->reloadData();
    m_ovAppDetail->expandItem(nullptr, true);
}

// The signal is sent even without a record, when showStepViews() returns early; listeners then get
// None.
void AppRemoveViewController::showStepLook()
{
    showStepViews();
    emit stepShown(m_currApp ? PageStep(m_currApp->processState()) : PageStep::None);
}

// Brings the views in line after the step of the record on show has changed. Tags and version stay
// as showAppData() set them, apart from what a result writes over them.
void AppRemoveViewController::showStepViews()
{
    if (!m_currApp)
        return;
    const Record app = m_currApp;
    switch (PageStep(app->processState())) {
    case PageStep::Scanning:
    case PageStep::Removing:
        showContent(m_processPanel);
        showProcessBox(m_progressPanel);
        // A run that has just begun has counted nothing, so the title starts at size 0 here,
        // whereas showAppData() passes the size already reached.
        layoutTitleView();
        layoutDetailView();
        m_btnProcess->setTitle(tr_("Button_Id9"));
        break;
    case PageStep::Scanned:
        if (!app->leftoverSizesPending())
            app->settleLeftoverSizes();
        countTree(*app);
        // Clears what an earlier removal counted, so the next one doesn't start from old numbers.
        m_cleanedSize = m_cleanedCount = 0;
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        // If the user is looking at the detail list it is refreshed in place; only the process
        // panel changes to the selection summary.
        if (m_contentShown == m_processPanel) {
            showProcessBox(m_selectedPanel);
            m_ivIcon->setImage(app->appIconImage());
            m_lbTitle->setStringValue(app->appDisplayName());
            m_btnProcess->setTitle(tr_("Button_Id12"));
            showSelectedLine(2, 26);
        } else {
            refreshDetailPanel();
        }
        showFigures();
        break;
    case PageStep::Done:
        showContent(m_processPanel);
        showProcessBox(m_resultPanel);
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        // The header comes first, then the counters, then the text. showResultText() falls back on
        // m_cleanedSize, so it has to follow the assignments below.
        showResultHeader(app);
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        m_cleanedSize = app->deletedSize();
        m_cleanedCount = app->deletedCount();
        // What left the disk, as the removal this page ran counted it.
        if (const auto outcome = outcomeOf(app))
            m_cleanedSize = outcome->freed;
        showResultText();
        showFigures();
        break;
    // Steps before a scan show the application's own tags and figures, and the button gets its
    // first title again.
    default:
        showContent(m_processPanel);
        showProcessBox(m_infoTagPanel);
        countRecord(*app);
        m_btnProcess->setTitle(tr_("Button_Id11"));
        showFigures();
        break;
    }
}

// Creates each view once, mostly with empty frames. The two content panels take turns filling the
// page, and the four boxes inside m_processBox take turns in the same place. performLayout() at
// the end gives them their geometry, so a new view needs a line there too.
void AppRemoveViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();
    m_processPanel = plainPanel(this);
    m_detailPanel = plainPanel(this);

    m_ivIcon = new ImageView(QRectF(), m_processPanel);
    m_lbTitle = PageText::label(m_processPanel, 30, m_titleColor, Qt::AlignHCenter);
    m_versionPanel = new QWidget(m_processPanel);
    m_versionTag = new ImageView(QRectF(), m_versionPanel);
    m_versionTag->setImage(ExtendTool::getSVGImage(QStringLiteral("AppVersion"), { 18, 18 }));
    m_lbVersion = PageText::label(m_versionPanel, 16, m_descColor, Qt::AlignLeft);
    m_lbVersion->cell()->setUsesSingleLineMode(true);
    m_processBox = new QWidget(m_processPanel);
    m_btnProcess = new GradientButton(QRectF(), m_processPanel);
    styleButton(m_btnProcess, 34, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#EFF6FBFF");
    // The title sits in the middle of the button, as on the other pages.
    m_btnProcess->setAdjustY(7);
    m_btnProcess->setAction([this](Platform::AppKit::Control* c) { onProcessClick(c); });
    m_lbSizeTag = PageText::label(m_processPanel, 14, m_descColor, Qt::AlignHCenter);
    m_lbCountTag = PageText::label(m_processPanel, 14, m_descColor, Qt::AlignHCenter);
    m_lbDateTag = PageText::label(m_processPanel, 14, m_descColor, Qt::AlignHCenter);
    m_lbSizeTag->setStringValue(tr_("Text_App_Size"));
    m_lbCountTag->setStringValue(tr_("Text_Item_Count"));
    m_lbDateTag->setStringValue(tr_("Text_Last_Used"));
    m_lbAppSize = PageText::label(m_processPanel, 24, m_titleColor, Qt::AlignHCenter);
    m_lbItemCount = PageText::label(m_processPanel, 24, m_titleColor, Qt::AlignHCenter);
    m_lbLastUsed = PageText::label(m_processPanel, 24, m_titleColor, Qt::AlignHCenter);

    m_infoTagPanel = plainPanel(m_processBox);
    // Taken by reference because this loop fills the array; a copy would leave m_tags without its
    // buttons.
    for (auto& t : m_tags) {
        t = new TagButton(QRectF(), m_infoTagPanel);
        setTagLook(t, 0);
    }
    m_progressPanel = plainPanel(m_processBox);
    m_titleView = new QWidget(m_progressPanel);
    m_detailView = new QWidget(m_progressPanel);
    m_tvTitle = new TextView(QRectF(), m_titleView);
    m_btnStop = new HoverButton(QRectF(0, 0, 28, 28), m_titleView);
    const QImage stop = ExtendTool::getSVGImage(QStringLiteral("stop"), { 28, 28 });
    m_btnStop->setNormalImage(stop, ExtendTool::createTintedImageWithColor(stop, colors.iconNormalColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDownColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDisableColor()));
    m_btnStop->setToolTip(tr_("Button_Id10"));
    m_btnStop->setAction([this](Platform::AppKit::Control* c) { onStopClick(c); });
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
    m_btnDetail->setAction([this](Platform::AppKit::Control* c) { onDetailClick(c); });
    m_resultPanel = plainPanel(m_processBox);
    m_tvResult = new TextView(QRectF(), m_resultPanel);
    m_btnRescan = new GrayGradientButton(QRectF(), m_resultPanel);
    m_btnRescan->setNormalBorderColor(m_descColor, m_descColor, m_descColor, m_descColor);
    m_btnRescan->setRadius(4);
    styleButton(m_btnRescan, 10, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    m_btnRescan->setTitle(tr_("Button_Scan_Again"));
    m_btnRescan->setAction([this](Platform::AppKit::Control* c) { onRescanClick(c); });
    // Stays hidden until showResultHeader() meets a removal that was stopped or left something
    // behind.
    m_btnRescan->hide();
    for (TextView* tv : { m_tvTitle, m_tvSelected, m_tvResult }) {
        tv->clearDefaultStyle();
        tv->setLinkHandler(
            [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); });
    }

    m_ivAppIcon = new ImageView(QRectF(), m_detailPanel);
    m_lbAppName = PageText::label(m_detailPanel, 26, m_titleColor, Qt::AlignLeft);
    m_lbDescribe = PageText::label(m_detailPanel, 16, m_descColor, Qt::AlignLeft);
    m_topSplitLine = plainPanel(m_detailPanel, colors.dividerLineColor2());
    m_bottomSplitLine = plainPanel(m_detailPanel, colors.dividerLineColor2());
    // The two lines are shown outright because, unlike the other plain panels, they are not
    // swapped in by showContent() or showProcessBox().
    m_topSplitLine->show();
    m_bottomSplitLine->show();
    m_detailScrollView = new ScrollView(QRectF(), m_detailPanel);
    m_detailScrollView->setHasVerticalScroller(true);
    m_detailScrollView->setDrawsBackground(false);
    // Created without a parent; it gets its place in the scroll view from setDocumentView() below.
    m_ovAppDetail = new RovoRodozoz::OutlineView(QRectF(0, 0, 400, 300));
    m_ovAppDetail->setRowHeight(34);
    m_ovAppDetail->setIndentationPerLevel(0);
    m_ovAppDetail->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_ovAppDetail->setBackgroundColor(Qt::transparent);
    // performLayout() finds this column again by the text "Name", so the identifier must be the
    // same in both places.
    m_ovAppDetail->setOutlineTableColumn(m_ovAppDetail->addTableColumn(QStringLiteral("Name"), 400));
    // Builds the rows for group titles, the next maker those for single items. The 400-point width
    // is only a start, since performLayout() sets the real column width.
    m_ovAppDetail->registerViewMaker(QStringLiteral("GroupViewCell"), [] {
        auto* row = new GroupCellView(QRectF(0, 0, 400, 28));
        row->tvTitle()->setFont(PageText::pageFont(14));
        row->tvTitle()->setTextColor(CommonColors::shared().ordinaryTextColor());
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    m_ovAppDetail->registerViewMaker(QStringLiteral("ItemViewCell"), [] {
        auto* row = new ItemDetailCellView(QRectF(0, 0, 400, 34));
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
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
    m_btnBack->setAction([this](Platform::AppKit::Control* c) { onBackClick(c); });
    m_btnRemove = new GradientButton(QRectF(), m_detailPanel);
    m_btnRemove->setRadius(4);
    styleButton(m_btnRemove, 12, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#B3B3B3FF");
    m_btnRemove->setAction([this](Platform::AppKit::Control* c) { onStartRemove(c); });

    showContent(m_processPanel);
    showProcessBox(m_infoTagPanel);
    performLayout();
}

// look indexes prefixes and must be 0, 1 or 2. Colour names are put together from prefix and part:
// look 1 with "HoverTextColor" asks the palette for "tagUnDevHoverTextColor". Renaming a palette
// entry therefore affects this method without any compile error.
void AppRemoveViewController::setTagLook(TagButton* tag, int look)
{
    static const char* const prefixes[3] = { "tag", "tagUnDev", "tagx86" };
    // Fetched once, because color() searches it twelve times below: four states each for border,
    // background and text.
    const QList<CommonColors::Entry> entries = CommonColors::shared().entries();
    auto color = [&](const char* part) {
        const QString name = QLatin1String(prefixes[look]) + QLatin1String(part);
        for (const auto& e : entries)
            if (name == QLatin1String(e.name))
                return e.color;
        // A name the palette lacks gives an invalid colour instead of stopping the layout.
        return QColor();
    };
    tag->setNormalBorderColor(
        color("NormalBorderColor"), color("HoverBorderColor"), color("PressBorderColor"), color("DisableBorderColor"));
    tag->setNormalBackgroundColor(color("NormalBackgroundColor"), color("HoverBackgroundColor"),
        color("PressBackgroundColor"), color("DisableBackgroundColor"));
    auto text = [&](const char* part) {
        TextAttributes a;
        a.font = PageText::pageFont(14);
        a.foregroundColor = color(part);
        a.backgroundColor = Qt::transparent;
        return a;
    };
    tag->setNormalTextAttributed(
        text("NormalTextColor"), text("HoverTextColor"), text("PressTextColor"), text("DisableTextColor"));
}

// Places every view from the page's width and height. Widths are held at zero or more, since a
// very narrow page would make the differences negative.
void AppRemoveViewController::performLayout()
{
    // Before buildViews() has run there is nothing to place and the pointers used below are still
    // null.
    if (!m_processPanel)
        return;
    const double w = width(), h = height();
    m_processPanel->setGeometry(0, 0, int(w), int(h));
    m_detailPanel->setGeometry(0, 0, int(w), int(h));
    m_ivIcon->setFrame(QRectF((w - 128) / 2, 40, 128, 128));
    m_lbTitle->setFrame(QRectF(20, 176, std::max(0.0, w - 40), 40));
    m_versionPanel->setGeometry(0, 220, int(w), 30);
    m_processBox->setGeometry(0, 256, int(w), 130);
    for (QWidget* p : { m_infoTagPanel, m_progressPanel, m_selectedPanel, m_resultPanel })
        p->setGeometry(0, 0, int(w), 130);
    // The tags in centred rows: a tag that no longer fits starts the next row, so none is cut.
    {
        const double room = std::max(0.0, w - 40), pad = 20, gap = 8;
        QList<QList<TagButton*>> rows(1);
        double used = 0;
        for (TagButton* t : m_tags) {
            const double tw = std::min(room, t->titleSize().width() + pad);
            // The gap counts only between tags. With 300 points of room and tags of 120, 100 and
            // 80, the first two take 228; the third would need 316 and starts a new row. A tag
            // alone in its row is always accepted, so no row stays empty.
            if (!rows.last().isEmpty() && used + gap + tw > room) {
                rows.append(QList<TagButton*>());
                used = 0;
            }
            used += (rows.last().isEmpty() ? 0 : gap) + tw;
            rows.last().append(t);
        }
        // A single row sits at 20; several start at 6 and follow 34 points apart. Three rows end
        // at 74 + 26 = 100, inside the box's 130.
        double y = rows.size() > 1 ? 6 : 20;
        for (const QList<TagButton*>& row : rows) {
            // Starts one gap below zero because the loop adds a gap for each tag, one more than
            // lies between them. Tags of 120 and 100 give -8 + 128 + 108 = 228.
            double total = -gap;
            for (TagButton* t : row)
                total += std::min(room, t->titleSize().width() + pad) + gap;
            double x = (w - total) / 2;
            for (TagButton* t : row) {
                const double tw = std::min(room, t->titleSize().width() + pad);
                t->setFrame(QRectF(x, y, tw, 26));
                x += tw + gap;
            }
            y += 34;
        }
    }
    m_titleView->setGeometry(0, 10, int(w), 44);
    m_detailView->setGeometry(0, 64, int(w), 30);
    m_tvSelected->setFrame(QRectF(20, 20, std::max(0.0, w - 40), 40));
    m_btnDetail->setFrame(QRectF((w - 90) / 2, 76, 90, 24));
    m_tvResult->setFrame(QRectF(20, 4, std::max(0.0, w - 40), 90));
    m_btnRescan->setFrame(QRectF((w - 90) / 2, 98, 90, 24));
    m_btnProcess->setFrame(QRectF((w - 220) / 2, 396, 220, 64));
    // The three figures share the width inside a margin, so the last one keeps clear of the
    // window's edge.
    const double inset = 16, col = std::max(0.0, w - 2 * inset) / 3;
    // Captions and figures are paired by index, so both arrays must keep the same order.
    // fitFigures() uses the same pairing.
    TextField* caps[3] = { m_lbSizeTag, m_lbCountTag, m_lbDateTag };
    TextField* vals[3] = { m_lbAppSize, m_lbItemCount, m_lbLastUsed };
    // Tall enough for a descender (a figure that says it is counting), short of the caption.
    for (int i = 0; i < 3; ++i) {
        // The figure's top is 86 points above the page's bottom and it is 32 tall, so it ends 2
        // points above its caption.
        vals[i]->setFrame(QRectF(inset + col * i, h - 52 - kFigureRise, col, 32));
        caps[i]->setFrame(QRectF(inset + col * i, h - 52, col, 20));
    }
    // Needs the frames just set: it reads each figure's width and the top of its caption.
    fitFigures();
    m_ivAppIcon->setFrame(QRectF(24, 20, 56, 56));
    m_lbAppName->setFrame(QRectF(92, 20, std::max(0.0, w - 110), 32));
    m_lbDescribe->setFrame(QRectF(92, 54, std::max(0.0, w - 110), 22));
    m_topSplitLine->setGeometry(0, 90, int(w), 1);
    m_ovAppDetail->tableColumnWithIdentifier(QStringLiteral("Name"))->setWidth(std::max(0.0, w - 12));
    // The rows follow the outline's width, the figures at their right end in view.
    m_ovAppDetail->setFrame(QRectF(0, 0, std::max(0.0, w - 12), m_ovAppDetail->height()));
    m_btnBack->setFrame(QRectF(w - 184, h - 50, 80, 32));
    m_btnRemove->setFrame(QRectF(w - 96, h - 50, 80, 32));
    layoutBottomBar();
    layoutVersion();
    layoutTitleView();
    layoutDetailView();
}

// m_contentShown is also what showAppData() and showStepViews() test to learn whether the detail
// list is in view, so panels must be changed through here.
void AppRemoveViewController::showContent(QWidget* panel) { showInstead(m_contentShown, panel); }

void AppRemoveViewController::showProcessBox(QWidget* panel) { showInstead(m_processBoxShown, panel); }

// The version line: the icon and the version (at most 200 points), centred.
void AppRemoveViewController::layoutVersion()
{
    const double W = m_versionPanel->width();
    // Measured in the font the label draws with; a longer version ends in an ellipsis.
    const double whole = m_lbVersion->fittingSize().width();
    const double w = std::min(200.0, whole);
    // When the version is wider than its 200 points, the full text is offered on hover instead.
    showWholeTextOnHover(m_lbVersion, w < whole);
    // In a 600-point panel a 72-point version gives (600 - 100) / 2 = 250: the icon stands at 250
    // and the text at 272.
    const double margin = (W - (28 + w)) * 0.5;
    m_versionTag->setFrame(QRectF(margin, 4, 18, 18));
    m_lbVersion->setFrame(QRectF(margin + 22, 4, w, 22));
    // No tag without a version: a bundle that went has none.
    m_versionTag->setVisible(!m_lbVersion->stringValue().isEmpty());
}

void AppRemoveViewController::layoutTitleView() { layoutTitleViewBySize(0); }

// The title line of steps 2 and 4: "scanning/cleaning <size>", with the Stop
// button beside it while a stop is offered.
void AppRemoveViewController::layoutTitleViewBySize(quint64 size)
{
    const PageStep step = getStepStatus();
    // Outside a scan or removal the line is emptied and Stop hidden, so nothing of the last run
    // stays behind.
    if (!m_currApp || (step != PageStep::Scanning && step != PageStep::Removing)) {
        m_tvTitle->setTextStorage(AttributedString());
        m_btnStop->hide();
        return;
    }
    QString number;
    const QString figure = SizeText::sizeText(size, &number);
    // format keeps its "%@" because widestSizeLine() needs it further down; the replacement is
    // made in a copy.
    const QString format
        = localized(QLatin1String(step == PageStep::Scanning ? "Text_Junk_Scanning" : "Text_Junk_Cleaning"));
    const QString line = QString(format).replace(QStringLiteral("%@"), figure);
    QSizeF s;
    PageText::setTextView(m_tvTitle, line, m_titleColor, number, m_markColor, QString(), QColor(), 26, 2, &s);
    const double W = m_titleView->width();
    // A scan can be stopped at any time, a removal only while m_allowRemoveCancel is set.
    const bool withStop = step == PageStep::Scanning || m_allowRemoveCancel;
    if (withStop) {
        // Laid out against the widest figure, the line centred in that room: the button keeps its
        // place while the figure grows. Measured and drawn text differ by a few points: leave room.
        const QSizeF widest = PageText::widestSizeLine(format, 26);
        // With a line of 200 points and a widest line of 240, tw is 252. In a 600-point view the
        // group takes 10 + 252 + 28 = 290, the margin is 155 and the button stands at 417,
        // wherever the figure has got to.
        const double tw = std::max(s.width(), widest.width()) + 12;
        const double margin = (W - (10 + tw + 28)) * 0.5;
        m_tvTitle->setFrame(QRectF(margin, 0, tw, s.height() + 8));
        m_btnStop->setFrame(QRectF(margin + tw + 10, (widest.height() - 28) / 2 + 2, 28, 28));
        m_btnStop->show();
    } else {
        // Without the button the text view takes the whole width.
        m_tvTitle->setFrame(QRectF(0, 4, W, std::max(0.0, s.height() - 4) + 8));
        m_btnStop->hide();
    }
}

// The bar is visible only during a scan or removal. For a mode other than 0 its animation is
// started after the new frame is set.
void AppRemoveViewController::layoutDetailView()
{
    const PageStep step = getStepStatus();
    const bool working = m_currApp && (step == PageStep::Scanning || step == PageStep::Removing);
    m_progressBar->setVisible(working);
    if (!working)
        return;
    const double W = m_detailView->width();
    m_progressBar->setFrame(QRectF(20, 0, std::max(0.0, W - 40), 6));
    if (m_progressBar->progressMode() != 0)
        m_progressBar->startAnimation();
}

// Takes a size that arrives for an application not yet scanned. It is ignored for a record that
// isn't on show, and from the scan on, when the figures stand for what was found instead. The
// comparison relies on the numeric order of PageStep.
void AppRemoveViewController::sizeCounted(const Record& app)
{
    if (!app || app != m_currApp || PageStep(app->processState()) > PageStep::Ready)
        return;
    countRecord(*app);
    showFigures();
}

void AppRemoveViewController::showFigures()
{
    // Until its scan the figures are the application's own, as its row in the list gives them;
    // from the scan on they hold what was found with it, and their names say so.
    const PageStep step = m_currApp ? PageStep(m_currApp->processState()) : PageStep::None;
    const bool withFound = step == PageStep::Scanning || step == PageStep::Scanned || step == PageStep::Removing
        || step == PageStep::Done;
    m_lbSizeTag->setStringValue(tr_(withFound ? "Text_Total_Size" : "Text_App_Size"));
    m_lbCountTag->setStringValue(tr_(withFound ? "Text_Total_Items" : "Text_Item_Count"));
    // There are two sources of "still counting": from the scan on, the record's leftovers; before
    // it, the m_sizePending callback, which may be unset and is tested first.
    const bool pending = withFound ? countingLeftovers() : m_currApp && m_sizePending && m_sizePending(m_currApp);
    m_lbAppSize->setStringValue(!m_currApp ? QString()
            : pending                      ? tr_("Text_Counting_Size")
                                           : SizeText::sizeText(m_scannedSize));
    m_lbItemCount->setStringValue(m_currApp ? QString::number(m_scannedCount) : QString());
    m_lbLastUsed->setStringValue(m_currApp ? m_currApp->lastUsedString() : QString());
    // Runs after the texts are set, since their lengths decide the font size.
    fitFigures();
    // Every refresh of the figures decides again whether the buttons are held, so the refresh that
    // shows the final size also frees them.
    holdRemovalWhileCounting();
}

// Only a scanning or scanned record counts here; once a removal runs or has ended, outstanding
// sizes no longer change what is shown.
bool AppRemoveViewController::countingLeftovers() const
{
    const PageStep step = getStepStatus();
    return m_currApp && (step == PageStep::Scanning || step == PageStep::Scanned) && m_currApp->leftoverSizesPending();
}

// Counting alone leaves both buttons usable; they are held only when a removal has been asked for
// and waits for the sizes. The state is written both ways, so this call also ends an earlier hold
// and overrides any other setting of these buttons.
void AppRemoveViewController::holdRemovalWhileCounting()
{
    const bool hold = m_removeWhenSized != 0 && countingLeftovers();
    m_btnProcess->setEnabled(!hold);
    m_btnRemove->setEnabled(!hold);
}

// A figure keeps its 24 points while it fits its third of the panel; a longer one (a
// narrow window, "163.84 KB") steps down to fit, never below 12, so none is cut. A
// smaller one moves down to stand on the same line as the others.
void AppRemoveViewController::fitFigures()
{
    const double fullAscent = QFontMetricsF(drawingFont(PageText::pageFont(24))).ascent();
    TextField* caps[3] = { m_lbSizeTag, m_lbCountTag, m_lbDateTag };
    TextField* vals[3] = { m_lbAppSize, m_lbItemCount, m_lbLastUsed };
    for (int i = 0; i < 3; ++i) {
        TextField* v = vals[i];
        const double room = v->frame().width() - 8;
        double size = 24;
        // Steps down one point at a time, at most twelve times, measuring the text in each size.
        while (size > 12
            && QFontMetricsF(drawingFont(PageText::pageFont(size))).horizontalAdvance(v->stringValue()) > room)
            size -= 1;
        v->setFont(PageText::pageFont(size));
        // The difference in ascent is what brings the baselines together: with ascents of 23 and
        // 17 points the smaller figure moves down by 6.
        const double drop = fullAscent - QFontMetricsF(drawingFont(PageText::pageFont(size))).ascent();
        QRectF f = v->frame();
        // The top is worked out from the caption, not from the figure's present place, so repeated
        // calls don't push it further down.
        f.moveTop(caps[i]->frame().top() - kFigureRise + drop);
        v->setFrame(f);
    }
}

// While sizes are counted the line is the waiting text alone. size then equals the whole line, so
// all of it gets the mark colour; otherwise only the figure does.
void AppRemoveViewController::showSelectedLine(int decimals, double fontSize)
{
    const bool counting = countingLeftovers();
    const QString size = counting ? tr_("Text_Counting_Sizes") : SizeText::sizeText(m_selectedSize, decimals);
    const QString line = counting ? size : tr_("Text_Junk_Selected").replace(QStringLiteral("%@"), size);
    PageText::setTextView(
        m_tvSelected, line, m_titleColor, size, m_markColor, QString(), QColor(), fontSize, 2, nullptr);
}

// The detail panel's counterpart of showSelectedLine(). It also renews the hold on the buttons,
// and it ends with the bottom bar's layout because the new text may no longer fit beside them.
void AppRemoveViewController::showDescribe()
{
    const bool counting = countingLeftovers();
    const QString size = counting ? tr_("Text_Counting_Sizes") : SizeText::sizeText(m_selectedSize);
    const QString line = counting ? size : tr_("Text_Junk_Selected").replace(QStringLiteral("%@"), size);
    holdRemovalWhileCounting();
    PageText::setTextViewMarkSize(m_tvDescribe, line, m_descColor, size, m_markColor, 26, 18, 0, nullptr);
    layoutBottomBar();
}

void AppRemoveViewController::layoutBottomBar()
{
    // The selected line stands beside Back and Remove when it fits there on one line; on a
    // narrow page (or with a wide face) it takes a row of its own above them.
    const double w = width(), h = height();
    // The line starts at 16 and so ends at 16 + w - 200 = w - 184, just where the Back button
    // begins.
    const double beside = std::max(0.0, w - 200);
    const bool ownRow = m_tvDescribe->textStorage().boundingSize().width() + 4 > beside;
    // A row of its own costs the list 40 points: on a page 620 high the list gets 458 with the low
    // bar and 418 with the tall one.
    const double bar = ownRow ? 110 : 70;
    m_detailScrollView->setFrame(QRectF(0, 91, w, std::max(0.0, h - 91 - bar - 1)));
    m_bottomSplitLine->setGeometry(0, int(h - bar), int(w), 1);
    m_tvDescribe->setFrame(
        ownRow ? QRectF(16, h - bar + 6, std::max(0.0, w - 32), 44) : QRectF(16, h - 60, beside, 50));
}

void AppRemoveViewController::showResultHeader(const Record& app)
{
    const std::optional<Outcome> outcome = outcomeOf(app);
    // Without a stored outcome the record counts as fully removed and gets the same header as a
    // complete removal. Rescan is hidden explicitly, as an earlier record may have shown it.
    if (!outcome || outcome->complete()) {
        m_ivIcon->setImage(ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 }));
        m_lbTitle->setStringValue(tr_("Text_All_Done"));
        m_btnRescan->hide();
        m_btnProcess->setTitle(tr_("Button_Id17"));
        return;
    }
    // Stopped, or something stayed: the application as it now stands, and what the user may do next.
    m_ivIcon->setImage(outcome->bundleThere ? app->appIconImage()
                                            : ExtendTool::getSVGImage(QStringLiteral("AppLeftover"), { 128, 128 }));
    m_lbTitle->setStringValue(app->appDisplayName());
    // With the bundle gone the version is blanked, and layoutVersion() then hides its icon too.
    m_lbVersion->setStringValue(outcome->bundleThere ? app->appVersion() : QString());
    layoutVersion();
    m_btnRescan->show();
    // offersRemoveLeft() decides whether the main button offers another removal or the same title
    // as after a complete one.
    m_btnProcess->setTitle(tr_(offersRemoveLeft(app) ? "Button_Id12" : "Button_Id17"));
}

void AppRemoveViewController::showResultText()
{
    // The record's last removal on this page, else what the record counts of its own.
    showOutcome(m_tvResult, outcomeOf(m_currApp).value_or(Outcome { m_cleanedSize, false, QString() }));
}

} // namespace RovoRodozoz
