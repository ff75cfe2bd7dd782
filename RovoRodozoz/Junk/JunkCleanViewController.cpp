// JunkCleanViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSBoxExtendTool.h"
#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Marrowfield/BaseNode.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Pellion/scrollview/OverlayScrollView.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/AppKit/VisualFormat.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/DataChangeBridge.h"
#include "RovoRodozoz/Bridge/JunkBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Cells/DetailCellView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include <QFontMetricsF>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

using Attr = LayoutConstraint::Attribute;

using Metrics = QHash<QString, double>;

using Views = QHash<QString, QWidget*>;

using SizeText::sizeText;

// Starts hidden and without a size; showPanel shows it and performLayout gives it its frame.
static View* panel(QWidget* parent)
{
    auto* w = new View(QRectF(), parent);
    w->hide();
    return w;
}

// The constraints of a visual format, added to the container that holds the views.
static void addFormat(QWidget* to, const char* format, const Metrics& metrics, const Views& views, unsigned options = 0)
{
    ConstraintLayout::addConstraints(
        to, VisualFormat::constraints(QString::fromLatin1(format), options, metrics, views));
}

// view's top at the container's top plus constant.
static void addTop(QWidget* to, QWidget* view, double constant)
{
    ConstraintLayout::addConstraint(
        to, LayoutConstraint { view, Attr::Top, LayoutConstraint::Relation::Equal, to, Attr::Top, 1.0, constant });
}

// view's top at other's bottom plus constant.
static void addBelow(QWidget* to, QWidget* view, QWidget* other, double constant)
{
    ConstraintLayout::addConstraint(to,
        LayoutConstraint { view, Attr::Top, LayoutConstraint::Relation::Equal, other, Attr::Bottom, 1.0, constant });
}

// Our text views draw a few points wider and taller than the measure gives.
// A progress bar with its text line under it: heights, the bar's top and the gap
// below it; the rows place "bar" and "line" across.
struct BarOverLine {
    // In the order of the braces at the calls: { 6, 26, 18, 6 } puts a bar 6 high at 18 and the
    // line at 18 + 6 + 6 = 30, where its 26 end at 56, inside the 70 of the detail area.
    double barHeight, lineHeight, barTop, gap;
};
static void layBarOverLine(
    QWidget* box, QWidget* bar, QWidget* line, BarOverLine at, const char* barRow, const char* lineRow)
{
    const Metrics metrics { { QStringLiteral("barHeight"), at.barHeight },
        { QStringLiteral("tvHeight"), at.lineHeight } };
    const Views views { { QStringLiteral("bar"), bar }, { QStringLiteral("line"), line } };
    addFormat(box, "V:[bar(barHeight)]", metrics, views);
    addFormat(box, "V:[line(tvHeight)]", metrics, views);
    addFormat(box, barRow, metrics, views);
    addFormat(box, lineRow, metrics, views);
    addTop(box, bar, at.barTop);
    // The line hangs from the bar's bottom and not from the box, so a change of barTop moves both.
    addBelow(box, line, bar, at.gap);
}

// Text measured at 300 by 40 gets 312 by 46; without the extra room the text view could cut or
// wrap its last letters.
static QSizeF roomFor(const QSizeF& measured) { return QSizeF(measured.width() + 12, measured.height() + 6); }

// The top of a stop ring of side ring beside a title drawn at fontSize from titleTop: level
// with the line's capitals and figures, whose middle lies half their height above the
// baseline the title lays out, whatever face draws them.
static double ringTop(const TextView* title, double titleTop, double fontSize, double ring)
{
    // The title's text must be set before this is called, as the baseline is read from its layout.
    // With the title at 10, its baseline 34 further down, capitals 26 high and a ring of 28, the
    // ring's top is 10 + 34 - 13 - 14 = 17.
    const QFontMetricsF metrics(drawingFont(PageText::pageFont(fontSize)));
    return titleTop + title->firstBaselineOffsetFromTop() - metrics.capHeight() / 2 - ring / 2;
}

// The detail title (measured as size) with the stop button space after it, the ring level
// with the title's figures.
static void layTitleBesideStop(QWidget* box, TextView* title, QWidget* stop, QSizeF size, double space)
{
    // Title and button have fixed widths and the space at the right is only a minimum of 20, so
    // the button stays next to the title instead of moving to the panel's edge.
    const Metrics metrics { { QStringLiteral("Margin"), 20 }, { QStringLiteral("Space"), space },
        { QStringLiteral("tvWidth"), size.width() + 12 }, { QStringLiteral("tvHeight"), size.height() + 4 },
        { QStringLiteral("btnSize"), 24 } };
    const Views views { { QStringLiteral("tvDetailTitle"), title }, { QStringLiteral("btnDetailStop"), stop } };
    addFormat(box, "V:[tvDetailTitle(tvHeight)]", metrics, views);
    addFormat(box, "V:[btnDetailStop(btnSize)]", metrics, views);
    addFormat(box, "H:|-0-[tvDetailTitle(tvWidth)]-(==Space)-[btnDetailStop(btnSize)]-(>=Margin)-|", metrics, views);
    addTop(box, title, 4);
    // The 4 is the title's own top as set just before, and the first 24 is the font size; if
    // either changes, the ring leaves the middle of the figures unless this call follows.
    addTop(box, stop, ringTop(title, 4, 24, 24));
}

// The room of a running title (from format) beside the stop button: as wide as the widest
// figure makes the line (text centred in it), so the button keeps its place while the figure grows.
static QSizeF stopSlot(const QSizeF& measured, const QString& format)
{
    // Width and height are compared apart: a line measured at 280 by 44 beside a widest one of 340
    // by 42 gives 340 by 44, and roomFor makes that 352 by 50.
    return roomFor(measured.expandedTo(PageText::widestSizeLine(format, 36)));
}

