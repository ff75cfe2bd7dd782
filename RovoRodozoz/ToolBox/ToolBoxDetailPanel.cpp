/*
 * Builds and lays out a title, a scrolled result outline, a line of description and two buttons,
 * and leaves the texts and button actions to its owner. The constructor ties the outline to a
 * ToolBoxResultOutline, which answers its questions from the roots callback, so the panel keeps no
 * records itself. After the records change, the owner calls reloadAndExpand to have the tree read
 * again. performLayout hangs the title from the top edge and the buttons from the bottom, and the
 * tree takes what remains.
 */
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <algorithm>

namespace RovoRodozoz {

using namespace Platform::AppKit;

ToolBoxDetailPanel::ToolBoxDetailPanel(std::function<ToolBoxResultOutline::Items()> roots, QWidget* parent)
    : View(QRectF(0, 0, 750, 620), parent)
{
    const CommonColors& colors = CommonColors::shared();
    m_lbMainTitle = new TextField(QRectF(), this);
    m_lbMainTitle->setEditable(false);
    m_lbMainTitle->setBordered(false);
    m_lbMainTitle->setDrawsBackground(false);
    m_lbMainTitle->setFont(PageText::pageFont(28));
    m_lbMainTitle->setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")));
    m_lbMainTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_topSplitLine = PageText::lineView(this, colors.dividerLineColor2());

    m_detailScrollView = new ScrollView(QRectF(), this);
    m_detailScrollView->setHasVerticalScroller(true);
    m_detailScrollView->setDrawsBackground(false);
    m_ovAppDetail = new OutlineView(QRectF(0, 0, 400, 300));
    m_rows = new ToolBoxResultOutline(std::move(roots), this);
    // Adds the "Name" column and the row makers, so it comes before the performLayout call below,
    // which looks that column up to set its width.
    m_rows->attach(m_ovAppDetail);
    m_detailScrollView->setDocumentView(m_ovAppDetail);

    m_splitLine = PageText::lineView(this, colors.dividerLineColor2());
    m_tvDescribe = new TextView(QRectF(), this);
    m_tvDescribe->clearDefaultStyle();
    m_tvDescribe->setEditable(false);
    m_tvDescribe->setSelectable(false);
    m_tvDescribe->setDrawsBackground(false);

    const char* gray[] = { "#9D9DA0FF", "#9D9DA0DF", "#9D9DA0EF", "#B3B3B3FF" };
    m_btnBack = new GrayGradientButton(QRectF(), this);
    m_btnBack->setRadius(4);
    m_btnBack->setNormalTextAttributed(PageText::textLook(12, gray[0]), PageText::textLook(12, gray[1]),
        PageText::textLook(12, gray[2]), PageText::textLook(12, gray[3]));
    m_btnBack->setTitle(Platform::localized(QStringLiteral("Button_Id4")));
    m_btnRemove = new GradientButton(QRectF(), this);
    m_btnRemove->setRadius(4);
    m_btnRemove->setNormalTextAttributed(PageText::textLook(12, "#F5F9FCFF"), PageText::textLook(12, "#F8FAFBFF"),
        PageText::textLook(12, "#F5F9FCFF"), PageText::textLook(12, "#B3B3B3FF"));
    // Starts hidden because it shares the page's content box with other panels; the controller's
    // showContent brings it up.
    hide();
    performLayout();
}

void ToolBoxDetailPanel::reloadAndExpand()
{
    m_ovAppDetail->reloadData();
    // Follows the reload so that it opens the rows of the current records; the null item stands
    // for the root.
    m_ovAppDetail->expandItem(nullptr, true);
}

void ToolBoxDetailPanel::performLayout()
{
    const double w = width(), h = height();
    m_lbMainTitle->setFrame(QRectF(24, 18, std::max(0.0, w - 48), 36));
    m_topSplitLine->setGeometry(0, 64, int(w), 1);
    // 65 is the room above the tree and 71 the room below: a height of 620 leaves 484, so the tree
    // ends at 549, just above the lower line at 550. The max keeps a very low panel from giving a
    // negative height.
    m_detailScrollView->setFrame(QRectF(0, 65, w, std::max(0.0, h - 65 - 71)));
    // The one column follows the scroll view's width.
    if (TableColumn* column = m_ovAppDetail->tableColumnWithIdentifier(QStringLiteral("Name")))
        column->setWidth(std::max(0.0, w - 12));
    // The rows are as wide as the outline: a narrower window narrows them too, so that the
    // figures at their right end stay in view.
    m_ovAppDetail->setFrame(QRectF(0, 0, std::max(0.0, w - 12), m_ovAppDetail->height()));
    m_splitLine->setGeometry(0, int(h - 70), int(w), 1);
    // Starts at 16 and ends 10 short of the Back button: at a width of 750 it runs to 536 and Back
    // begins at 546.
    m_tvDescribe->setFrame(QRectF(16, h - 58, std::max(0.0, w - 230), 46));
    m_btnBack->setFrame(QRectF(w - 204, h - 50, 88, 32));
    m_btnRemove->setFrame(QRectF(w - 104, h - 50, 88, 32));
}

} // namespace RovoRodozoz
