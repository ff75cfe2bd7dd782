// ToolBoxViewController: views and layout (the header says which file holds what).
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/FixItemNode.h"
#include "Dunmere/model/app/ItemNode.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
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
#include "RovoRodozoz/Junk/KeptRows.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

static View* panel(QWidget* parent)
{
    auto* w = new View(QRectF(), parent);
    w->hide();
    return w;
}

static TextView* textView(QWidget* parent)
{
    auto* tv = new TextView(QRectF(), parent);
    tv->setEditable(false);
    tv->setSelectable(false);
    tv->setDrawsBackground(false);
    return tv;
}

static TextField* label(QWidget* parent, double size, const QColor& color)
{
    auto* tf = new TextField(QRectF(), parent);
    tf->setEditable(false);
    tf->setBordered(false);
    tf->setDrawsBackground(false);
    tf->setAlignment(Qt::AlignCenter);
    tf->setFont(PageText::pageFont(size));
    tf->setTextColor(color);
    return tf;
}

static GradientButton* bigButton(QWidget* parent)
{
    auto* b = new GradientButton(QRectF(), parent);
    b->setFont(PageText::pageFont(34));
    return b;
}

using SizeText::sizeText;

// The running title's line (format) with the widest figure it can show: a size below
// 1000 GB, or a count of up to five digits.
static QSizeF widestTitle(const QString& format, bool sizes)
{
    if (sizes)
        return PageText::widestSizeLine(format, 36);
    // Digits may differ in width, so each is tried five times over, from 00000 to 99999, with the
    // plural item word behind it. The null view means that the line is only measured, and
    // expandedTo keeps the greatest width and height seen.
    QSizeF most;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString count(5, QLatin1Char(digit));
        QSizeF s;
        PageText::setTextView(nullptr,
            QString(format).replace(QStringLiteral("%@"), count + QLatin1Char(' ') + PageText::itemWord(2)), QColor(),
            QString(), QColor(), QString(), QColor(), 36, 0, &s);
        most = most.expandedTo(s);
    }
    return most;
}