// The detail panel's running title: what the clean has removed, in a room as wide as the
// widest figure makes it, with the stop button after it.
static void layDetailRunningTitle(
    QWidget* box, TextView* title, QWidget* stop, quint64 bytes, const QColor& color, const QColor& markColor)
{
    const char* key = "Text_Junk_Cleaned1";
    QString number;
    // sizeText also hands back the figure inside the text, so setTextView can give that part
    // markColor and the rest color.
    const QString text = sizeText(bytes, &number);
    QSizeF size;
    PageText::setTextView(
        title, localizedFormat(key, { text }), color, number, markColor, QString(), QColor(), 24, 0, &size);
    // The wider of the present line and the widest one is passed on; layTitleBesideStop adds its
    // own room, so roomFor is not applied here.
    layTitleBesideStop(box, title, stop, size.expandedTo(PageText::widestSizeLine(tr_(key), 24)), 10);
}

static void clearConstraints(QWidget* container)
{
    // Removes what this container holds; constraints added to another container stay, which is why
    // the add helpers put each line's constraints on the box that is cleared later.
    ConstraintLayout::removeConstraints(container, ConstraintLayout::constraints(container));
}

// Wires the page to its manager: reports reach the bridge, and the bridge's signals call the
// page's methods. A null manager is replaced by one of the page's own, so m_scanManager is set
// from here on.
JunkCleanViewController::JunkCleanViewController(
    std::function<void(bool)> updateHandler, std::shared_ptr<ScanManager> manager, QWidget* parent)
    : View(QRectF(0, 0, 750, 620), parent)
    , m_updateJunkClean(std::move(updateHandler))
    , m_scanManager(manager ? std::move(manager) : std::make_shared<ScanManager>())
{
    m_detailsImage = ExtendTool::getImage(QStringLiteral("Details"));
    m_tipTextColor = ExtendTool::colorWithRGBA(QStringLiteral("#D17759FF"));

    m_bridge = JunkBridge::create();
    using Node = std::shared_ptr<Base>;
    connect(m_bridge.get(), &JunkBridge::scanStarted, this, &JunkCleanViewController::onNodesScanStart);
    connect(m_bridge.get(), &JunkBridge::nodeScanStarted, this, &JunkCleanViewController::onNodeScanStart);
    connect(m_bridge.get(), &JunkBridge::scanProgressed, this,
        [this](const Node&, double progress) { onNodeScanProgress(progress); });
    connect(m_bridge.get(), &JunkBridge::scanCompleted, this, &JunkCleanViewController::onNodesScanComplete);
    connect(m_bridge.get(), &JunkBridge::cleanStarted, this, &JunkCleanViewController::onNodesCleanStart);
    connect(m_bridge.get(), &JunkBridge::itemCleaned, this,
        [this](const Node&, const QString& path, quint64, quint64) { onNodeCleaned(path); });
    connect(m_bridge.get(), &JunkBridge::cleanProgressed, this,
        [this](const Node&, double progress) { onNodeCleanProgress(progress); });
    connect(m_bridge.get(), &JunkBridge::cleanCompleted, this, &JunkCleanViewController::onNodesCleanComplete);
    // Each found item may send this; the sums walk the whole tree, so one refresh per 0.05 s is enough.
    connect(m_bridge.get(), &JunkBridge::infoUpdated, this, [this] {
        // The first request starts the timer and those that come before it fires are dropped, so
        // fifty requests within 50 ms lead to one updateInfo. No figure is lost by this, as the
        // refresh runs after them.
        if (m_infoPending)
            return;
        m_infoPending = true;
        // The page is the timer's context, so Qt drops the call if the page is destroyed first.
        QTimer::singleShot(50, this, [this] {
            // Cleared before the refresh, so that a request raised during updateInfo starts a new
            // timer instead of being swallowed.
            m_infoPending = false;
            updateInfo();
        });
    });
    // Becomes the delegate after the signals are connected; the other way round, an early report
    // would find no listener.
    m_scanManager->setDelegate(std::static_pointer_cast<ScanCleanDelegate>(m_bridge));

    // A second bridge, for changes of the tree's nodes. Roots in m_detailSource may hold it as
    // their delegate, and the destructor takes it back from them.
    m_treeBridge = DataChangeBridge::create();
    connect(m_treeBridge.get(), &DataChangeBridge::rowsChanged, this,
        [this](const RefreshList& rows) { dataChanged(QList<std::shared_ptr<QObject>>(rows.begin(), rows.end())); });
    connect(m_treeBridge.get(), &DataChangeBridge::nodeChanged, this,
        [this](const std::shared_ptr<BaseNode>& node) { dataChanged({ std::static_pointer_cast<QObject>(node) }); });

    // The job's stop holds the manager weakly, so the job does not keep it alive; if the manager
    // is already gone, there is nothing to stop.
    std::weak_ptr<ScanManager> weak = m_scanManager;
    m_job = std::make_unique<BridgeJob>(m_bridge, [weak] {
        if (auto m = weak.lock()) {
            // Stop comes before resume: a worker woken first could go on working before it sees
            // the stop.
            m->stop();
            // A paused worker must wake to see the stop.
            m->resume();
        }
    });

    m_removal = new RemovalProgress(this, [this] { return showRemovalProgress(); });

    // The views come first, because buildPanels ends by setting the first step, which already puts
    // them into the containers.
    buildViews();
    buildPanels();
}

JunkCleanViewController::~JunkCleanViewController()
{
    // The coordinator calls the adapter: no worker may run past here.
    m_job->stop();
    // The roots are shared and may outlive the page. One is unhooked only if it still points to
    // this page's bridge, so a delegate set by someone else stays.
    for (const auto& root : m_detailSource)
        if (root && root->delegate() == m_treeBridge.get())
            root->setDelegate(nullptr);
}

