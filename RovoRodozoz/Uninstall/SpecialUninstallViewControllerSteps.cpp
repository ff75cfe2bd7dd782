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

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

static TextAttributes buttonLook(double size, const char* rgba)
{
    TextAttributes a;
    a.font = PageText::pageFont(size);
    a.foregroundColor = ExtendTool::colorWithRGBA(QLatin1String(rgba));
    a.backgroundColor = Qt::transparent;
    a.paragraphStyle.alignment = Qt::AlignHCenter;
    a.paragraphStyle.truncatesTail = true;
    return a;
}

static void styleButton(DrawButton* b, double size, const char* n, const char* h, const char* p, const char* d)
{
    b->setNormalTextAttributed(buttonLook(size, n), buttonLook(size, h), buttonLook(size, p), buttonLook(size, d));
}

static TextField* label(QWidget* parent, double size, const QColor& color, Qt::Alignment alignment)
{
    auto* f = new TextField(QRectF(), parent);
    f->setFont(PageText::pageFont(size));
    f->setTextColor(color);
    f->setAlignment(alignment);
    return f;
}

void SpecialUninstallViewController::buildProcessPanel()
{
    const CommonColors& colors = CommonColors::shared();
    m_processPanel = plainPanel(m_contentBox);
    m_lbMainTitle = label(m_processPanel, 28, ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")), Qt::AlignLeft);
    for (int i = 0; i < 3; ++i)
        m_stepMarks[i] = new ImageView(QRectF(), m_processPanel);
    setStepMarks(1);
    m_ivHome = new ClickImageView(QRectF(0, 0, 28, 28), m_processPanel);
    const QImage home = ExtendTool::getImage(QStringLiteral("homeicon"));
    m_ivHome->setNormalImage(home, home, home, home);
    m_ivHome->setImage(home);
    m_ivHome->setEnable(true);
    m_ivHome->setToolTip(tr_("Alert_Giveup_Confirm_Title"));
    m_ivHome->setTarget(this);
    m_ivHome->setAction(QByteArrayLiteral("onHomeClick"));
    m_ivHome->hide();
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
    m_btnStop->setNormalImage(stop, ExtendTool::createTintedImageWithColor(stop, colors.iconNormalColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDownColor()),
        ExtendTool::createTintedImageWithColor(stop, colors.iconDisableColor()));
    m_btnStop->setToolTip(tr_("Button_Id10"));
    m_btnStop->setTarget(this);
    m_btnStop->setAction(QByteArrayLiteral("onStopClick"));
    m_btnStop->hide();

    m_processBox = new QWidget(m_processPanel);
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
        tv->setEditable(false);
        tv->setSelectable(false);
        tv->setDrawsBackground(false);
        tv->setLinkHandler(
            [this](TextView* v, const QString& l, qsizetype i) { return textViewClickedOnLink(v, l, i); });
    }
    showProcessBox(m_infoPanel);

    m_btnProcess = new GradientButton(QRectF(), m_processPanel);
    styleButton(m_btnProcess, 34, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#EFF6FBFF");
    m_btnProcess->setAdjustY(7);
    m_btnProcess->setTitle(tr_("Button_Id11"));
    m_btnProcess->setTarget(this);
    m_btnProcess->setAction(QByteArrayLiteral("onProcessClick"));
}

void SpecialUninstallViewController::buildDetailPanel()
{
    const CommonColors& colors = CommonColors::shared();
    m_detailPanel = plainPanel(m_contentBox);
    m_detailTopSplitLine = lineView(m_detailPanel, colors.dividerLineColor2());
    m_splitLine = lineView(m_detailPanel, colors.dividerLineColor2());
    m_detailScrollView = new ScrollView(QRectF(), m_detailPanel);
    m_detailScrollView->setHasVerticalScroller(true);
    m_detailScrollView->setDrawsBackground(false);
    m_ovAppDetail = new RovoRodozoz::OutlineView(QRectF(0, 0, 400, 300));
    m_ovAppDetail->setRowHeight(36);
    m_ovAppDetail->setIndentationPerLevel(0);
    m_ovAppDetail->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_ovAppDetail->setBackgroundColor(Qt::transparent);
    m_ovAppDetail->setOutlineTableColumn(m_ovAppDetail->addTableColumn(QStringLiteral("Name"), 400));
    m_ovAppDetail->registerViewMaker(QStringLiteral("GroupViewCell"), [] {
        auto* row = new GroupCellView(QRectF(0, 0, 400, 28));
        row->tvTitle()->setFont(PageText::pageFont(14));
        row->tvTitle()->setTextColor(CommonColors::shared().ordinaryTextColor());
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    m_ovAppDetail->registerViewMaker(QStringLiteral("ItemViewCell"), [] {
        auto* row = new ItemDetailCellView(QRectF(0, 0, 400, 36));
        row->sizeField()->setFont(PageText::pageFont(12));
        return row;
    });
    m_ovAppDetail->setDataSource(this);
    m_ovAppDetail->setDelegate(this);
    m_ovAppDetail->setSingleDelegate(this);
    m_detailScrollView->setDocumentView(m_ovAppDetail);
    m_tvDescribe = new TextView(QRectF(), m_detailPanel);
    m_tvDescribe->clearDefaultStyle();
    m_tvDescribe->setEditable(false);
    m_tvDescribe->setSelectable(false);
    m_tvDescribe->setDrawsBackground(false);
    m_btnBack = new GrayGradientButton(QRectF(), m_detailPanel);
    m_btnBack->setRadius(4);
    styleButton(m_btnBack, 12, "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF");
    m_btnBack->setTitle(tr_("Button_Id4"));
    m_btnBack->setTarget(this);
    m_btnBack->setAction(QByteArrayLiteral("onBackClick"));
    m_btnRemove = new GradientButton(QRectF(), m_detailPanel);
    m_btnRemove->setRadius(4);
    styleButton(m_btnRemove, 12, "#F5F9FCFF", "#F8FAFBFF", "#F5F9FCFF", "#B3B3B3FF");
    m_btnRemove->setTitle(tr_("Button_Id15"));
    m_btnRemove->setTarget(this);
    m_btnRemove->setAction(QByteArrayLiteral("onStartRemove"));
}

void SpecialUninstallViewController::layoutSteps()
{
    const double w = width(), h = height();
    // Process panel: title and step marks, the icon, the name (or the title
    // line while working), the version, the step's box and the main button.
    m_lbMainTitle->setFrame(QRectF(24, 18, std::max(0.0, w / 2 - 100), 34));
    for (int i = 0; i < 3; ++i)
        m_stepMarks[i]->setFrame(QRectF((w - 156) / 2 + i * 64, 22, 28, 28));
    m_ivHome->setFrame(QRectF(w - 52, 20, 28, 28));
    m_appIcon->setFrame(QRectF((w - 128) / 2, 72, 128, 128));
    m_tvAppTitle->setFrame(QRectF(20, 206, std::max(0.0, w - 40), 64));
    m_titleView->setGeometry(0, 206, int(w), 64);
    m_versionPanel->setGeometry(0, 268, int(w), 30);
    m_processBox->setGeometry(0, 300, int(w), 140);
    for (QWidget* p : { m_infoPanel, m_progressPanel, m_selectedPanel, m_resultPanel })
        p->setGeometry(0, 0, int(w), 140);
    m_detailView->setGeometry(0, 10, int(w), 30);
    m_tvSelected->setFrame(QRectF(20, 0, std::max(0.0, w - 40), 64));
    m_btnDetail->setFrame(QRectF((w - 110) / 2, 72, 110, 26));
    m_tvResult->setFrame(QRectF(20, 4, std::max(0.0, w - 40), 96));
    m_btnProcess->setFrame(QRectF((w - 220) / 2, std::min(h - 90, 470.0), 220, 64));

    // Detail panel: the tree between two lines, the selected line and the buttons below.
    m_detailTopSplitLine->setGeometry(0, 20, int(w), 1);
    m_detailScrollView->setFrame(QRectF(0, 21, w, std::max(0.0, h - 21 - 71)));
    m_ovAppDetail->tableColumnWithIdentifier(QStringLiteral("Name"))->setWidth(std::max(0.0, w - 12));
    m_splitLine->setGeometry(0, int(h - 70), int(w), 1);
    m_tvDescribe->setFrame(QRectF(16, h - 60, std::max(0.0, w - 220), 50));
    m_btnBack->setFrame(QRectF(w - 196, h - 50, 84, 32));
    m_btnRemove->setFrame(QRectF(w - 100, h - 50, 84, 32));
    layoutVersion();
    layoutTitleView();
    layoutDetailView();
}

// The panels of contentBox come in with a transition of the box: Detail from
// the right (mode 1), Back from the left; choosing and leaving an application fade.
void SpecialUninstallViewController::slideContent(QWidget* panel, unsigned slideMode)
{
    if (m_contentShown == panel)
        return;
    auto slide = TransitionAnimation::animation();
    slide->setType(QStringLiteral("moveIn"));
    slide->setSubtype(slideMode == 1 ? QStringLiteral("fromRight") : QStringLiteral("fromLeft"));
    slide->setDuration(0.3);
    slide->setTimingFunction(TimingFunction::EaseInEaseOut);
    m_contentBox->layer()->addAnimation(*slide, QStringLiteral("transition"));
    showContent(panel);
}

void SpecialUninstallViewController::fadeContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    auto fade = TransitionAnimation::animation();
    fade->setType(QStringLiteral("fade"));
    fade->setDuration(0.3);
    m_contentBox->layer()->addAnimation(*fade, QStringLiteral("transition"));
    showContent(panel);
}

void SpecialUninstallViewController::showProcessBox(QWidget* panel)
{
    if (m_processBoxShown == panel)
        return;
    if (m_processBoxShown)
        m_processBoxShown->hide();
    m_processBoxShown = panel;
    panel->show();
}

void SpecialUninstallViewController::setStepMarks(int lit)
{
    for (int i = 0; i < 3; ++i)
        m_stepMarks[i]->setImage(i < lit ? m_stepImages[i] : m_stepPaleImages[i]);
}

// The look of the selected application's state, as just stored.
void SpecialUninstallViewController::showStepLook()
{
    if (!m_selAppEntity)
        return;
    const Record app = m_selAppEntity;
    const qint64 step = app->processState();
    const bool paused = m_uninstallOP->isPause();
    switch (step) {
    case 2:
        setStepMarks(1);
        showProcessBox(m_progressPanel);
        m_btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        m_btnStop->setEnabled(!paused);
        break;
    case 3:
        setStepMarks(2);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        if (m_contentShown != m_detailPanel) {
            showContent(m_processPanel);
            showProcessBox(m_selectedPanel);
            m_btnProcess->setTitle(tr_("Button_Id12"));
        }
        m_appIcon->setImage(app->appIconImage());
        showSelectedLine();
        break;
    case 4:
        setStepMarks(2);
        showContent(m_processPanel);
        showProcessBox(m_progressPanel);
        m_btnProcess->setTitle(tr_(paused ? "Button_Id5" : "Button_Id9"));
        m_btnStop->setEnabled(!paused);
        break;
    case 5:
        setStepMarks(3);
        m_appIcon->setImage(m_checkImage);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        m_progressBar->setProgress(0);
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        showProcessBox(m_resultPanel);
        showResultText();
        m_btnProcess->setTitle(tr_("Button_Id17"));
        break;
    default:
        setStepMarks(1);
        m_appIcon->setImage(app->appIconImage());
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
    m_ivHome->setVisible(step != 2 && step != 4 && step != 5);
}

// The version line: the icon and the version (at most 200 points), centred.
void SpecialUninstallViewController::layoutVersion()
{
    const double W = m_versionPanel->width();
    const QString version = m_lbVersion->stringValue();
    const double w
        = version.isEmpty() ? 0 : std::min(200.0, m_lbVersion->attributedStringValue().boundingSize().width() + 12);
    const double margin = (W - (28 + w)) * 0.5;
    m_versionTag->setFrame(QRectF(margin, 4, 18, 18));
    m_lbVersion->setFrame(QRectF(margin + 22, 2, w, 22));
    m_lbVersion->setVisible(w > 0);
}

void SpecialUninstallViewController::layoutTitleView()
{
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    if (step == 5) {
        const QStringList parts = GeneralUtility::getSizeAndUnitFor1000(m_cleanedSize, 2);
        const QString number = parts.value(0);
        const QString line
            = tr_("Text_Junk_Cleaned1").replace(QStringLiteral("%@"), number + QLatin1Char(' ') + parts.value(1));
        QSizeF s;
        PageText::setTextView(m_tvTitle, line, m_titleColor, number, m_markColor, QString(), QColor(), 36, 2, &s);
        m_tvTitle->setFrame(QRectF(0, 0, m_titleView->width(), s.height() + 12));
        m_btnStop->hide();
        return;
    }
    layoutTitleViewBySize(step == 4 ? m_cleanedSize : m_scannedSize);
}

// The title line of the scan and the removal: "found/removed <size>", with the
// Stop button beside it; other states leave it empty.
void SpecialUninstallViewController::layoutTitleViewBySize(quint64 size)
{
    QMutexLocker lock(&m_recursiveLock);
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    if (step != 2 && step != 4) {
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
    // Measured and drawn text differ by a few points: leave room. A removal
    // can be stopped too, so the button stands beside both lines.
    const double W = m_titleView->width();
    const double tw = s.width() + 12;
    const double margin = (W - (10 + tw + 28)) * 0.5;
    m_tvTitle->setFrame(QRectF(margin, 0, tw, s.height() + 12));
    m_btnStop->setFrame(QRectF(margin + tw + 10, (s.height() - 28) / 2 + 2, 28, 28));
    m_btnStop->show();
}

void SpecialUninstallViewController::layoutDetailView()
{
    const qint64 step = m_selAppEntity ? m_selAppEntity->processState() : 0;
    const bool working = step == 2 || step == 4;
    m_progressBar->setVisible(working);
    if (!working)
        return;
    const double W = m_detailView->width();
    m_progressBar->setFrame(QRectF(20, 0, std::max(0.0, W - 40), 6));
    if (m_progressBar->progressMode() != 0)
        m_progressBar->startAnimation();
}

void SpecialUninstallViewController::showSelectedLine()
{
    QString size;
    const QString line = PageText::selectedLine(m_selectedSize, &size);
    PageText::setTextView(m_tvSelected, line, m_titleColor, size, m_markColor, QString(), QColor(), 36, 2, nullptr);
}

void SpecialUninstallViewController::showDescribe()
{
    QString size;
    const QString line = PageText::selectedLine(m_selectedSize, &size);
    PageText::setTextViewMarkSize(m_tvDescribe, line, m_descColor, size, m_markColor, 26, 18, 0, nullptr);
}

void SpecialUninstallViewController::showResultText()
{
    PageText::setRemoveResult(m_tvResult, m_cleanedSize, m_titleColor, m_markColor);
}

} // namespace RovoRodozoz