// Takes the caller's drivers when given and makes its own otherwise. The bridge's signals are
// connected before the drivers get it as their delegate, so a report finds its handler in place.
// The views are built before showContent, applyStep and performLayout, which work on them.
ToolBoxViewController::ToolBoxViewController(std::function<void()> checkUpdate,
    std::shared_ptr<AppClearOperation> clearOp, QWidget* parent, std::shared_ptr<iTunesOperation> mediaOp)
    : View(QRectF(0, 0, 750, 620), parent)
    , m_checkUpdate(std::move(checkUpdate))
    , m_appClearOp(clearOp ? std::move(clearOp) : std::make_shared<AppClearOperation>())
    , m_itunesOp(mediaOp ? std::move(mediaOp) : std::make_shared<iTunesOperation>())
    , m_appFixOp(std::make_shared<AppFixOperation>())
{
    m_checkImage = ExtendTool::getImage(QStringLiteral("Checked"));
    m_oneImage = ExtendTool::getImage(QStringLiteral("One_Step"));
    m_twoImage = ExtendTool::getImage(QStringLiteral("Two_Step"));
    m_twoPaleImage = ExtendTool::getImage(QStringLiteral("Two_Step_Pale"));
    m_threeImage = ExtendTool::getImage(QStringLiteral("Three_Step"));
    m_threePaleImage = ExtendTool::getImage(QStringLiteral("Three_Step_Pale"));

    m_bridge = ToolBoxBridge::create();
    connect(m_bridge.get(), &ToolBoxBridge::scanStarted, this, &ToolBoxViewController::onScanStarted);
    connect(m_bridge.get(), &ToolBoxBridge::scanFound, this, &ToolBoxViewController::onScanFound);
    connect(m_bridge.get(), &ToolBoxBridge::scanProgressed, this, &ToolBoxViewController::setBarProgress);
    connect(m_bridge.get(), &ToolBoxBridge::scanCompleted, this, &ToolBoxViewController::onScanCompleted);
    // A removal starts through the same handler as a scan, so onScanStarted has to serve both.
    connect(m_bridge.get(), &ToolBoxBridge::clearStarted, this, &ToolBoxViewController::onScanStarted);
    connect(m_bridge.get(), &ToolBoxBridge::itemCleared, this, &ToolBoxViewController::onItemCleared);
    connect(m_bridge.get(), &ToolBoxBridge::clearProgressed, this, [this](double progress) {
        // The title and the bar follow what has left the disk, not the items counted.
        (void)progress;
        showRemovalProgress();
    });
    connect(m_bridge.get(), &ToolBoxBridge::clearCompleted, this, &ToolBoxViewController::onClearCompleted);
    connect(m_bridge.get(), &ToolBoxBridge::mediaFound, this, &ToolBoxViewController::onMediaFound);
    connect(m_bridge.get(), &ToolBoxBridge::mediaCleared, this,
        [this](const std::shared_ptr<iTunesAppEntity>&, const std::shared_ptr<ItemBase>& item, bool ok) {
            onMediaCleared(item, ok);
        });
    m_appClearOp->setDelegate(m_bridge);
    m_itunesOp->setDelegate(m_bridge);
    m_appFixOp->setDelegate(m_bridge);
    connectRepair();
    // The job's stop function holds the drivers weakly, so it does not keep them alive; for one
    // that is gone, lock() gives null and it is passed over.
    std::weak_ptr<AppClearOperation> clear = m_appClearOp;
    std::weak_ptr<iTunesOperation> media = m_itunesOp;
    std::weak_ptr<AppFixOperation> fix = m_appFixOp;
    // One run at a time: whichever driver runs is told to stop; a paused one wakes to see it.
    m_job = std::make_unique<BridgeJob>(m_bridge, [clear, media, fix] {
        auto stop = [](auto op) {
            if (op) {
                // The stop is asked for before the resume; the other way round, a paused run could
                // carry on with its work before it learnt of the stop.
                op->stop();
                op->resume();
            }
        };
        stop(clear.lock());
        stop(media.lock());
        stop(fix.lock());
    });

    m_removal = new RemovalProgress(this, [this] { return showRemovalProgress(); });

    // buildViews comes first because it makes the content box and the panels in it, which
    // buildDetailViews uses as parents.
    buildViews();
    buildDetailViews();
    buildRepairViews();
    showContent(m_mainPanel);
    applyStep();
    performLayout();
}

// Stops the job first and then takes the bridge away from the drivers. A driver passed in by the
// caller may outlive this page, and must not go on reporting to it.
ToolBoxViewController::~ToolBoxViewController()
{
    m_job->stop();
    m_appClearOp->setDelegate(nullptr);
    m_itunesOp->setDelegate(nullptr);
    m_appFixOp->setDelegate(nullptr);
}