void JunkCleanViewController::buildViews()
{
    const CommonColors& colors = CommonColors::shared();
    // Views of every step are made once; the containers take them in and out.
    auto textView = [this] {
        // Made as a hidden child of the page, which is where rebuildContainer returns a view that
        // is not in use.
        auto* tv = new TextView(QRectF(), this);
        tv->clearDefaultStyle();
        tv->setLinkHandler(
            [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); });
        tv->hide();
        return tv;
    };
    m_tvTitle = textView();
    m_lbDetail = new TextField(QRectF(), this);
    m_lbDetail->setFont(PageText::pageFont(18));
    m_lbDetail->setTextColor(m_descColor);
    m_lbDetail->setAlignment(Qt::AlignHCenter);
    m_lbDetail->setStringValue(localizedFormat("Text_Junk_Describe", { tr_("MainWindow_Product_Name") }));
    m_lbDetail->hide();

    // One drawing at 28 points, tinted for three of the four states, serves both stop buttons; the
    // detail panel lays its button out at 24.
    const QImage stop = ExtendTool::getSVGImage(QStringLiteral("stop"), { 28, 28 });
    const QImage entered = ExtendTool::createTintedImageWithColor(stop, colors.iconNormalColor());
    const QImage pressed = ExtendTool::createTintedImageWithColor(stop, colors.iconDownColor());
    const QImage disabled = ExtendTool::createTintedImageWithColor(stop, colors.iconDisableColor());
    auto stopButton = [&] {
        auto* b = new HoverButton(QRectF(0, 0, 28, 28), this);
        b->setNormalImage(stop, entered, pressed, disabled);
        b->setToolTip(tr_("Button_Id10"));
        b->setAction([this](Platform::AppKit::Control* c) { onStopClick(c); });
        b->hide();
        return b;
    };
    m_btnStop = stopButton();
    // Used for the bars of both panels; layoutDetailView and layoutDetail start and stop their
    // animation.
    auto bar = [&] {
        auto* b = new AnimateProgressBar(QRectF(), this);
        b->setBackgroundColor(colors.progressBarBackgroundColor());
        b->setFillColor(colors.progressBarAnimationColor());
        b->hide();
        return b;
    };
    m_progressBar = bar();
    m_tvProgress = textView();
    m_btnDetail = new TextButtonView(QRectF(), this);
    m_btnDetail->setTitle(tr_("Button_Id13"));
    m_btnDetail->setAction([this](Platform::AppKit::Control* c) { onDetailClick(c); });
    m_btnDetail->hide();
    m_btnProcess = new GradientButton(QRectF(), this);
    m_btnProcess->setAction([this](Platform::AppKit::Control* c) { onProcessClick(c); });
    m_btnProcess->hide();
    m_tvDetailTitle = textView();
    m_btnDetailStop = stopButton();
    m_btnBack = new GrayGradientButton(QRectF(), this);
    // The same colour for the four states, so the border does not change under the pointer while
    // the text does.
    m_btnBack->setNormalBorderColor(m_descColor, m_descColor, m_descColor, m_descColor);
    m_btnBack->setRadius(4);
    m_btnBack->setNormalTextAttributed(PageText::textLook(10, "#9D9DA0FF"), PageText::textLook(10, "#9D9DA0DF"),
        PageText::textLook(10, "#9D9DA0EF"), PageText::textLook(10, "#B3B3B3FF"));
    m_btnBack->setAction([this](Platform::AppKit::Control* c) { onBackClick(c); });
    m_btnBack->hide();
    m_detailProgressBar = bar();
    m_tvDetailProgress = textView();
    m_tvDetailDescrible = textView();
    m_tvDetailTime = textView();
    m_ivCleanedIcon = new ImageView(QRectF(), this);
    m_ivCleanedIcon->hide();
    m_ivTimeIcon = new ImageView(QRectF(), this);
    m_ivTimeIcon->hide();
}

// What the page's interface file would give: the content box with its two
// panels and their empty containers, then the first step.
void JunkCleanViewController::buildPanels()
{
    const CommonColors& colors = CommonColors::shared();
    m_contentBox = new QWidget(this);
    // The process panel starts inside the content box and the detail panel outside it, under the
    // page. contentShown and showPanel tell by this parent which panel is in use.
    m_processPanel = panel(m_contentBox);
    m_detailPanel = panel(this);
    m_processIconView = new ImageView(QRectF(), m_processPanel);
    m_titleView = new QWidget(m_processPanel);
    m_detailView = new QWidget(m_processPanel);
    m_buttonView = new QWidget(m_processPanel);

    m_detailIconView = new ImageView(QRectF(), m_detailPanel);
    m_detailTitlePanel = new QWidget(m_detailPanel);
    m_detailProgressPanel = new QWidget(m_detailPanel);
    m_detailDescriblePanel = new QWidget(m_detailPanel);
    m_btnDetailProcess = new GradientButton(QRectF(), m_detailPanel);
    m_btnDetailProcess->setRadius(4);
    m_btnDetailProcess->setNormalTextAttributed(PageText::textLook(14, "#F5F9FCFF"),
        PageText::textLook(14, "#F8FAFBFF"), PageText::textLook(14, "#F5F9FCFF"), PageText::textLook(14, "#EFF6FBFF"));
    m_btnDetailProcess->setAction([this](Platform::AppKit::Control* c) { onDetailProcessClick(c); });
    m_topSplitLine = new BackgroundView(QRectF(), m_detailPanel);
    m_topSplitLine->setBackgroundColor(colors.dividerLineColor2());
    m_detailScrollView = new OverlayScrollView(QRectF(), m_detailPanel);
    m_detailScrollView->setHasVerticalScroller(true);
    m_detailScrollView->setDrawsBackground(false);
    // Made without a parent; it enters the page as the scroll view's document further down.
    m_detailOutlineView = new OutlineView(QRectF(0, 0, 600, 300));
    m_detailOutlineView->setIndentationPerLevel(16);
    m_detailOutlineView->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_detailOutlineView->setBackgroundColor(Qt::transparent);
    m_detailColumn = m_detailOutlineView->addTableColumn(QStringLiteral("Name"), 600);
    m_detailOutlineView->setOutlineTableColumn(m_detailColumn);
    // The makers are registered before the data source and delegate are set, so a first load of
    // rows finds them. The names must match those the page asks for when it makes a row's view.
    m_detailOutlineView->registerViewMaker(QStringLiteral("GroupCellViewCell"), [] { return new GroupCellView; });
    m_detailOutlineView->registerViewMaker(QStringLiteral("DetailCellViewCell"), [] { return new DetailCellView; });
    m_detailOutlineView->registerViewMaker(ItemCellView::Identifier, [] { return new ItemCellView; });
    m_detailOutlineView->setDataSource(this);
    m_detailOutlineView->setDelegate(this);
    m_detailOutlineView->setSingleDelegate(this);
    m_detailScrollView->setDocumentView(m_detailOutlineView);

    // The interface-file steps.
    showPanel(m_processPanel, 0, false);
    // layoutButtonView measures the title at 34 to find the button's width, so a change of size
    // here has to be made there too.
    m_btnProcess->setNormalTextAttributed(PageText::textLook(34, "#F5F9FCFF"), PageText::textLook(34, "#F8FAFBFF"),
        PageText::textLook(34, "#F5F9FCFF"), PageText::textLook(34, "#EFF6FBFF"));
    m_btnProcess->setAdjustY(7);
    // Frames first: setStep centres the lines by the widths of the containers, which have none of
    // their own before this.
    performLayout();
    setStep(PageStep::Ready);
    m_detailIconView->setImage(m_detailsImage);
    m_ivCleanedIcon->setImage(ExtendTool::getImage(QStringLiteral("Folder")));
    m_ivTimeIcon->setImage(ExtendTool::getImage(QStringLiteral("Time")));
}

