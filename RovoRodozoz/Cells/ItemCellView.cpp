/*
 * Shows an item's name and tip, with a panel between them that holds the description and an open
 * button and appears while the pointer is on the row. The constructor builds the views, and
 * applyLayout measures the texts and shares out the width through RowLayout. The mouse handlers
 * change only the panel's visibility, and entering one row also makes the outline's other item
 * rows check theirs. The check box and the open button lead to the two click handlers.
 */
#include "RovoRodozoz/Cells/ItemCellView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/VisualFormat.h"
#include "RovoRodozoz/Cells/OpenLocation.h"
#include "RovoRodozoz/Cells/TextFit.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QTimer>

namespace RovoRodozoz {

using namespace Platform::AppKit;

ItemCellView::ItemCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    // mouseEntered finds the other item rows by this identifier, so a row without it would keep
    // its panel open.
    setIdentifier(Identifier);
    // Without tracking, Qt sends moves only while a button is held, and mouseMoved could not
    // follow the pointer.
    setMouseTracking(true);
    const CommonColors& p = CommonColors::shared();
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false);
    textField()->setTextColor(p.stepTitleTextColor());
    textField()->setFont(font);
    textField()->setAlignment(Qt::AlignLeft);
    // A text the row has no room for ends in an ellipsis rather than a cut letter.
    textField()->cell()->setUsesSingleLineMode(true);
    m_hiddenPanel = new View();
    m_lbDescrible = new TextField();
    m_ivOpen = new ClickImageView(QRectF(0, 0, 18, 18));
    m_lbTip = new TextField();
    for (TextField* label : { m_lbDescrible.data(), m_lbTip.data() }) {
        label->setTextColor(p.stepDescribleTextColor());
        label->setFont(font);
        label->setAlignment(Qt::AlignRight);
        label->cell()->setUsesSingleLineMode(true);
    }
    m_hiddenPanel->addSubview(m_lbDescrible);
    m_hiddenPanel->addSubview(m_ivOpen);
    addSubview(m_hiddenPanel);
    addSubview(m_lbTip);
    m_hiddenPanel->setHidden(true);
    const RuntimeStatus& status = RuntimeStatus::shared();
    m_ivOpen->setNormalImage(status.looks().searchNormalImage, status.looks().searchHoverImage,
        status.looks().searchDownImage, status.looks().searchDisableImage);
    m_ivOpen->setAction([this](Platform::AppKit::Control* c) { onOpenClick(c); });
    setDisclosureIcons();
}

// A box that is in the mixed state after a click is set to On before the base class handles the
// click, so the base class does not see a mixed item.
void ItemCellView::onCheckClick(QObject* sender)
{
    if (auto* box = qobject_cast<Button*>(sender); box && box->state() == Button::MixedState)
        box->setState(Button::OnState);
    ResultCellView::onCheckClick(sender);
}

void ItemCellView::onOpenClick(QObject*)
{
    // The stored location is used if there is one; otherwise the description's text serves as the
    // location.
    openRowLocation(m_location.isEmpty() ? m_lbDescrible->stringValue() : m_location, textField()->stringValue());
}