void ToolBoxViewController::buildViews()
{
    // The panels take turns in one layer-backed box, so that Detail and Back
    // can slide one over the other.
    m_contentBox = new View(QRectF(), this);
    m_contentBox->setWantsLayer(true);
    m_mainPanel = panel(m_contentBox);
    m_dragPanel = panel(m_contentBox);
    m_processPanel = panel(m_contentBox);

    m_tfTitle = label(m_mainPanel, 36, m_titleColor);
    m_tfTitle->setStringValue(tr_("Menu_Tool_Box"));
    m_tfDescribe = label(m_mainPanel, 18, m_descColor);
    m_tfDescribe->setStringValue(tr_("Text_Choose_Clean"));
    struct Tile {
        const char* image;
        const char* title;
    };
    // The order counts: a tile's index goes to onBlockClick as the number of its tool, and tool 0
    // is the media tool wherever m_chooseType is tested.
    static const Tile tiles[kToolCount] = { { "iTunesClean", "Clean_iTunes" }, { "XcodeClean", "Clean_Xcode" },
        { "SketchClean", "Clean_Sketch" }, { "AppReset", "App_Reset" } };
    for (int i = 0; i < kToolCount; ++i) {
        auto* b = new BlockClickView(QRectF(), m_mainPanel);
        const QImage image = ExtendTool::getImage(QString::fromLatin1(tiles[i].image));
        // The picture is the whole tile; the title lies on it in white.
        b->setNormalImage(image);
        b->setHoverImage(image);
        b->setPressImage(image);
        b->setIcon(QImage(), tr_(tiles[i].title), QString());
        b->setObj(QVariant(qint64(i)));
        b->setAction([this](const QVariant& obj) { onBlockClick(obj); });
        m_blocks.append(b);
    }

    const QImage home = ExtendTool::getImage(QStringLiteral("homeicon"));
    // Called twice because the drag panel and the process panel each need an icon of their own.
    // home can be held by reference since the lambda is used only within this function; the click
    // action keeps nothing but this.
    auto homeIcon = [this, &home](QWidget* parent) {
        auto* iv = new ClickImageView(QRectF(), parent);
        iv->setNormalImage(home, home, home, home);
        iv->setAction([this](Control*) { onHomeClick(); });
        return iv;
    };

    m_dragTitle = label(m_dragPanel, 36, m_titleColor);
    m_dragDescribe = textView(m_dragPanel);
    m_btnStart = bigButton(m_dragPanel);
    m_btnStart->setAction([this](Control*) { onStartClick(); });
    m_ivHome1 = homeIcon(m_dragPanel);

    m_ivOneStep = new ImageView(QRectF(), m_processPanel);
    m_ivTwoStep = new ImageView(QRectF(), m_processPanel);
    m_ivThreeStep = new ImageView(QRectF(), m_processPanel);
    m_appIcon = new ImageView(QRectF(), m_processPanel);
    m_tvTitle = textView(m_processPanel);
    m_btnStop = new HoverButton(QRectF(), m_processPanel);
    const QImage stop = ExtendTool::getImage(QStringLiteral("stop"));
    m_btnStop->setNormalImage(stop, stop, stop, stop);
    m_btnStop->setToolTip(tr_("Button_Id10"));
    m_btnStop->setAction([this](Control*) { onStopClick(); });
    m_progressBar = new AnimateProgressBar(QRectF(), m_processPanel);
    m_infoPanel = panel(m_processPanel);
    m_progressPanel = panel(m_processPanel);
    m_selectedPanel = panel(m_processPanel);
    m_resultPanel = panel(m_processPanel);
    m_tvAppTitle = textView(m_infoPanel);
    m_tvSelected = textView(m_selectedPanel);
    m_tvResult = textView(m_resultPanel);
    m_tvProgress = textView(m_progressPanel);
    m_btnProcess = bigButton(m_processPanel);
    m_btnProcess->setAction([this](Control*) { onProcessClick(); });
    m_ivHome = homeIcon(m_processPanel);
    m_ivHome->hide();
}

// Places the views of all panels, hidden ones included, so that a panel already has its geometry
// when it is shown or slid in. The constructor calls it last, since it touches views from all
// three build methods.
void ToolBoxViewController::performLayout()
{
    const double w = width();
    const double h = height();
    m_contentBox->setFrame(QRectF(0, 0, w, h));
    for (QWidget* p : { static_cast<QWidget*>(m_mainPanel), static_cast<QWidget*>(m_dragPanel),
             static_cast<QWidget*>(m_processPanel) })
        p->setGeometry(0, 0, int(w), int(h));

    m_tfTitle->setGeometry(0, 60, int(w), 50);
    m_tfDescribe->setGeometry(0, 115, int(w), 30);
    // The tiles' pictures and titles keep their width; on a narrow page their gaps close up.
    const int tile = 150;
    // Shares out what four tiles and 20 of margin leave, within 10 and 20. A width of 750 gives
    // 130 / 3 = 43, cut to 20, and the row starts at 45; a width of 660 gives 40 / 3 = 13 and a
    // start at 10.
    const int gap = std::clamp(int(w - 4 * tile - 20) / 3, 10, 20);
    const int left = int((w - (4 * tile + 3 * gap)) / 2);
    for (int i = 0; i < m_blocks.size(); ++i)
        m_blocks[i]->setGeometry(left + i * (tile + gap), 200, tile, 180);
    BlockClickView::matchTitles(m_blocks);

    m_dragTitle->setGeometry(0, 50, int(w), 50);
    layoutDragDescribe();
    m_btnStart->setGeometry(int(w / 2) - 110, int(h) - 110, 220, 64);
    m_ivHome1->setGeometry(20, 20, 28, 28);

    // Three icons of 30 set 60 apart span 150, so half of that to the left of the middle centres
    // them: at a width of 750 they stand at 300, 360 and 420.
    const int stepsLeft = int(w / 2) - 75;
    m_ivOneStep->setGeometry(stepsLeft, 24, 30, 30);
    m_ivTwoStep->setGeometry(stepsLeft + 60, 24, 30, 30);
    m_ivThreeStep->setGeometry(stepsLeft + 120, 24, 30, 30);
    m_appIcon->setGeometry(int(w / 2) - 64, 80, 128, 128);
    m_ivHome->setGeometry(20, 20, 28, 28);
    layoutTitleView();
    m_progressBar->setGeometry(40, 300, int(w) - 80, 6);
    // The four panels can share one rectangle because showProcess hides the last one before it
    // shows the next.
    for (View* p : { m_infoPanel, m_progressPanel, m_selectedPanel, m_resultPanel })
        p->setGeometry(0, 320, int(w), 160);
    m_tvAppTitle->setGeometry(40, 10, int(w) - 80, 60);
    m_tvSelected->setGeometry(40, 10, int(w) - 80, 60);
    m_tvResult->setGeometry(40, 10, int(w) - 80, 60);
    m_tvProgress->setGeometry(40, 6, int(w) - 80, 26);
    m_btnProcess->setGeometry(int(w / 2) - 110, int(h) - 110, 220, 64);
    layoutDetailViews();
    layoutRepairViews();
}

