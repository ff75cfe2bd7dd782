// The tool-box page's detail panel: the ticked result tree with its selected
// total, Back and Remove; and the share link of the result.
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"

#include <QUrl>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

// Builds the panel that shows the scan's results as a tree with tick boxes, moves the page between
// it and the process panel, and starts the removal or repair. Ticks reach the page as bridge
// signals that end in dataChanged(), and the selected size and count feed both the summary text
// and the check before a removal. Both ways into a removal meet in startRemoval(), which resets
// the driver and page state first and then hands the work to startWork() to run later. The result
// text carries a share link whose click comes back to textViewClickedOnLink().
static QString tr_(const char* key) { return localized(QLatin1String(key)); }

static TextAttributes buttonText(double size, const char* rgba)
{
    TextAttributes a;
    a.font = PageText::pageFont(size);
    a.foregroundColor = ExtendTool::colorWithRGBA(QLatin1String(rgba));
    a.backgroundColor = Qt::transparent;
    return a;
}

void ToolBoxViewController::buildDetailViews()
{
    // Created with an empty rectangle; layoutDetailViews() gives the button its place.
    m_btnDetail = new GrayGradientButton(QRectF(), m_selectedPanel);
    m_btnDetail->setNormalBorderColor(m_descColor, m_descColor, m_descColor, m_descColor);
    m_btnDetail->setRadius(4);
    m_btnDetail->setNormalTextAttributed(buttonText(10, "#9D9DA0FF"), buttonText(10, "#9D9DA0DF"),
        buttonText(10, "#9D9DA0EF"), buttonText(10, "#B3B3B3FF"));
    m_btnDetail->setTitle(tr_("Button_Id16"));
    m_btnDetail->setAction([this](Control*) { onDetailClick(); });

    // The outline shows the records of the tool chosen.
    m_detailPanel = new ToolBoxDetailPanel(
        [this] {
            // The roots are gathered anew at each call from the current m_chooseType and record
            // lists, so a later scan or another tool needs no new callback.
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

    // One handler serves all three views; textViewClickedOnLink() tells them apart by pointer.
    for (TextView* tv : { m_tvTitle, m_tvSelected, m_tvResult })
        tv->setLinkHandler(
            [this](TextView* v, const QString& link, qsizetype at) { return textViewClickedOnLink(v, link, at); });

    // Ticks in the tree come back through the drivers as row changes.
    connect(m_bridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    // A single node's change gets the same full refresh as a change of rows.
    connect(m_bridge.get(), &DataChangeBridge::nodeChanged, this, [this] { dataChanged(); });
}

void ToolBoxViewController::layoutDetailViews()
{
    m_detailPanel->setGeometry(0, 0, width(), height());
    // 55 is half the button's width of 110, so a page 801 wide puts the left edge at 400 - 55 =
    // 345.
    m_btnDetail->setGeometry(int(width() / 2) - 55, 80, 110, 26);
}

// Returns the whole sentence and stores in mark the part to highlight, so mark must not be null.
// For a count, mark is the number alone: with 3 selected the sentence gets "3", a space and the
// plural word, but only "3" is marked. Counts 0 and 1 take the singular word.
QString ToolBoxViewController::selectionText(QString* mark) const
{
    if (sizeTool()) {
        *mark = GeneralUtility::getFileSizeStringFor1000(m_selectedSize, 2);
        return localizedFormat("Text_Junk_Selected", { *mark });
    }
    *mark = QString::number(m_selectedCount);
    const QString word = tr_(m_selectedCount < 2 ? "Text_Item" : "Text_Items");
    return localizedFormat("Text_Junk_Selected", { *mark + QLatin1Char(' ') + word });
}

void ToolBoxViewController::writeDescribe()
{
    QString mark;
    const QString text = selectionText(&mark);
    PageText::setTextViewMarkSize(
        m_detailPanel->tvDescribe(), text, m_descColor, mark, m_markColor, 26, 18, 0, nullptr);
}

void ToolBoxViewController::onDetailClick()
{
    if (m_step != 3)
        return;
    slideContent(m_detailPanel, 1);
    // The order must match m_chooseType, which indexes this table; the clamp turns -1 into 0 and 7
    // into 3, so the index stays inside it.
    static const char* const titles[] = { "Clean_iTunes", "Clean_Xcode", "Clean_Sketch", "App_Reset" };
    m_detailPanel->lbMainTitle()->setStringValue(tr_(titles[std::clamp<qint64>(m_chooseType, 0, 3)]));
    writeDescribe();
    m_detailPanel->btnRemove()->setTitle(tr_(sizeTool() ? "Button_Id15" : "Button_Id18"));
    m_detailPanel->reloadAndExpand();
}

void ToolBoxViewController::onBackClick()
{
    // A repeated Back must not slide in a panel that is already shown.
    if (m_contentShown == m_processPanel)
        return;
    slideContent(m_processPanel, 0);
    // Ticks changed in the tree may have altered the totals, so the title and the selection text
    // are written again.
    layoutTitleView();
    writeSelection();
}

void ToolBoxViewController::onStartRemove()
{
    // From the detail panel the clean or repair runs at high priority, 1 s after the click.
    startRemoval(1000, true);
}

void ToolBoxViewController::startRemoval(int delayMs, bool highPriority)
{
    // Leaves before anything is reset, so the page keeps its step and results.
    if (m_selectedCount == 0) {
        m_alerts.showAlert(this, tr_("Alert_Remove_Warning_Title"), tr_("Alert_Remove_Warning"), tr_("Button_Id1"));
        return;
    }
    engineReset();
    // onMediaCleared() skips items already in this set, so entries left from an earlier run could
    // keep a removal from being counted.
    m_mediaCounted.clear();
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    // The step changes before work is queued, so the worker's reports find the page already
    // switched.
    setStep(4);
    if (!sizeTool()) {
        startRepair(delayMs, highPriority);
        return;
    }
    if (m_chooseType == 0) {
        // The work runs after a delay, so it holds the driver weakly: if the driver is gone by
        // then nothing happens, otherwise lock() keeps it alive until clearApp() returns.
        std::weak_ptr<iTunesOperation> weak = m_itunesOp;
        startWork(
            [weak] {
                if (auto op = weak.lock())
                    op->clearApp();
            },
            delayMs, highPriority);
        return;
    }
    std::weak_ptr<AppClearOperation> weak = m_appClearOp;
    startWork(
        [weak] {
            if (auto op = weak.lock())
                op->clearApp();
        },
        delayMs, highPriority);
}

// The result's text with its total marked and the last share word a link.
void ToolBoxViewController::setResultText(const QString& text, const QString& mark, const QString& share)
{
    QTextCharFormat base;
    base.setFont(PageText::pageFont(18));
    base.setForeground(m_titleColor);
    base.setBackground(Qt::transparent);
    AttributedString attributed(text, base);
    // Only the first occurrence is coloured. The isEmpty() test is needed because indexOf() finds
    // an empty string at position 0.
    if (const qsizetype at = text.indexOf(mark); at >= 0 && !mark.isEmpty()) {
        QTextCharFormat marked;
        marked.setForeground(m_markColor);
        attributed.addAttributes(marked, at, mark.size());
    }
    // Searched from the end, so an earlier use of the same word in the sentence stays plain text.
    if (const qsizetype at = text.lastIndexOf(share); at >= 0 && !share.isEmpty()) {
        QTextCharFormat link;
        // The link's target is the word itself, not an address; textViewClickedOnLink() accepts it
        // only if it equals the "Text_Shared" text, so both must come from the same string.
        link.setAnchorHref(share);
        link.setForeground(m_markColor);
        link.setProperty(TextView::CursorProperty, int(Qt::PointingHandCursor));
        attributed.addAttributes(link, at, share.size());
    }
    PageText::setTextViewAttributed(m_tvResult, attributed, { Qt::AlignHCenter, 9 }, nullptr);
}

bool ToolBoxViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    // The share link in another view counts as handled, but opens nothing.
    if (textView != m_tvResult)
        return true;
    // Only a web address leaves the program, whatever the tables say.
    FeedLink::open(tr_("Share_URL"));
    return true;
}

} // namespace RovoRodozoz