// Goes by isHidden() and not isVisible(), which is also false while the window itself is not on
// screen. With neither panel in the box the answer is null, and setStep then lays out nothing.
QWidget* JunkCleanViewController::contentShown() const
{
    for (QWidget* p : { m_processPanel, m_detailPanel })
        if (p && p->parentWidget() == m_contentBox && !p->isHidden())
            return p;
    return nullptr;
}

void JunkCleanViewController::showPanel(QWidget* shown, unsigned slideMode, bool animated)
{
    // The panel going out stays the page's, hidden.
    for (QWidget* p : { m_processPanel, m_detailPanel })
        if (p != shown && p->parentWidget() == m_contentBox) {
            // Hidden on both sides of the move, so that the panel does not come up with the page
            // under its new parent.
            p->hide();
            p->setParent(this);
            p->hide();
        }
    // Without animation the panel is put into the box and sized here; with it, both are left to
    // switchToView. The show() at the end serves the two cases.
    if (animated) {
        ExtendTool::switchToView(shown, slideMode, m_contentBox);
    } else {
        shown->setParent(m_contentBox);
        shown->setGeometry(m_contentBox->rect());
    }
    shown->show();
}

// The fixed frames of the panels and their containers (the interface file's part).
void JunkCleanViewController::performLayout()
{
    const double W = width(), H = height();
    m_contentBox->setGeometry(0, 0, int(W), int(H));
    m_processPanel->setGeometry(0, 0, int(W), int(H));
    m_detailPanel->setGeometry(0, 0, int(W), int(H));
    // Process panel: icon, title, detail area and button down the middle.
    const double icon = 200;
    // The icon and the 256 below it make a column of 456. At a height of 620 it starts at 82: icon
    // to 282, title 298 to 368, detail 368 to 438, button 438 to 538. Below a height of 476 the
    // top stays at 10 and the column is no longer centred.
    const double top = std::max(10.0, (H - (icon + 256)) * 0.5);
    m_processIconView->setFrame(QRectF((W - icon) * 0.5, top, icon, icon));
    m_titleView->setGeometry(0, int(top + icon + 16), int(W), 70);
    m_detailView->setGeometry(0, int(top + icon + 86), int(W), 70);
    m_buttonView->setGeometry(0, int(top + icon + 156), int(W), 100);
    // Detail panel: the icon and three lines at the top, the outline under a divider.
    const double m = 30;
    m_detailIconView->setFrame(QRectF(m, 24, 64, 64));
    const double lineLeft = m + 64 + 16;
    const double processWidth = 120;
    // At a width of 750 the lines start at 110 and get 750 - 110 - 120 - 60 = 460, so they end at
    // 570, which leaves 30 before the button at 600. The floor of 0 keeps a narrow window from
    // giving a negative width.
    const double lineWidth = std::max(0.0, W - lineLeft - processWidth - 2 * m);
    m_detailTitlePanel->setGeometry(int(lineLeft), 20, int(lineWidth), 34);
    // This panel and the describing one share a frame. layoutDetail fills one and empties the
    // other at each step it lays out, or their texts would lie on top of each other.
    m_detailProgressPanel->setGeometry(int(lineLeft), 56, int(lineWidth), 28);
    m_detailDescriblePanel->setGeometry(int(lineLeft), 56, int(lineWidth), 28);
    m_btnDetailProcess->setFrame(QRectF(W - m - processWidth, 38, processWidth, 34));
    m_topSplitLine->setFrame(QRectF(m, 104, std::max(0.0, W - 2 * m), 1));
    // At a height of 620 the list runs from 110 to 610 and leaves 10 below it.
    m_detailScrollView->setFrame(QRectF(m, 110, std::max(0.0, W - 2 * m), std::max(0.0, H - 120)));
    // The outline's single column follows the scroll view's width.
    const double columnWidth = std::max(0.0, W - 2 * m);
    m_detailColumn->setWidth(columnWidth);
    // The width follows the column, while the height is kept as the outline has it, since that
    // depends on its rows.
    m_detailOutlineView->setFrame(QRectF(0, 0, columnWidth, m_detailOutlineView->height()));
    // The lines of the step are centred with margins of the width they were made for:
    // a window made wider or narrower makes them again.
    if (m_step != PageStep::None && W != m_linesWidth) {
        // Remembered so that a change of height alone makes no new lines: it moves the containers,
        // and the lines are placed from their container's own edges.
        m_linesWidth = W;
        layoutTitleView();
        layoutDetailView();
        layoutButtonView();
        layoutDetail();
    }
}

// ---- step machine ----

void JunkCleanViewController::setStep(PageStep step)
{
    // Setting the same step again does nothing, so new figures within a step have to go through
    // the layout methods, as layoutTitleViewBySize does.
    if (step == m_step)
        return;
    // Set before the layouts, because they read m_step when they run.
    m_step = step;
    // Lays out the panel in view and leaves the other with its earlier lines; a panel brought in
    // later needs its layout methods called for the present step.
    if (contentShown() == m_processPanel) {
        changeIconByStep();
        layoutTitleView();
        layoutDetailView();
        layoutButtonView();
    } else if (contentShown() == m_detailPanel) {
        changeIconByStep();
        layoutDetail();
    }
}