// Picks a width for the description so that it reads well, then centres it. On a page 750 wide,
// 630 is the usual width and 710 the most for a single line: a text that needs 684 gets exactly
// that, and a longer one is wrapped within 630.
void ToolBoxViewController::layoutDragDescribe()
{
    const double w = width();
    const AttributedString& text = m_dragDescribe->textStorage();
    // A little more than the text measures: the view lays it out itself.
    constexpr double kSlack = 4;
    const double widest = std::max(0.0, w - 120);
    const double oneLine = text.usedSize(0).width() + kSlack;
    double used = widest;
    if (oneLine <= std::max(widest, w - 40)) {
        // One line when it fits the page with a small margin.
        used = std::max(widest, oneLine);
    } else if (const qsizetype lines = text.lineFragments(widest).size(); lines > 1) {
        // Else the narrowest width that keeps as many lines: they come out even, with no
        // word left alone on the last.
        double lo = widest / double(lines), hi = widest;
        // Halves the span until it is at most 1 wide. hi stays a width that needs no more than the
        // wanted lines, and lo moves up to widths that need more. For two lines at 630 the search
        // starts between 315 and 630 and first tries 472.5.
        while (hi - lo > 1) {
            const double mid = (lo + hi) / 2;
            (text.lineFragments(mid).size() > lines ? lo : hi) = mid;
        }
        // The slack is added to hi, which just holds the lines, and the sum may not pass the
        // widest width allowed.
        used = std::min(widest, hi + kSlack);
    }
    m_dragDescribe->setGeometry(int((w - used) / 2), 105, int(std::ceil(used)), 60);
}

void ToolBoxViewController::showContent(QWidget* panelToShow)
{
    // Showing the same panel again must do nothing, or it would be hidden and shown for no reason.
    // On the first call nothing is shown yet, hence the null test below.
    if (m_contentShown == panelToShow)
        return;
    if (m_contentShown)
        m_contentShown->hide();
    m_contentShown = panelToShow;
    panelToShow->show();
    panelToShow->raise();
}

void ToolBoxViewController::slideContent(QWidget* panelToShow, unsigned slideMode)
{
    // Tested here as well as in showContent, since otherwise a slide would be started with no
    // change of panel behind it.
    if (m_contentShown == panelToShow)
        return;
    // Mode 1 comes in from the right (into the tree), any other from the left.
    auto slide = TransitionAnimation::animation();
    slide->setType(QStringLiteral("moveIn"));
    slide->setSubtype(slideMode == 1 ? QStringLiteral("fromRight") : QStringLiteral("fromLeft"));
    slide->setDuration(0.3);
    slide->setTimingFunction(TimingFunction::EaseInEaseOut);
    // The transition goes onto the box's layer before the panels change places, so that the change
    // is what it animates.
    m_contentBox->layer()->addAnimation(*slide, QStringLiteral("transition"));
    showContent(panelToShow);
}

