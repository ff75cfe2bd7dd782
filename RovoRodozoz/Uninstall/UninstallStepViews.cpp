/*
 * Creates the widgets of the process and detail panels, places them by fixed distances, and writes
 * the size lines into them. Each build method must run before anything that touches its panel, and
 * layout touches both, so it needs both built. layout also sets the widths that the title line,
 * the version line and the progress bar are centred or stretched in, but does not place those
 * itself; showTitleLine, layoutVersion and layoutProgress read the widths and have to follow it,
 * also after a resize. Colours, step images and click handlers come from the caller.
 */
#include "RovoRodozoz/Uninstall/UninstallStepViews.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Corvath/util/TextAttributes.h"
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
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/ShownPanel.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using PageText::tr_;

using namespace Platform::AppKit;
using PageText::lineView;
using PageText::plainPanel;

namespace {

// Without centred, the paragraph style stays as textLook gives it, so neither the alignment nor
// the cut at the tail is touched.
TextAttributes buttonLook(double size, const char* rgba, bool centred)
{
    TextAttributes a = PageText::textLook(size, rgba);
    if (centred) {
        a.paragraphStyle.alignment = Qt::AlignHCenter;
        a.paragraphStyle.truncatesTail = true;
    }
    return a;
}

// The four looks differ in colour alone; size and alignment are shared, so the title does not
// shift when the button changes state.
void styleButton(DrawButton* b, bool centred, double size, const char* n, const char* h, const char* p, const char* d)
{
    b->setNormalTextAttributed(buttonLook(size, n, centred), buttonLook(size, h, centred), buttonLook(size, p, centred),
        buttonLook(size, d, centred));
}

// The handler is copied into the action, so the Handlers struct need not outlive the build call.
// It must hold a function, as calling an empty std::function throws.
void wire(Control* control, const std::function<void(QObject*)>& handler)
{
    control->setAction([handler](Control* c) { handler(c); });
}

// Created with an empty frame; the layout methods give it its place and size.
TextField* label(QWidget* parent, double size, const QColor& color, Qt::Alignment alignment)
{
    auto* f = new TextField(QRectF(), parent);
    f->setFont(PageText::pageFont(size));
    f->setTextColor(color);
    f->setAlignment(alignment);
    return f;
}

} // namespace