// Drops the constraints of the last pass and builds new ones from the texts as they are now, so
// the texts must be set before this runs. The expand button must have its frame too, since the
// right margin is taken from it. Whether the panel is hidden plays no part, so its width is
// reserved either way.
void ItemCellView::applyLayout(bool expandable, bool hasIcon)
{
    // Sizes are held by the row (or the panel), not by each label: the layer's solver
    // moves and sizes only the subviews of the view that holds a constraint.
    m_layout.clear();
    const double L = leadingEdge(hasIcon);
    const double W = bounds().width();
    const QRectF E = expandBtn()->frame();
    // With W 600 and the expand button at 570, the margin is 38 in an expandable row, which ends
    // the tip 8 before the button, and 30 in others, which ends it at the button's left edge.
    const double R = expandable ? W - E.x() + 8 : W - E.x();
    const double P = hasIcon ? 18 : 0;
    // Measured as the labels draw them.
    const QSizeF title = textField()->fittingSize();
    const QSizeF desc = m_lbDescrible->fittingSize();
    const QSizeF tip = m_lbTip->fittingSize();
    // The size stays whole and the panel keeps room for its open button; the name comes
    // before the description the panel shows.
    const double panelMin = 16 + P;
    // With W 600, L 60, an icon (panelMin 34), a tip 46 wide and R 30, the room to share is 600 -
    // 60 - 8 - 34 - 8 - 60 - 30 = 400. The description asks only for what the panel needs beyond
    // panelMin: a text 100 wide needs 4 + 100 + 8 + 18 + 8 = 138, so it asks for 104. An empty
    // description asks for nothing.
    const RowWidths share = shareRowWidth(W - L - 8 - panelMin - 8 - (tip.width() + 14) - R, title.width(),
        m_lbDescrible->stringValue().isEmpty() ? 0 : desc.width() + 4 + 8 + 18 + 8 - panelMin);
    showWholeTextOnHover(textField(), share.nameCut);
    showWholeTextOnHover(m_lbDescrible, share.descriptionCut);
    const QHash<QString, QWidget*> views { { QStringLiteral("self"), this },
        { QStringLiteral("imageView"), imageView() }, { QStringLiteral("textField"), textField() },
        { QStringLiteral("hiddenPanel"), m_hiddenPanel }, { QStringLiteral("lbTip"), m_lbTip } };
    const QHash<QString, double> metrics { { QStringLiteral("LeftMargin"), L }, { QStringLiteral("Space"), 8 },
        { QStringLiteral("tfWidth"), share.name }, { QStringLiteral("tfHeight"), title.height() },
        { QStringLiteral("hiddenWidth"), panelMin + share.description },
        { QStringLiteral("hiddenHeight"), std::max(P, desc.height()) },
        { QStringLiteral("tipWidth"), tip.width() + 14 }, { QStringLiteral("tipHeight"), tip.height() },
        { QStringLiteral("RightMargin"), R } };
    m_layout.add(this, QStringLiteral("V:[textField(tfHeight)]"), 0, metrics, views);
    m_layout.add(this, QStringLiteral("V:[hiddenPanel(hiddenHeight)]"), 0, metrics, views);
    m_layout.add(this, QStringLiteral("V:[lbTip(tipHeight)]"), 0, metrics, views);
    m_layout.add(this,
        QStringLiteral("H:|-(==LeftMargin)-[textField(tfWidth)]-(==Space)-[hiddenPanel(hiddenWidth)]-(==Space)-[lbTip("
                       "tipWidth)]-(==RightMargin)-|"),
        0, metrics, views);
    // The gaps of 1 have priority 1 and give way to the required widths above; this string is here
    // for its option, which puts the three views on the row's vertical centre.
    m_layout.add(this, QStringLiteral("H:[self]-1@1-[textField]-1@1-[hiddenPanel]-1@1-[lbTip]"),
        VisualFormat::AlignAllCenterY, {}, views);
    const QHash<QString, QWidget*> panelViews { { QStringLiteral("hiddenPanel"), m_hiddenPanel },
        { QStringLiteral("lbDescrible"), m_lbDescrible }, { QStringLiteral("ivOpen"), m_ivOpen } };
    const QHash<QString, double> panelMetrics { { QStringLiteral("desHeight"), desc.height() },
        { QStringLiteral("Space"), 8 }, { QStringLiteral("ivSize"), 18 } };
    m_layout.add(m_hiddenPanel, QStringLiteral("V:[lbDescrible(desHeight)]"), 0, panelMetrics, panelViews);
    m_layout.add(m_hiddenPanel, QStringLiteral("V:[ivOpen(ivSize)]"), 0, panelMetrics, panelViews);
    // The description has no width of its own and takes what the panel leaves: 100 in a panel of
    // 138, 50 in one of 88. The button keeps its 18.
    m_layout.add(m_hiddenPanel, QStringLiteral("H:|-4-[lbDescrible]-(==Space)-[ivOpen(ivSize)]-(==Space)-|"), 0,
        panelMetrics, panelViews);
    m_layout.add(m_hiddenPanel, QStringLiteral("H:[hiddenPanel]-1@1-[lbDescrible]-1@1-[ivOpen]"),
        VisualFormat::AlignAllCenterY, {}, panelViews);
}

// Opens this row's panel after asking the other rows to close theirs, so a panel does not stay
// open on a row that got no leave event. The outline is taken to be the parent of this cell's
// parent; without one, only this row changes.
void ItemCellView::mouseEntered(QEvent* event)
{
    if (!bounds().contains(static_cast<QEnterEvent*>(event)->position()))
        return;
    // Every other shown item row of the outline lets its panel go.
    QWidget* outline = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    // The pointer goes through global coordinates into each other row's own, because pointerLeft
    // compares it with that row's bounds.
    if (outline)
        for (QWidget* row : ExtendTool::subViewsWithIdentifier(outline, Identifier))
            if (row != this && !row->isHidden())
                if (auto* other = qobject_cast<ItemCellView*>(row))
                    other->pointerLeft(other->mapFromGlobal(mapToGlobal(static_cast<QEnterEvent*>(event)->position())));
    m_hiddenPanel->setHidden(false);
}

// Expects the pointer in this row's coordinates. It can only hide the panel, so a row that still
// holds the pointer keeps its state.
void ItemCellView::pointerLeft(const QPointF& pointer)
{
    if (!bounds().contains(pointer))
        m_hiddenPanel->setHidden(true);
}

// Qt tells of leaving only once the pointer is out of the row and its children.
void ItemCellView::mouseExited(QEvent*) { m_hiddenPanel->setHidden(true); }

// Sets the panel from the position on every move, so it also shows again if it was hidden while
// the pointer stayed inside.
void ItemCellView::mouseMoved(QMouseEvent* event) { m_hiddenPanel->setHidden(!bounds().contains(event->position())); }

} // namespace RovoRodozoz