void ToolBoxViewController::showProcess(QWidget* panelToShow)
{
    // The same scheme as showContent, but for the panels under the progress bar, which are tracked
    // separately in m_processShown.
    if (m_processShown == panelToShow)
        return;
    if (m_processShown)
        m_processShown->hide();
    m_processShown = panelToShow;
    panelToShow->show();
}

void ToolBoxViewController::zeroTotals() { clearCounts(); }

// ---- steps ----

void ToolBoxViewController::setStep(PageStep step)
{
    // Setting the current step again does nothing. For that reason the constructor calls applyStep
    // directly to bring up the first step.
    if (step == m_step)
        return;
    // Stored before applyStep runs, because the title, its unit and the progress bar are all
    // decided by reading m_step.
    m_step = step;
    applyStep();
}

// The title line: the running total while scanning or cleaning (with the stop
// button while scanning), the final total on the result.
void ToolBoxViewController::layoutTitleView()
{
    // The figure handed on must be in the unit that bytesShown() will report, as the next method
    // formats it by that. Removing passes bytes for every tool, scanning passes bytes or a count
    // by tool, and the result follows bytesShown() directly, so a stopped repair passes bytes.
    if (m_step == PageStep::Removing)
        layoutTitleViewBySize(m_removal->removedSoFar(sizeTool() ? m_cleanedSize : 0));
    else if (m_step == PageStep::Scanning)
        layoutTitleViewBySize(sizeTool() ? m_scannedSize : m_scannedCount);
    else if (m_step == PageStep::Done)
        layoutTitleViewBySize(bytesShown() ? m_cleanedSize : m_cleanedCount);
    else {
        m_tvTitle->hide();
        m_btnStop->hide();
    }
}

// Writes the title for a figure and places it. The value is bytes or a count as bytesShown() says
// at this moment; the caller has to pick the matching total.
void ToolBoxViewController::layoutTitleViewBySize(quint64 value)
{
    if (m_step != PageStep::Scanning && m_step != PageStep::Removing && m_step != PageStep::Done)
        return;
    // A null key stands for the result, whose wording depends on the unit and on a Stop and is
    // chosen further down.
    const char* key = m_step == PageStep::Scanning ? "Text_Junk_Scanning"
        : m_step == PageStep::Removing             ? "Text_Junk_Cleaning"
                                                   : nullptr;
    // amount is what goes into the sentence, and number is the part of it drawn in the mark
    // colour. For a count of 3, number is "3" and amount is "3" with the item word behind it.
    QString number;
    QString amount;
    if (bytesShown()) {
        amount = sizeText(value, &number);
        if (!key)
            key = m_cleanStopped ? "Text_Junk_Stopped_Removed" : "Text_Junk_Cleaned1";
    } else {
        number = QString::number(value);
        amount = number + QLatin1Char(' ') + PageText::itemWord(value);
        if (!key)
            key = "App_Fixed";
    }
    QSizeF measured;
    PageText::setTextView(m_tvTitle, localizedFormat(key, { amount }), m_titleColor, number, m_markColor, QString(),
        QColor(), 36, 2, &measured);
    const double w = width();
    const double top = 230;
    // A running scan, or a clean, has the stop button beside its title.
    if (m_step == PageStep::Scanning || m_step == PageStep::Removing) {
        // The title's room is as wide as the widest figure makes the line (text centred
        // in it), so the button keeps its place while the figure grows.
        const QSizeF room = measured.expandedTo(widestTitle(tr_(key), bytesShown()));
        // Leaves 40 on each side, and 38 for the button with its gap of 10. On a page 750 wide the
        // title may take 632 at most; with a room of 400 it starts at 156 and the button stands
        // from 566 to 594.
        const double tw = std::min(room.width() + 12, w - 80 - 38);
        const double th = room.height() + 6;
        const double left = (w - (10 + tw + 28)) / 2;
        m_tvTitle->setGeometry(int(left), int(top), int(tw), int(th));
        m_btnStop->setGeometry(int(left + tw + 10), int(top + (th - 28) / 2), 28, 28);
        m_btnStop->show();
    } else {
        // A finished result has no button, so the text takes the page's whole width less the
        // margins, and its height is that of the text alone.
        m_tvTitle->setGeometry(40, int(top), int(w - 80), int(measured.height() + 6));
        m_btnStop->hide();
    }
    m_tvTitle->show();
}