void JunkCleanViewController::changeIconByStep()
{
    // The page may be gone by the time the main thread runs this, and QPointer is null then. The
    // step is read inside, so a step that changed meanwhile gives the newer picture.
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        // A stopped clean is not done: no check mark, the broom it stopped at.
        const bool stopped = self->m_step == PageStep::Done && self->m_cleanStopped;
        self->m_processIconView->setImage(self->stepImage(stopped ? PageStep::Removing : self->m_step));
    });
}

const QImage& JunkCleanViewController::stepImage(PageStep step)
{
    static const char* const names[] = { "Scan", "Scanning", "ForceUninstall", "Cleaning", "CleanComplete" };
    // Steps from Scanning to Done take the pictures 1 to 4 in their order, others the first one,
    // at 0. The enum may hold no more than four steps in that range, or the index runs past the
    // names.
    const qint64 at
        = step >= PageStep::Scanning && step <= PageStep::Done ? 1 + qint64(step) - qint64(PageStep::Scanning) : 0;
    QImage& image = m_stepImages[size_t(at)];
    // Loaded at first use and kept. A picture that could not be loaded stays null and is tried
    // again at the next call. The reference returned points into m_stepImages and lives as long as
    // the page.
    if (image.isNull())
        image = ExtendTool::getImage(QString::fromLatin1(names[at]));
    return image;
}

// Takes every subview out of a container (kept by the page), then puts views in.
void JunkCleanViewController::rebuildContainer(QWidget* container, const QList<QWidget*>& views)
{
    // The constraints go first, as they name views that are about to leave the container.
    clearConstraints(container);
    // A list taken beforehand, since moving a view out changes the container's children during the
    // loop. Only direct children are taken, so the parts inside a view stay with it.
    const QList<QWidget*> shown = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : shown) {
        w->hide();
        w->setParent(this);
    }
    // A view that was just taken out may be in this list and comes straight back. show() is
    // needed, because Qt hides a widget when its parent changes. An empty list leaves the
    // container empty.
    for (QWidget* w : views) {
        w->setParent(container);
        w->show();
    }
}

// Sets the large title for the present step: the growing figure with a stop button while work
// runs, the selected or cleaned size afterwards, and the plain title in other steps.
void JunkCleanViewController::layoutTitleView()
{
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        // Read when the block runs, so calls queued before a change of step lay out the newer
        // step.
        const PageStep step = p.m_step;
        const double W = p.m_titleView->width();
        QSizeF size;
        auto fitted = [&size] { size = roomFor(size); };
        if (step == PageStep::Scanning || step == PageStep::Removing) {
            QString number;
            const QString text = sizeText(step == PageStep::Scanning ? p.m_scannedSize : p.m_cleanedSize, &number);
            const char* key = step == PageStep::Scanning ? "Text_Junk_Scanning" : "Text_Junk_Cleaning";
            PageText::setTextView(p.m_tvTitle, localizedFormat(key, { text }), p.m_titleColor, number, p.m_markColor,
                QString(), QColor(), 36, 2, &size);
            // Wider than the present text needs, so the button does not move while the figure
            // gains digits.
            size = stopSlot(size, tr_(key));
            p.rebuildContainer(p.m_titleView, { p.m_tvTitle, p.m_btnStop });
            // Title, gap and button are centred as one group: in a width of 750 a title of 400
            // leaves (750 - 438) / 2 = 156 on the left.
            const Metrics metrics { { QStringLiteral("Space"), 10 }, { QStringLiteral("tvWidth"), size.width() },
                { QStringLiteral("tvHeight"), size.height() }, { QStringLiteral("btnSize"), 28 },
                { QStringLiteral("Margin"), (W - (size.width() + 10 + 28)) * 0.5 } };
            const Views views { { QStringLiteral("tvTitle"), p.m_tvTitle },
                { QStringLiteral("btnStop"), p.m_btnStop } };
            addFormat(p.m_titleView, "V:[tvTitle(tvHeight)]", metrics, views);
            addFormat(p.m_titleView, "V:[btnStop(btnSize)]", metrics, views);
            addFormat(p.m_titleView, "H:|-(==Margin)-[tvTitle(tvWidth)]-(==Space)-[btnStop(btnSize)]-(>=Margin)-|",
                metrics, views);
            addTop(p.m_titleView, p.m_tvTitle, 10);
            // The 10 and the 36 repeat the title's top and font size above; the ring is level with
            // the figures only while they agree.
            addTop(p.m_titleView, p.m_btnStop, ringTop(p.m_tvTitle, 10, 36, 28));
            return;
        }
        if (step == PageStep::Scanned || step == PageStep::Done) {
            QString number;
            const QString text = sizeText(step == PageStep::Scanned ? p.m_selectedSize : p.m_cleanedSize, &number);
            // A clean stopped before its end says so with what it cleaned.
            const char* key = step == PageStep::Scanned ? "Text_Junk_Selected"
                : p.m_cleanStopped                      ? "Text_Junk_Stopped_Cleaned"
                                                        : "Text_Junk_Cleaned";
            PageText::setTextView(p.m_tvTitle, localizedFormat(key, { text }), p.m_titleColor, number, p.m_markColor,
                QString(), QColor(), 36, 0, &size);
        } else {
            PageText::setTextView(p.m_tvTitle, tr_("Text_Junk_Title"), p.m_titleColor, QString(), QColor(), QString(),
                QColor(), 36, 0, &size);
        }
        // The running steps do not come here: stopSlot has already added this room, and adding it
        // twice would move the button away from the text.
        fitted();
        p.rebuildContainer(p.m_titleView, { p.m_tvTitle });
        // With no button beside it the title is centred alone: 300 wide in 750 leaves 225 at each
        // side.
        const Metrics metrics { { QStringLiteral("tvWidth"), size.width() },
            { QStringLiteral("tvHeight"), size.height() }, { QStringLiteral("Margin"), (W - size.width()) * 0.5 } };
        const Views views { { QStringLiteral("tvTitle"), p.m_tvTitle } };
        addFormat(p.m_titleView, "V:[tvTitle(tvHeight)]", metrics, views);
        addFormat(p.m_titleView, "H:|-(==Margin)-[tvTitle(tvWidth)]-(>=Margin)-|", metrics, views);
        addTop(p.m_titleView, p.m_tvTitle, 8);
    });
}

