#include "RovoRodozoz/Cells/DetailCellView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/TextFieldCell.h"
#include "Platform/AppKit/VisualFormat.h"
#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Cells/TextFit.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>

namespace RovoRodozoz {

using namespace Platform::AppKit;

DetailCellView::DetailCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    using ExtendTool::colorWithRGBA;
    m_lbDescrible = new TextField();
    m_tvScrollView = new ScrollView(QRectF(0, 0, 100, 20));
    m_tvTip = new TextView(QRectF(0, 0, 100, 20));
    m_tvTip->clearDefaultStyle();
    m_tvScrollView->setDocumentView(m_tvTip);
    m_tvTip->clearDefaultStyle();
    m_tvScrollView->setDrawsBackground(false);
    // The tip never scrolls: no knob beside it.
    m_tvScrollView->setHasVerticalScroller(false);
    m_tvScrollView->setHasHorizontalScroller(false);
    addSubview(m_lbDescrible);
    addSubview(m_tvScrollView);
    styleTextCell(textField(), colorWithRGBA(QStringLiteral("#525252FF")), QColor(), 12, Qt::AlignLeft);
    styleTextCell(m_lbDescrible, colorWithRGBA(QStringLiteral("#B5B6BAFF")), QColor(), 12, Qt::AlignLeft);
    setDisclosureIcons();
}

void DetailCellView::setTip(const AttributedString& tip, const AttributedString& brief)
{
    auto styled = [](const AttributedString& text) {
        AttributedString s = text;
        QTextCharFormat link;
        link.setForeground(CommonColors::shared().priorityTextColor());
        link.setFontUnderline(false);
        s.addAttributesToLinks(link);
        return s;
    };
    m_tip = styled(tip);
    m_brief = styled(brief);
    showTip(false);
}

void DetailCellView::showTip(bool brief)
{
    m_showsBrief = brief && !m_brief.isEmpty();
    const AttributedString& shown = m_showsBrief ? m_brief : m_tip;
    // The whole tip under the pointer anywhere on the row, while it shows the brief one.
    setToolTip(m_showsBrief ? m_tip.string() : QString());
    if (m_tvTip->textStorage() == shown)
        return;
    m_tvTip->setTextStorage(shown);
    // The text view is the scroll view's document: it must be as large as the text, or
    // the text is cut at its first frame.
    const QSizeF size = GeneralUtility::calcuTextBounds(shown);
    m_tvTip->setFrame(QRectF(0, 0, size.width() + 14, size.height()));
}

void DetailCellView::applyLayout(bool expandable, bool hasIcon)
{
    // Sizes are held by the row (or the panel), not by each label: the layer's solver
    // moves and sizes only the subviews of the view that holds a constraint.
    m_layout.clear();
    const double L = leadingEdge(hasIcon);
    const double W = bounds().width();
    const QRectF E = expandBtn()->frame();
    const double R = expandable ? W - E.x() + 8 : W - (E.x() + E.width());
    // Measured as the labels draw them: their own font and the room their cells keep around
    // the text.
    const QSizeF title = textField()->fittingSize();
    const QSizeF desc = m_lbDescrible->fittingSize();
    // The name comes first: the tip shows whole beside the whole name, else the brief tip
    // does; only a name too long for the row beside the brief tip gives way, and the
    // description takes what is left.
    const double room = W - L - 2 - 8 - R;
    showTip(title.width() + GeneralUtility::calcuTextBounds(m_tip).width() + 14 > room);
    const QSizeF tip = GeneralUtility::calcuTextBounds(m_tvTip->textStorage());
    const RowWidths share = shareRowWidth(
        room - (tip.width() + 14), title.width(), m_lbDescrible->stringValue().isEmpty() ? 0 : desc.width());
    showWholeTextOnHover(textField(), share.nameCut);
    showWholeTextOnHover(m_lbDescrible, share.descriptionCut);
    // A description cut to a letter or two before its ellipsis says nothing: it is not shown.
    const double fewLetters
        = QFontMetricsF(drawingFont(m_lbDescrible->font())).horizontalAdvance(QStringLiteral("Abcd\u2026"));
    m_lbDescrible->setHidden(
        m_lbDescrible->stringValue().isEmpty() || (share.descriptionCut && share.description < fewLetters));
    const QHash<QString, QWidget*> views { { QStringLiteral("self"), this },
        { QStringLiteral("textField"), textField() }, { QStringLiteral("lbDescrible"), m_lbDescrible },
        { QStringLiteral("tvScrollView"), m_tvScrollView } };
    const QHash<QString, double> metrics { { QStringLiteral("LeftMargin"), L }, { QStringLiteral("Space"), 8 },
        { QStringLiteral("tfWidth"), share.name }, { QStringLiteral("tfHeight"), title.height() },
        { QStringLiteral("desHeight"), desc.height() }, { QStringLiteral("tvWidth"), tip.width() + 14 },
        { QStringLiteral("tvHeight"), tip.height() }, { QStringLiteral("RightMargin"), R },
        { QStringLiteral("desWidth"), share.description } };
    m_layout.add(this, QStringLiteral("V:[textField(tfHeight)]"), 0, metrics, views);
    m_layout.add(this, QStringLiteral("V:[lbDescrible(desHeight)]"), 0, metrics, views);
    m_layout.add(this, QStringLiteral("V:[tvScrollView(tvHeight)]"), 0, metrics, views);
    m_layout.add(this,
        QStringLiteral(
            "H:|-(==LeftMargin)-[textField(tfWidth)]-(==2)-[lbDescrible(desWidth)]-(==Space)-[tvScrollView(tvWidth)]-("
            "==RightMargin)-|"),
        0, metrics, views);
    m_layout.add(this, QStringLiteral("H:[self]-1@1-[textField]-1@1-[lbDescrible]-1@1-[tvScrollView]"),
        VisualFormat::AlignAllCenterY, {}, views);
    LayoutConstraint top;
    top.firstItem = m_tvScrollView;
    top.firstAttribute = LayoutConstraint::Attribute::Top;
    top.secondItem = this;
    top.secondAttribute = LayoutConstraint::Attribute::Top;
    top.constant = 8;
    m_layout.add(this, top);
}

} // namespace RovoRodozoz