// Gives the process page the same sentence that selectionText makes for the detail panel, so a
// change of wording or unit belongs in both. With a size the whole amount is marked; with a count
// only the digits are.
void ToolBoxViewController::writeSelection()
{
    QString number;
    QString amount;
    if (sizeTool()) {
        amount = sizeText(m_selectedSize);
        number = amount;
    } else {
        number = QString::number(m_selectedCount);
        amount = number + QLatin1Char(' ') + PageText::itemWord(m_selectedCount);
    }
    PageText::setTextView(m_tvSelected, localizedFormat("Text_Junk_Selected", { amount }), m_titleColor, number,
        m_markColor, QString(), QColor(), 36, 2, nullptr);
}

bool ToolBoxViewController::bytesShown() const
{
    // A repair's title counts what it repaired, but bytes while its data goes and after a Stop.
    return sizeTool() || m_step == PageStep::Removing || (m_step == PageStep::Done && m_cleanStopped);
}

// Adds up what a repair takes off the disk. Only kind 1 takes an application's data, so a record
// counts if that node is ticked, and then with the totals of all its categories. Of two records,
// one of 30 MB with kind 1 ticked and one of 50 MB with only kind 4 ticked, the sum is 30 MB.
quint64 ToolBoxViewController::repairBytes() const
{
    quint64 sum = 0;
    for (const auto& record : m_bindData)
        for (const auto& node : record->bindFixNodes())
            if (node->fixType() == 1 && node->checkState() == CheckState::On)
                for (const auto& category : record->bindingItems())
                    sum += category->totalSize();
    return sum;
}

void ToolBoxViewController::writeResult()
{
    if (m_cleanStopped) {
        // The title line says "Stopped: <size> removed": under it, only what stayed and why.
        PageText::setResultText(
            m_tvResult, QString(), QString(), QString(), m_titleColor, m_markColor, keptNote(), m_keptTextColor);
        return;
    }
    // A size tool hands over the bytes and setRemoveResult makes the sentence; the repair's
    // sentence is put together below, because it counts problems and may name bytes as well.
    if (sizeTool()) {
        PageText::setRemoveResult(
            m_tvResult, m_cleanedSize, m_titleColor, m_markColor, m_cleanStopped, keptNote(), m_keptTextColor);
        return;
    }
    // The share word is put into the sentence and also passed by itself to setResultText, so both
    // must be the same string for it to be found in the text.
    const QString share = tr_("Text_Shared");
    const QString number = QString::number(m_cleanedCount);
    // A repair that removed data says how much.
    const QString text = m_cleanedSize > 0
        ? localizedFormat(
            "Text_Fix_Result_Removed", { number, PageText::itemWord(m_cleanedCount), sizeText(m_cleanedSize), share })
        : localizedFormat("Text_Fix_Result", { number, PageText::itemWord(m_cleanedCount), share });
    PageText::setResultText(m_tvResult, text, number, share, m_titleColor, m_markColor, keptNote(), m_keptTextColor);
}