// The short way for a growing figure: it changes text and constraints and leaves the views where
// layoutTitleView put them, so that one must have run for the step first. Outside scanning and
// removing there is no running title, and the call does nothing.
void JunkCleanViewController::layoutTitleViewBySize(quint64 bytes)
{
    if (m_step != PageStep::Scanning && m_step != PageStep::Removing)
        return;
    // The bytes are copied into the block, so it shows the size it was called with, even if the
    // page's own sums have moved on.
    Platform::Dispatch::main([self = QPointer(this), bytes] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        // The former constraints have to go, or the old fixed width of the title would stand
        // against the new one.
        clearConstraints(p.m_titleView);
        QString number;
        const QString text = sizeText(bytes, &number);
        QSizeF size;
        const char* key = p.m_step == PageStep::Scanning ? "Text_Junk_Scanning" : "Text_Junk_Cleaning";
        PageText::setTextView(p.m_tvTitle, localizedFormat(key, { text }), p.m_titleColor, number, p.m_markColor,
            QString(), QColor(), 36, 2, &size);
        size = stopSlot(size, tr_(key));
        const double W = p.m_titleView->width();
        // Sizes and gaps are the same as in layoutTitleView; if they differed, the title would
        // jump at the first update after a change of step.
        const Metrics metrics { { QStringLiteral("Space"), 10 }, { QStringLiteral("tvWidth"), size.width() },
            { QStringLiteral("tvHeight"), size.height() }, { QStringLiteral("btnSize"), 28 },
            { QStringLiteral("Margin"), (W - (size.width() + 10 + 28)) * 0.5 } };
        const Views views { { QStringLiteral("tvTitle"), p.m_tvTitle }, { QStringLiteral("btnStop"), p.m_btnStop } };
        addFormat(p.m_titleView, "V:[tvTitle(tvHeight)]", metrics, views);
        addFormat(p.m_titleView, "V:[btnStop(btnSize)]", metrics, views);
        addFormat(p.m_titleView, "H:|-(==Margin)-[tvTitle(tvWidth)]-(==Space)-[btnStop(btnSize)]-(>=Margin)-|", metrics,
            views);
        addTop(p.m_titleView, p.m_tvTitle, 10);
        addTop(p.m_titleView, p.m_btnStop, ringTop(p.m_tvTitle, 10, 36, 28));
    });
}

// Fills the area under the title: bar and line while work runs, the button to the details once
// there is something to show, and the description otherwise.
void JunkCleanViewController::layoutDetailView()
{
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        const PageStep step = p.m_step;
        const double W = p.m_detailView->width();
        if (step == PageStep::Scanning || step == PageStep::Removing) {
            p.rebuildContainer(p.m_detailView, { p.m_progressBar, p.m_tvProgress });
            layBarOverLine(p.m_detailView, p.m_progressBar, p.m_tvProgress, { 6, 26, 18, 6 },
                "H:|-(==45)-[bar]-(==45)-|", "H:|-40-[line]-40-|");
            // A bar in mode 0 is not animated, so it is neither started here nor stopped below.
            if (p.m_progressBar->progressMode() != 0)
                p.m_progressBar->startAnimation();
            return;
        }
        if (step == PageStep::Scanned || step == PageStep::Done) {
            p.rebuildContainer(p.m_detailView, { p.m_btnDetail });
            const QSizeF t = p.m_btnDetail->titleSize();
            // A button title 60 wide gives a button of 90, which in 750 leaves (750 - 90) / 2 =
            // 330 at the left.
            const Metrics metrics { { QStringLiteral("btnWidth"), t.width() + 30 },
                { QStringLiteral("btnHeight"), t.height() },
                { QStringLiteral("Margin"), (W - (t.width() + 30)) * 0.5 } };
            const Views views { { QStringLiteral("btnDetail"), p.m_btnDetail } };
            addFormat(p.m_detailView, "V:[btnDetail(btnHeight)]", metrics, views);
            addFormat(p.m_detailView, "H:|-(==Margin)-[btnDetail(btnWidth)]-(>=Margin)-|", metrics, views);
            addTop(p.m_detailView, p.m_btnDetail, 12);
        } else {
            p.rebuildContainer(p.m_detailView, { p.m_lbDetail });
            // Only the height is measured; the label spans the width between its margins and
            // centres its text itself.
            const double h
                = GeneralUtility::calcuTextBounds(p.m_lbDetail->stringValue(), p.m_lbDetail->font()).height();
            const Metrics metrics { { QStringLiteral("lbHeight"), h }, { QStringLiteral("Margin"), 20 } };
            const Views views { { QStringLiteral("lbDetail"), p.m_lbDetail } };
            addFormat(p.m_detailView, "V:[lbDetail(lbHeight)]", metrics, views);
            addFormat(p.m_detailView, "H:|-(==Margin)-[lbDetail]-(==Margin)-|", metrics, views);
            addTop(p.m_detailView, p.m_lbDetail, 5);
        }
        // Reached in the steps where nothing runs; the running ones return earlier. Without it the
        // animation would go on after the bar was taken out of view.
        if (p.m_progressBar->progressMode() != 0)
            p.m_progressBar->stopAnimation();
    });
}