void UninstallStepViews::buildProcessPanel(QWidget* parent, const Handlers& on, const QColor& descColor,
    bool centredTitles, const LinkHandler& links, const QImage (&lit)[3], const QImage (&pale)[3])
{
    const CommonColors& colors = CommonColors::shared();
    processPanel = plainPanel(parent);
    lbMainTitle = label(processPanel, 28, ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")), Qt::AlignLeft);
    lbMainTitle->cell()->setLineBreakMode(LineBreakMode::TruncatingTail);
    for (auto& mark : stepMarks)
        mark = new ImageView(QRectF(), processPanel);
    // The marks must exist by now. With a count of 1 the panel opens on the first step.
    setStepMarks(1, lit, pale);
    ivHome = new ClickImageView(QRectF(0, 0, 28, 28), processPanel);
    const QImage home = ExtendTool::getImage(QStringLiteral("homeicon"));
    ivHome->setNormalImage(home, home, home, home);
    ivHome->setImage(home);
    ivHome->setEnable(true);
    wire(ivHome, on.home);
    // Hidden at first and placed by layout all the same; no method here shows it, so that is left
    // to the page.
    ivHome->hide();
    appIcon = new ImageView(QRectF(), processPanel);
    tvAppTitle = new TextView(QRectF(), processPanel);
    versionPanel = new QWidget(processPanel);
    versionTag = new ImageView(QRectF(), versionPanel);
    versionTag->setImage(ExtendTool::getSVGImage(QStringLiteral("AppVersion"), { 18, 18 }));
    lbVersion = label(versionPanel, 16, descColor, Qt::AlignLeft);
    titleView = new QWidget(processPanel);
    tvTitle = new TextView(QRectF(), titleView);
    btnStop = new HoverButton(QRectF(0, 0, 28, 28), titleView);
    // One drawing serves all four states: plain for the first, tinted with the icon colours for
    // the other three.
    const QImage stop = ExtendTool::getSVGImage(QStringLiteral("stop"), { 28, 28 });
    btnStop->setNormalImage(stop, ExtendTool::createTintedImageWithColor(stop, colors.iconNormalColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDownColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDisableColor()));
    btnStop->setToolTip(tr_("Button_Id10"));
    wire(btnStop, on.stop);
    // showTitleLine alone shows and hides Stop from here on, by step.
    btnStop->hide();

    processBox = new QWidget(processPanel);
    infoPanel = plainPanel(processBox);
    progressPanel = plainPanel(processBox);
    detailView = new QWidget(progressPanel);
    progressBar = new AnimateProgressBar(QRectF(), detailView);
    progressBar->setBackgroundColor(colors.progressBarBackgroundColor());
    progressBar->setFillColor(colors.progressBarAnimationColor());
    selectedPanel = plainPanel(processBox);
    tvSelected = new TextView(QRectF(), selectedPanel);
    btnDetail = new GrayGradientButton(QRectF(), selectedPanel);
    btnDetail->setNormalBorderColor(descColor, descColor, descColor, descColor);
    btnDetail->setRadius(4);
    styleButton(btnDetail, centredTitles, 10, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    btnDetail->setTitle(tr_("Button_Id16"));
    wire(btnDetail, on.detail);
    resultPanel = plainPanel(processBox);
    tvResult = new TextView(QRectF(), resultPanel);
    btnRescan = new GrayGradientButton(QRectF(), resultPanel);
    btnRescan->setNormalBorderColor(descColor, descColor, descColor, descColor);
    btnRescan->setRadius(4);
    styleButton(btnRescan, centredTitles, 10, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    btnRescan->setTitle(tr_("Button_Scan_Again"));
    wire(btnRescan, on.rescan);
    btnRescan->hide();
    // These four may carry links, so each gets the page's link handler. tvDescribe in the detail
    // panel only has its default style cleared.
    for (TextView* tv : { tvTitle, tvSelected, tvResult, tvAppTitle }) {
        tv->clearDefaultStyle();
        tv->setLinkHandler(links);
    }
    // Comes after all four panels of the box are made, with processBoxShown still null, and sets
    // the panel the box starts on.
    showProcessBox(infoPanel);

    btnProcess = new GradientButton(QRectF(), processPanel);
    styleButton(btnProcess, centredTitles, 34, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#EFF6FBFF");
    btnProcess->setAdjustY(7);
    btnProcess->setTitle(tr_("Button_Id11"));
    wire(btnProcess, on.process);
}

void UninstallStepViews::buildDetailPanel(QWidget* parent, const Handlers& on, bool centredTitles,
    OutlineViewDataSource* dataSource, OutlineViewDelegate* delegate, OutlineViewSingleClick* singleDelegate)
{
    const CommonColors& colors = CommonColors::shared();
    detailPanel = plainPanel(parent);
    topSplitLine = lineView(detailPanel, colors.dividerLineColor2());
    // The tree starts at the panel's top edge: nothing above it to divide it from.
    topSplitLine->hide();
    splitLine = lineView(detailPanel, colors.dividerLineColor2());
    detailScrollView = new ScrollView(QRectF(), detailPanel);
    detailScrollView->setHasVerticalScroller(true);
    detailScrollView->setDrawsBackground(false);
    // Made without a parent and given to the scroll view below as its document. The size is
    // provisional: layout replaces the width and keeps whatever height the outline has by then.
    ovAppDetail = new RovoRodozoz::OutlineView(QRectF(0, 0, 400, 300));
    ovAppDetail->setRowHeight(36);
    // Child rows start at the same left edge as their category, so any inset has to come from the
    // cell views.
    ovAppDetail->setIndentationPerLevel(0);
    ovAppDetail->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    ovAppDetail->setBackgroundColor(Qt::transparent);
    // layout finds this column again by the identifier "Name"; change it in both places or the
    // column is not found there.
    ovAppDetail->setOutlineTableColumn(ovAppDetail->addTableColumn(QStringLiteral("Name"), 400));
    // The maker may run long after this method returned, so it captures nothing and asks for the
    // shared colours itself.
    ovAppDetail->registerViewMaker(QStringLiteral("GroupViewCell"), [] {
        auto* row = new GroupCellView(QRectF(0, 0, 400, 28));
        row->tvTitle()->setFont(PageText::pageFont(14));
        row->tvTitle()->setTextColor(CommonColors::shared().ordinaryTextColor());
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    ovAppDetail->registerViewMaker(QStringLiteral("ItemViewCell"), [] {
        auto* row = new ItemDetailCellView(QRectF(0, 0, 400, 36));
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    ovAppDetail->setDataSource(dataSource);
    ovAppDetail->setDelegate(delegate);
    ovAppDetail->setSingleDelegate(singleDelegate);
    detailScrollView->setDocumentView(ovAppDetail);
    tvDescribe = new TextView(QRectF(), detailPanel);
    tvDescribe->clearDefaultStyle();
    btnBack = new GrayGradientButton(QRectF(), detailPanel);
    btnBack->setRadius(4);
    styleButton(btnBack, centredTitles, 12, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    btnBack->setTitle(tr_("Button_Id4"));
    wire(btnBack, on.back);
    btnRemove = new GradientButton(QRectF(), detailPanel);
    btnRemove->setRadius(4);
    // Unlike Back, this button gets no title here; the page has to set one.
    styleButton(btnRemove, centredTitles, 12, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#B3B3B3FF");
    wire(btnRemove, on.remove);
}

void UninstallStepViews::openDetailTree()
{
    // Reloading comes first so that the expansion works on the current rows. A null item with true
    // opens every level from the root.
    ovAppDetail->reloadData();
    ovAppDetail->expandItem(nullptr, true);
    // From its first row: the list may have been scrolled on an earlier look.
    detailScrollView->scrollToPoint(QPointF(0, 0));
}

void UninstallStepViews::setStepMarks(int litCount, const QImage (&lit)[3], const QImage (&pale)[3])
{
    // A count of 2 lights marks 0 and 1 and leaves mark 2 pale; 0 leaves all three pale, and 3 or
    // more lights them all.
    for (int i = 0; i < 3; ++i)
        stepMarks[i]->setImage(i < litCount ? lit[i] : pale[i]);
}

void UninstallStepViews::showProcessBox(QWidget* panel) { showInstead(processBoxShown, panel); }

// w and h are the size the caller has already given both panels; only their contents are placed
// here. Widths taken from w minus a margin are held at zero or above, so a very narrow window
// gives empty frames and not negative ones.
void UninstallStepViews::layout(double w, double h, double processTop)
{
    // Process panel: title and step marks, the icon, the name (or the title line while
    // working), the version, the step's box and the main button.
    ivHome->setFrame(QRectF(w - 52, 20, 28, 28));
    // Reads the process panel's own width and not w, so the panel must have been resized before
    // layout is called.
    layoutMainTitle();
    appIcon->setFrame(QRectF((w - 128) / 2, 72, 128, 128));
    tvAppTitle->setFrame(QRectF(20, 206, std::max(0.0, w - 40), 64));
    // The title line covers the same band as the application's name, so the page should have text
    // in only one of them at a time.
    titleView->setGeometry(0, 206, int(w), 64);
    versionPanel->setGeometry(0, 268, int(w), 30);
    processBox->setGeometry(0, 300, int(w), 140);
    // All four panels fill the box whether shown or not, so switching between them needs no new
    // layout.
    for (QWidget* p : { infoPanel, progressPanel, selectedPanel, resultPanel })
        p->setGeometry(0, 0, int(w), 140);
    detailView->setGeometry(0, 10, int(w), 30);
    tvSelected->setFrame(QRectF(20, 0, std::max(0.0, w - 40), 64));
    btnDetail->setFrame(QRectF((w - 110) / 2, 72, 110, 26));
    tvResult->setFrame(QRectF(20, 4, std::max(0.0, w - 40), 92));
    btnRescan->setFrame(QRectF((w - 110) / 2, 100, 110, 26));
    // Held at processTop while there is room, else 90 above the bottom edge. With processTop 450,
    // a height of 560 gives min(470, 450) = 450, and a height of 500 gives 410, which leaves 26
    // below the 64 high button.
    btnProcess->setFrame(QRectF((w - 220) / 2, std::min(h - 90, processTop), 220, 64));

    // Detail panel: the tree from the top edge, then a line, the selected line and the buttons.
    topSplitLine->setGeometry(0, 0, int(w), 1);
    // Ends just above the dividing line: at a height of 500 the tree stops at 429 and the line
    // stands at 430.
    detailScrollView->setFrame(QRectF(0, 0, w, std::max(0.0, h - 71)));
    ovAppDetail->tableColumnWithIdentifier(QStringLiteral("Name"))->setWidth(std::max(0.0, w - 12));
    // The rows follow the outline's width, the figures at their right end in view.
    ovAppDetail->setFrame(QRectF(0, 0, std::max(0.0, w - 12), ovAppDetail->height()));
    splitLine->setGeometry(0, int(h - 70), int(w), 1);
    // The text starts at 16 and ends at w - 204, which is 8 short of Back. Back ends at w - 112,
    // 12 before Remove, and Remove ends 16 from the right edge.
    tvDescribe->setFrame(QRectF(16, h - 60, std::max(0.0, w - 220), 50));
    btnBack->setFrame(QRectF(w - 196, h - 50, 84, 32));
    btnRemove->setFrame(QRectF(w - 100, h - 50, 84, 32));
}

void UninstallStepViews::layoutMainTitle()
{
    // The marks stand in the middle unless the title, as wide as its field draws it, reaches
    // them: then they follow it, and the title keeps what room is left before Home.
    const double w = processPanel->width();
    constexpr double left = 24, gap = 16, marks = 2 * 64 + 28;
    // What is left for the title once Home, the marks and the gaps are taken off: w - 264, so 336
    // at a width of 600. A longer title is cut at its tail by the cell's line break mode.
    const double room = std::max(0.0, w - 52 - gap - marks - gap - left);
    const double tw = std::min(room, std::ceil(lbMainTitle->fittingSize().width()));
    lbMainTitle->setFrame(QRectF(left, 18, tw, std::max(34.0, std::ceil(lbMainTitle->fittingSize().height()))));
    // At a width of 600 the centred marks start at 222. A title 150 wide ends, gap included, at
    // 190 and leaves them there; one 300 wide ends at 340 and pushes them to 340. At the full 336
    // they end at 532, still 16 before Home at 548.
    const double marksLeft = std::max((w - marks) / 2, left + tw + gap);
    for (int i = 0; i < 3; ++i)
        stepMarks[i]->setFrame(QRectF(marksLeft + i * 64, 22, 28, 28));
}

void UninstallStepViews::layoutVersion()
{
    const double W = versionPanel->width();
    const QString version = lbVersion->stringValue();
    // Measured through the field itself: its font and its insets.
    const double w = version.isEmpty() ? 0 : std::min(200.0, std::ceil(lbVersion->fittingSize().width()) + 2);
    // The group counts as 28 plus the text. In a width of 600, a text measured at 72 gets 74, so
    // the margin is 249, the icon stands at 249 and the text at 271. An empty version gives a
    // width of 0: the label is hidden and the icon stays.
    const double margin = (W - (28 + w)) * 0.5;
    versionTag->setFrame(QRectF(margin, 4, 18, 18));
    lbVersion->setFrame(QRectF(margin + 22, 2, w, 22));
    lbVersion->setVisible(w > 0);
}

void UninstallStepViews::layoutProgress(bool working)
{
    progressBar->setVisible(working);
    if (!working)
        return;
    const double W = detailView->width();
    progressBar->setFrame(QRectF(20, 0, std::max(0.0, W - 40), 6));
    // Started again after the frame is set, so a moving bar runs over its new width. In mode 0
    // nothing is started.
    if (progressBar->progressMode() != 0)
        progressBar->startAnimation();
}

void UninstallStepViews::spinProgress()
{
    // The check lets this be called repeatedly: a bar already in mode 2 keeps its animation
    // instead of beginning again. It does not make the bar visible; layoutProgress(true) does.
    if (progressBar->progressMode() != 2) {
        progressBar->setProgressMode(2);
        progressBar->startAnimation();
    }
}

void UninstallStepViews::showTitleLine(
    PageStep step, quint64 size, bool removalStops, const QColor& color, const QColor& markColor, bool stopped)
{
    // Any other step empties the line and hides Stop, so no text of an earlier step stays over the
    // application's name.
    if (step != PageStep::Scanning && step != PageStep::Removing && step != PageStep::Done) {
        tvTitle->setTextStorage(AttributedString());
        btnStop->hide();
        return;
    }
    // The page's one size format, so the title and the result under it read alike.
    QString number;
    // figure is the whole size text and goes into the sentence; number is the part of it that
    // setTextView draws in markColor.
    const QString figure = SizeText::sizeText(size, &number);
    // stopped counts only for Done, the last case left; during a scan or removal it is ignored.
    const char* key = step == PageStep::Scanning ? "Text_Junk_Scanning"
        : step == PageStep::Removing             ? "Text_Junk_Cleaning"
        : stopped                                ? "Text_Junk_Stopped_Removed"
                                                 : "Text_Junk_Cleaned1";
    // The size is put in after translation, so each language places %@ where its sentence needs
    // it.
    const QString line = tr_(key).replace(QStringLiteral("%@"), figure);
    QSizeF s;
    PageText::setTextView(tvTitle, line, color, number, markColor, QString(), QColor(), 36, 2, &s);
    const double W = titleView->width();
    // A removal that cannot be stopped takes the other branch, like the end of a run: full width
    // and no button.
    if (step == PageStep::Scanning || (step == PageStep::Removing && removalStops)) {
        // Laid out against the widest figure, the line centred in that room: the button keeps its
        // place while the figure grows. Measured and drawn text differ by a few points: leave room.
        const QSizeF widest = PageText::widestSizeLine(tr_(key), 36);
        // With a width of 600, text 250 wide and a widest line of 288, tw is 300 and the margin
        // (600 - 338) / 2 = 131, which puts Stop at 441. Text of 270 gives the same numbers; only
        // text wider than the widest line would move the button.
        const double tw = std::max(s.width(), widest.width()) + 12;
        const double margin = (W - (10 + tw + 28)) * 0.5;
        tvTitle->setFrame(QRectF(margin, 0, tw, s.height() + 12));
        // The height too comes from the widest line and not the current text, so Stop does not
        // move up or down either. At a height of 44 its top is at 10.
        btnStop->setFrame(QRectF(margin + tw + 10, (widest.height() - 28) / 2 + 2, 28, 28));
        btnStop->show();
    } else {
        tvTitle->setFrame(QRectF(0, 0, W, s.height() + 12));
        btnStop->hide();
    }
}

void UninstallStepViews::showSelectedLine(quint64 selectedSize, const QColor& color, const QColor& markColor)
{
    QString size;
    const QString line = PageText::selectedLine(selectedSize, &size);
    PageText::setTextView(tvSelected, line, color, size, markColor, QString(), QColor(), 36, 2, nullptr);
}

void UninstallStepViews::showDescribe(quint64 selectedSize, const QColor& color, const QColor& markColor)
{
    QString size;
    // Uses the same helper as showSelectedLine, so for equal sizes both panels read alike; only
    // the drawing differs.
    const QString line = PageText::selectedLine(selectedSize, &size);
    PageText::setTextViewMarkSize(tvDescribe, line, color, size, markColor, 26, 18, 0, nullptr);
}

void UninstallStepViews::showResult(quint64 cleanedSize, const QColor& color, const QColor& markColor)
{
    PageText::setRemoveResult(tvResult, cleanedSize, color, markColor);
}

void UninstallStepViews::addTransition(View* box, bool fade, unsigned slideMode)
{
    auto transition = TransitionAnimation::animation();
    if (fade) {
        transition->setType(QStringLiteral("fade"));
    } else {
        // slideMode is read only when fade is false, and any value other than 1 comes in from the
        // left. The easing belongs to the slide; the duration below applies to both.
        transition->setType(QStringLiteral("moveIn"));
        transition->setSubtype(slideMode == 1 ? QStringLiteral("fromRight") : QStringLiteral("fromLeft"));
        transition->setTimingFunction(TimingFunction::EaseInEaseOut);
    }
    transition->setDuration(0.3);
    // box must already have a layer, as the pointer is used unchecked.
    box->layer()->addAnimation(*transition, QStringLiteral("transition"));
}

} // namespace RovoRodozoz