// Gathers up to two sorts of lines: the reasons for items the removal kept, and the number of
// ticked entries that a Stop left untouched. The set of kept items stops an entry from being told
// twice. With nothing to tell, the result is empty.
QString ToolBoxViewController::keptNote() const
{
    QList<Platform::KeptReason> each;
    QSet<const Base*> left;
    for (const RemovalKept::Left& l : m_removal->kept()->left()) {
        each.append(l.why);
        left.insert(l.item.get());
    }
    QStringList parts;
    if (const QString kept = KeptRows::keptLine(each); !kept.isEmpty())
        parts.append(kept);
    if (m_cleanStopped && sizeTool()) {
        // The ticked entries still listed that were not left for a reason of their own:
        // the Stop came before them.
        quint64 untouched = 0;
        const ToolBoxResultOutline* rows = m_detailPanel->rows();
        QList<ToolBoxResultOutline::Item> walk = rows->childrenOf(nullptr);
        // Walks the tree level by level, with children added to the end of the list while it is
        // being read. It goes by index because an append may move the list's storage, and the
        // upper bound ends the walk even if nodes led back to one another.
        for (qsizetype i = 0; i < walk.size() && i < 1000000; ++i) {
            const ToolBoxResultOutline::Items below = rows->childrenOf(walk[i]);
            // Only rows without children are counted: a group hands over to its children, so its
            // own tick adds nothing to the number.
            if (!below.isEmpty()) {
                walk.append(below);
                continue;
            }
            std::shared_ptr<Base> entry = std::dynamic_pointer_cast<Base>(walk[i]);
            // The row's tick belongs to the bound entry, so that entry is looked at in place of
            // the node and compared with the kept items.
            if (const auto node = std::dynamic_pointer_cast<ItemNode>(entry); node && node->bindingItem())
                entry = node->bindingItem();
            if (entry && entry->checkState() == CheckState::On && !left.contains(entry.get()))
                ++untouched;
        }
        if (const QString stopped = KeptRows::notCleanedLine(untouched); !stopped.isEmpty())
            parts.append(stopped);
    } else if (m_cleanStopped) {
        // A repair lists its kinds, not its files. When it takes the application's
        // data, the ticked files its records still hold are those the Stop came
        // before: each removed one leaves its record, each kept one is told above.
        quint64 untouched = 0;
        for (const auto& root : m_detailPanel->rows()->childrenOf(nullptr)) {
            const auto* record = dynamic_cast<const AppClearEntity*>(root.get());
            if (!record)
                continue;
            const auto kinds = record->bindFixNodes();
            // Kind 1 is the one that takes data. Without it ticked, the loop below gets an empty
            // list of categories, and ticked files in the record do not count as left behind.
            const bool takesData = std::any_of(kinds.cbegin(), kinds.cend(),
                [](const auto& k) { return k->fixType() == 1 && k->checkState() == CheckState::On; });
            for (const ItemType t : takesData ? AppClearEntity::categoryOrder() : QList<ItemType>()) {
                for (const auto& item : record->items(t)) {
                    if (item->checkState() == CheckState::On && !left.contains(item.get()))
                        ++untouched;
                }
            }
        }
        if (const QString stopped = KeptRows::notCleanedLine(untouched); !stopped.isEmpty())
            parts.append(stopped);
    }
    // One line a reason, as the uninstall pages give them.
    return parts.join(QLatin1Char('\n'));
}

// Tells whether a stopped run left something ticked that another removal could take; the first
// such item settles it.
bool ToolBoxViewController::offersRemoveLeft() const
{
    // The media tool lists devices and backups, not what a Stop left: only Done there.
    if (!m_cleanStopped || m_chooseType == 0)
        return false;
    for (const auto& record : m_bindData) {
        const auto kinds = record->bindFixNodes();
        const bool takesData = std::any_of(kinds.cbegin(), kinds.cend(),
            [](const auto& k) { return k->fixType() == 1 && k->checkState() == CheckState::On; });
        // A repair without kind 1 ticked has no files to remove, so its record is passed over. A
        // size tool has no such condition, and its records are searched whatever their repair
        // nodes say.
        if (!sizeTool() && !takesData)
            continue;
        for (const ItemType t : AppClearEntity::categoryOrder())
            for (const auto& item : record->items(t))
                if (item->checkState() == CheckState::On)
                    return true;
    }
    return false;
}

void ToolBoxViewController::setBarProgress(double progress)
{
    // Progress may still arrive after the step has changed; it is dropped here so that it cannot
    // move the bar of another step.
    if (m_step != PageStep::Scanning && m_step != PageStep::Removing)
        return;
    // The first real figure takes the bar out of its other mode and ends the animation; later
    // figures find mode 0 and only set the value.
    if (m_progressBar->progressMode() != 0) {
        m_progressBar->setProgressMode(0);
        m_progressBar->stopAnimation();
    }
    // Keeps a figure outside the range from reaching the bar: 1.2 becomes 1 and -0.1 becomes 0.
    m_progressBar->setProgress(std::clamp(progress, 0.0, 1.0));
}