void JunkCleanViewController::layoutButtonView()
{
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        const PageStep step = p.m_step;
        // The test for stopping has to come first, as the next one matches Removing too and would
        // keep the ordinary title. A scan that is stopping keeps that title, but its button is
        // disabled below like the other.
        const char* key = step == PageStep::Removing && p.isStopping() ? "Button_Stopping"
            : step == PageStep::Scanning || step == PageStep::Removing ? "Button_Id9"
            : step == PageStep::Scanned                                ? "Button_Id12"
            : step == PageStep::Done                                   ? "Button_Id14"
                                                                       : "Button_Id11";
        // The title is set before the width is measured, which reads it back from the button.
        p.m_btnProcess->setTitle(tr_(key));
        p.m_btnProcess->setEnabled(!p.isStopping());
        p.rebuildContainer(p.m_buttonView, { p.m_btnProcess });
        const double measured
            = GeneralUtility::calcuTextBounds(p.m_btnProcess->title(), PageText::pageFont(34)).width();
        // A title 150 wide keeps the button at 208, one of 200 makes it 230.
        const double btnWidth = std::max(208.0, measured + 30);
        const Metrics metrics { { QStringLiteral("btnWidth"), btnWidth }, { QStringLiteral("btnHeight"), 66 },
            { QStringLiteral("Margin"), (p.m_buttonView->width() - btnWidth) * 0.5 } };
        const Views views { { QStringLiteral("btnProcess"), p.m_btnProcess },
            { QStringLiteral("buttonView"), p.m_buttonView } };
        addFormat(p.m_buttonView, "V:[btnProcess(btnHeight)]", metrics, views);
        addFormat(p.m_buttonView, "H:|-(==Margin)-[btnProcess(btnWidth)]-(>=Margin)-|", metrics, views);
        // The spacing has priority 1 and gives way to the row set before. The format is there for
        // its option, which puts the button's middle level with the container's: 66 in a height of
        // 100 leaves 17 above and below.
        addFormat(p.m_buttonView, "H:[buttonView]-1@1-[btnProcess]", metrics, views, VisualFormat::AlignAllCenterY);
    });
}

