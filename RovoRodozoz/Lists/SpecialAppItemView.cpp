/*
 * Lays out and draws one application row, slides its arrow with the hover and reports a release to
 * the grid's listener. Entering and leaving go first to the grid's item for this row and then to
 * the row's own hover state. setIsHover ignores a repeated value, so several callers can set the
 * hover without restarting the slide.
 */
#include "RovoRodozoz/Lists/SpecialAppItemView.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/AnimationContext.h"

#include <QPainterPath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

SpecialAppItemView::SpecialAppItemView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Parts are placed around the middle of the height, with y growing downwards as the view is
    // flipped. At the default 70, the icon starts at y 15, the name covers 11 to 35, the size 37
    // to 55, and the arrow starts at 27. The height is taken once, so a later resize doesn't move
    // them.
    const double h = frame.height();
    m_ivAppIcon = new ImageView(QRectF(24, (h - 40) / 2, 40, 40), this);
    // Ends at x 276, 10 short of the arrow at rest; the arrow slides away from the text.
    m_lbAppName = new TextField(QRectF(76, h / 2 - 24, 200, 24), this);
    m_lbAppSize = new TextField(QRectF(76, h / 2 + 2, 200, 18), this);
    m_ivArrowIcon = new ImageView(QRectF(kArrowX, (h - 16) / 2, 16, 16), this);
    m_ivArrowIcon->setIdentifier(QStringLiteral("ArrowIcon"));
    m_ivArrowIcon->setImage(ExtendTool::getSVGImage(QStringLiteral("arrow"), QSizeF(16, 16)));
    for (TextField* field : { m_lbAppName, m_lbAppSize }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
    }
    awakeFromNib();
}

void SpecialAppItemView::awakeFromNib()
{
    // The colours are read only during construction, so an existing row keeps them if the looks
    // change later.
    const RuntimeStatus& rs = RuntimeStatus::shared();
    m_lbAppName->setFont(ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, 18, 4, false));
    m_lbAppName->setTextColor(rs.looks().titleColor);
    m_lbAppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbAppSize->setFont(ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, 14, 4, false));
    m_lbAppSize->setTextColor(rs.looks().descColor);
    m_lbAppSize->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SpecialAppItemView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    QPainterPath path;
    path.addRoundedRect(dirtyRect.adjusted(10, 10, -10, -10), 10, 10);
    // Save and restore keep the antialiasing hint from reaching whatever is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The system's secondary selected control colour.
    painter.strokePath(path, QPen(QColor(0xDC, 0xDC, 0xDC), 1));
    // The fill comes after the stroke and covers the inner half of the 1-wide line, which is
    // centred on the path. Swapping the two would make the border look heavier.
    painter.fillPath(path, Qt::white);
    painter.restore();
}

void SpecialAppItemView::setIsHover(bool hover)
{
    if (hover == m_isHover)
        return;
    m_isHover = hover;
    View* arrow = nullptr;
    // Searches nested views too and takes the first with this identifier. If none has it, the
    // hover flag is still stored but nothing slides.
    for (auto* v : findChildren<View*>())
        if (v->identifier() == QStringLiteral("ArrowIcon")) {
            arrow = v;
            break;
        }
    if (!arrow)
        return;
    const double x = hover ? kArrowHoverX : kArrowX;
    // The target x and the pointer are captured by value, as the locals end with this call.
    // Height, width and y come from the arrow's current frame, so only x changes.
    AnimationContext::runAnimationGroup([arrow, x](AnimationContext& context) {
        context.setDuration(0.3);
        context.setTimingFunction(TimingFunction::EaseInEaseOut);
        AnimationContext::animateFrame(arrow, QRectF(QPointF(x, arrow->frame().y()), arrow->frame().size()));
    });
}

// Keeps the press, and so its release, at the row.
void SpecialAppItemView::mouseDown(QMouseEvent*) { }

void SpecialAppItemView::mouseUp(QMouseEvent*)
{
    DraggableCollectionView* grid = DraggableCollectionView::enclosingCollection(this);
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(this);
    // The listener is fetched only after listenerAnswers has agreed, and the local shared pointer
    // holds the object during the call.
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::SelectSender))
        grid->listener()->collectionViewWithSelectSender(grid, object);
}

void SpecialAppItemView::mouseEntered(QEvent* event)
{
    // The row's item hears it first (it clears the other rows), then the row takes the hover.
    if (auto* grid = qobject_cast<CollectionView*>(parentWidget()))
        if (CollectionViewItem* item = grid->itemAtIndex(grid->indexForItemView(this)))
            item->mouseEntered(event);
    // Stands outside the checks, so a row without a grid or item still slides its arrow.
    setIsHover(true);
}

void SpecialAppItemView::mouseExited(QEvent* event)
{
    // Same order as on entering: the item first, then the row's own hover. The index is looked up
    // afresh from the view, so the row stores no position that could go stale.
    if (auto* grid = qobject_cast<CollectionView*>(parentWidget()))
        if (CollectionViewItem* item = grid->itemAtIndex(grid->indexForItemView(this)))
            item->mouseExited(event);
    setIsHover(false);
}

} // namespace RovoRodozoz