void ToolBoxViewController::buildDetailViews()
{
    // The small gray buttons under a title: Review Details, and Scan Again on a stopped result.
    const auto grayButton = [this](QWidget* panel, const QString& title, void (ToolBoxViewController::*action)()) {
        auto* button = new GrayGradientButton(QRectF(), panel);
        button->setNormalBorderColor(m_descColor, m_descColor, m_descColor, m_descColor);
        button->setRadius(4);
        button->setNormalTextAttributed(PageText::textLook(10, "#9D9DA0FF"), PageText::textLook(10, "#9D9DA0DF"),
            PageText::textLook(10, "#9D9DA0EF"), PageText::textLook(10, "#B3B3B3FF"));
        button->setTitle(title);
        // The member pointer is captured by value, since the click comes long after grayButton has
        // returned. It lets both buttons share one look and differ only in the method they call.
        button->setAction([this, action](Control*) { (this->*action)(); });
        return button;
    };
    m_btnDetail = grayButton(m_selectedPanel, tr_("Button_Id16"), &ToolBoxViewController::onDetailClick);
    // As the uninstall pages offer it on a result that left something.
    m_btnRescan = grayButton(m_resultPanel, tr_("Button_Scan_Again"), &ToolBoxViewController::onRescanClick);
    m_btnRescan->hide();

    // The outline shows the records of the tool chosen.
    m_detailPanel = new ToolBoxDetailPanel(
        [this] {
            // The tool and the lists are read at every question, not when the panel is built, so
            // after a change of tool or records a reload is enough to show the new tree.
            ToolBoxResultOutline::Items roots;
            if (m_chooseType == 0) {
                for (const auto& r : m_mediaData)
                    roots.append(r);
            } else {
                for (const auto& r : m_bindData)
                    roots.append(r);
            }
            return roots;
        },
        m_contentBox);
    m_detailPanel->btnBack()->setAction([this](Control*) { onBackClick(); });
    m_detailPanel->btnRemove()->setAction([this](Control*) { onStartRemove(); });

    for (TextView* tv : { m_tvTitle, m_tvSelected, m_tvResult })
        tv->setLinkHandler(
            [this](TextView* v, const QString& link, qsizetype at) { return textViewClickedOnLink(v, link, at); });

    // Ticks in the tree come back through the drivers as row changes.
    connect(m_bridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    connect(m_bridge.get(), &DataChangeBridge::nodeChanged, this, [this] { dataChanged(); });
}

void ToolBoxViewController::layoutDetailViews()
{
    m_detailPanel->setGeometry(0, 0, width(), height());
    // Both buttons have the same place in their own panels, 10 below the text, which ends at 70.
    // They do not meet, because the two panels are not shown together.
    m_btnDetail->setGeometry(int(width() / 2) - 55, 80, 110, 26);
    m_btnRescan->setGeometry(int(width() / 2) - 55, 80, 110, 26);
}

// Returns the sentence and hands back through mark the part to be drawn in the mark colour: the
// whole size for a size tool, the bare number without its word for a count. mark is written in
// every case and must not be null.
QString ToolBoxViewController::selectionText(QString* mark) const
{
    if (sizeTool()) {
        *mark = sizeText(m_selectedSize);
        return localizedFormat("Text_Junk_Selected", { *mark });
    }
    *mark = QString::number(m_selectedCount);
    const QString word = PageText::itemWord(m_selectedCount);
    return localizedFormat("Text_Junk_Selected", { *mark + QLatin1Char(' ') + word });
}

// Brings the detail panel's line in step with the current selection totals, so it has to be called
// after they are updated. The mark is taken from selectionText together with the sentence, which
// ensures that it occurs in it.
void ToolBoxViewController::writeDescribe()
{
    QString mark;
    const QString text = selectionText(&mark);
    PageText::setTextViewMarkSize(
        m_detailPanel->tvDescribe(), text, m_descColor, mark, m_markColor, 26, 18, 0, nullptr);
}

// The result's text with its total marked and the last share word a link.
} // namespace RovoRodozoz