void JunkCleanViewController::layoutDetail()
{
    // Unlike the process panel's layouts, this one keeps the step it was called in, while the
    // sizes and counts are read when the block runs.
    const PageStep queued = m_step;
    // Before the scan is done there is nothing to list, so those steps leave the detail panel as
    // it is.
    if (queued < PageStep::Scanned || queued > PageStep::Done)
        return;
    Platform::Dispatch::main([self = QPointer(this), queued] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        p.m_btnDetailProcess->setEnabled(!p.isStopping());
        QSizeF size;
        QString number;
        // For the steps without a running removal: hides the stop button, halts the bar and sends
        // bar and line back to the page, which clears the frame shared with the describing panel.
        auto emptyProgressLine = [&p] {
            p.m_btnDetailStop->setHidden(true);
            if (p.m_detailProgressBar->progressMode() != 0)
                p.m_detailProgressBar->stopAnimation();
            p.rebuildContainer(p.m_detailProgressPanel, {});
        };
        if (queued == PageStep::Scanned) {
            p.m_btnDetailProcess->setTitle(tr_("Button_Id12"));
            // After a scan the title gives the size of all that was found, and the line below it
            // the part that is selected.
            PageText::setTextView(p.m_tvDetailTitle, sizeText(p.m_scannedSize), p.m_titleColor, QString(), QColor(),
                QString(), QColor(), 24, 0, &size);
            p.m_btnBack->setTitle(tr_("Button_Id4"));
            p.rebuildContainer(p.m_detailTitlePanel, { p.m_tvDetailTitle, p.m_btnBack });
            // Measured after the title is set and at size 10, the size the button's text was given
            // in buildViews.
            const QSizeF back = GeneralUtility::calcuTextBounds(p.m_btnBack->title(), PageText::pageFont(10)).size();
            // The space between title and button is 0, because the 12 added to the title's width
            // already keeps them apart.
            const Metrics metrics { { QStringLiteral("Margin"), 20 }, { QStringLiteral("Space"), 0 },
                { QStringLiteral("tvWidth"), size.width() + 12 }, { QStringLiteral("tvHeight"), size.height() + 4 },
                { QStringLiteral("btnWidth"), back.width() + 16 }, { QStringLiteral("btnHeight"), back.height() + 6 } };
            const Views views { { QStringLiteral("tvDetailTitle"), p.m_tvDetailTitle },
                { QStringLiteral("btnBack"), p.m_btnBack } };
            addFormat(p.m_detailTitlePanel, "V:[tvDetailTitle(tvHeight)]", metrics, views);
            addFormat(p.m_detailTitlePanel, "V:[btnBack(btnHeight)]", metrics, views);
            addFormat(p.m_detailTitlePanel, "H:|-0-[tvDetailTitle(tvWidth)]-(==Space)-[btnBack(btnWidth)]-(>=Margin)-|",
                metrics, views);
            addTop(p.m_detailTitlePanel, p.m_tvDetailTitle, 4);
            addTop(p.m_detailTitlePanel, p.m_btnBack, 6);
            emptyProgressLine();
            // Passed both as the text and as the part to mark, so the whole size is coloured, unit
            // included; the large titles mark the figure alone.
            const QString selected = sizeText(p.m_selectedSize);
            PageText::setTextView(p.m_tvDetailDescrible, localizedFormat("Text_Junk_Selected", { selected }),
                p.m_titleColor, selected, p.m_priorityTextColor, QString(), QColor(), 14, 0, &size);
            p.rebuildContainer(p.m_detailDescriblePanel, { p.m_tvDetailDescrible });
            const Metrics dm { { QStringLiteral("tvHeight"), size.height() + 6 } };
            const Views dv { { QStringLiteral("tvDetailDescrible"), p.m_tvDetailDescrible },
                { QStringLiteral("detailDescriblePanel"), p.m_detailDescriblePanel } };
            addFormat(p.m_detailDescriblePanel, "V:[tvDetailDescrible(tvHeight)]", dm, dv);
            addFormat(p.m_detailDescriblePanel, "H:|-0-[tvDetailDescrible]-0-|", dm, dv);
            // As with the process button, the spacing of priority 1 only carries the option that
            // centres the line vertically in its panel.
            addFormat(p.m_detailDescriblePanel, "H:[detailDescriblePanel]-1@1-[tvDetailDescrible]", dm, dv,
                VisualFormat::AlignAllCenterY);
            return;
        }
        if (queued == PageStep::Removing) {
            p.m_btnDetailProcess->setTitle(tr_(p.isStopping() ? "Button_Stopping" : "Button_Id9"));
            // The two views must be in the panel before layDetailRunningTitle, whose constraints
            // are added to that panel and name them.
            p.rebuildContainer(p.m_detailTitlePanel, { p.m_tvDetailTitle, p.m_btnDetailStop });
            layDetailRunningTitle(p.m_detailTitlePanel, p.m_tvDetailTitle, p.m_btnDetailStop, p.m_cleanedSize,
                p.m_titleColor, p.m_markColor);
            // Undoes the setHidden(true) of emptyProgressLine, which ran if the panel was laid out
            // in the step before.
            p.m_btnDetailStop->setHidden(false);
            p.rebuildContainer(p.m_detailProgressPanel, { p.m_detailProgressBar, p.m_tvDetailProgress });
            layBarOverLine(p.m_detailProgressPanel, p.m_detailProgressBar, p.m_tvDetailProgress, { 4, 18, 4, 4 },
                "H:|-4-[bar]-4-|", "H:|-0-[line]-0-|");
            if (p.m_detailProgressBar->progressMode() != 0)
                p.m_detailProgressBar->startAnimation();
            // The describing panel covers the same frame as the bar and its line, so the selected
            // size left from the step before has to go.
            p.rebuildContainer(p.m_detailDescriblePanel, {});
            return;
        }
        // What remains is Done: the button leads back, and the title says whether the clean ended
        // or was stopped.
        p.m_btnDetailProcess->setTitle(tr_("Button_Id4"));
        const QString cleaned = sizeText(p.m_cleanedSize);
        PageText::setTextView(p.m_tvDetailTitle,
            localizedFormat(p.m_cleanStopped ? "Text_Junk_Stopped_Removed" : "Text_Junk_Cleaned1", { cleaned }),
            p.m_titleColor, cleaned, p.m_markColor, QString(), QColor(), 24, 0, &size);
        p.rebuildContainer(p.m_detailTitlePanel, { p.m_tvDetailTitle });
        // From the panel's top, with room for the letters that reach below the line ("Stopped").
        const Metrics metrics { { QStringLiteral("tvHeight"), size.height() + 8 } };
        const Views views { { QStringLiteral("tvDetailTitle"), p.m_tvDetailTitle } };
        addFormat(p.m_detailTitlePanel, "V:[tvDetailTitle(tvHeight)]", metrics, views);
        // Nothing stands beside this title, so it takes the panel's whole width and needs no
        // measured one.
        addFormat(p.m_detailTitlePanel, "H:|-0-[tvDetailTitle]-0-|", metrics, views);
        addTop(p.m_detailTitlePanel, p.m_tvDetailTitle, 0);
        emptyProgressLine();
        const QString word = PageText::itemWord(p.m_cleanedCount);
        QSizeF des, time;
        PageText::setTextView(p.m_tvDetailDescrible,
            localizedFormat("Text_Junk_Cleaned_Items", { QString::number(p.m_cleanedCount), word }), p.m_titleColor,
            QString(), QColor(), QString(), QColor(), 12, 0, &des);
        // The floor of 0 matters because of the cast: a difference of -1 would otherwise turn into
        // 18446744073709551615.
        PageText::setTextView(p.m_tvDetailTime,
            localizedFormat(
                "Text_Junk_Time", { ExtendTool::getAutoTime(quint64(std::max<qint64>(0, p.m_cleanDiffTime))) }),
            p.m_titleColor, QString(), QColor(), QString(), QColor(), 12, 0, &time);
        p.rebuildContainer(
            p.m_detailDescriblePanel, { p.m_ivCleanedIcon, p.m_tvDetailDescrible, p.m_ivTimeIcon, p.m_tvDetailTime });
        // The 12 added to each text is the gap to what follows, as the row itself has none. With a
        // text measured at 100 the first icon is at 6, the text at 18, the second icon at 18 + 112
        // = 130 and the time at 142.
        const Metrics dm { { QStringLiteral("iconSize"), 12 }, { QStringLiteral("desWidth"), des.width() + 12 },
            { QStringLiteral("timeWidth"), time.width() + 12 }, { QStringLiteral("desHeight"), 18 },
            { QStringLiteral("timeHeight"), 18 } };
        const Views dv { { QStringLiteral("ivCleanedIcon"), p.m_ivCleanedIcon },
            { QStringLiteral("tvDetailDescrible"), p.m_tvDetailDescrible },
            { QStringLiteral("ivTimeIcon"), p.m_ivTimeIcon }, { QStringLiteral("tvDetailTime"), p.m_tvDetailTime } };
        QWidget* d = p.m_detailDescriblePanel;
        addFormat(d, "V:[ivCleanedIcon(iconSize)]", dm, dv);
        addFormat(d, "V:[tvDetailDescrible(desHeight)]", dm, dv);
        addFormat(d, "V:[ivTimeIcon(iconSize)]", dm, dv);
        addFormat(d, "V:[tvDetailTime(timeHeight)]", dm, dv);
        addFormat(d,
            "H:|-6-[ivCleanedIcon(iconSize)]-0-[tvDetailDescrible(desWidth)]-0-[ivTimeIcon(iconSize)]-0-"
            "[tvDetailTime(timeWidth)]-(>=0)-|",
            dm, dv);
        addTop(d, p.m_ivCleanedIcon, 4);
        addTop(d, p.m_ivTimeIcon, 4);
        addTop(d, p.m_tvDetailDescrible, 5);
        addTop(d, p.m_tvDetailTime, 5);
    });
}

// The size passed in is not used: the block reads m_cleanedSize when it runs, so several queued
// calls all show the latest figure. The parameter keeps the same form as layoutTitleViewBySize.
void JunkCleanViewController::layoutDetailTitleViewBySize(quint64)
{
    if (m_step != PageStep::Removing)
        return;
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        JunkCleanViewController& p = *self;
        clearConstraints(p.m_detailTitlePanel);
        // Both views are put in again at each update, so the method also works when layoutDetail
        // has not placed them yet. Qt hides a widget that is given a parent, hence the show().
        for (QWidget* w : { static_cast<QWidget*>(p.m_tvDetailTitle), static_cast<QWidget*>(p.m_btnDetailStop) }) {
            w->setParent(p.m_detailTitlePanel);
            w->show();
        }
        layDetailRunningTitle(
            p.m_detailTitlePanel, p.m_tvDetailTitle, p.m_btnDetailStop, p.m_cleanedSize, p.m_titleColor, p.m_markColor);
    });
}

} // namespace RovoRodozoz
