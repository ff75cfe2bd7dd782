/*
 * Gives the tile its fixed look once, at construction, and on a press works outward from the
 * parent widget to the grid above it and the content object it stands for, so the tile itself
 * keeps no link to either.
 */
#include "RovoRodozoz/Lists/CustomCornerView.h"

#include "RovoRodozoz/Lists/DraggableCollectionView.h"

namespace RovoRodozoz {

CustomCornerView::CustomCornerView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    customInit();
}

void CustomCornerView::customInit()
{
    setRadius(4);
    setNotCanMoveWindow(false);
    setHasBorderOptions(Top | Bottom | Left | Right);
    setHasArcOptions(TopLeft | TopRight | BottomLeft | BottomRight);
    const QColor border(0x4E, 0x53, 0x67);
    setTopBorderColor(border);
    setLeftBorderColor(border);
    setBottomBorderColor(border);
    setRightBorderColor(border);
    setBlurRadius(0);
    setBackgroundGradientAngle(0);
    setBackgroundGradient(std::nullopt);
    m_backgroundColorGradient = QGradientStops { { 0.0, Qt::white }, { 0.5, Qt::white }, { 1.0, Qt::white } };
}

void CustomCornerView::mouseDown(QMouseEvent*)
{
    QWidget* itemView = parentWidget();
    DraggableCollectionView* grid = DraggableCollectionView::enclosingCollection(itemView);
    // The parent, not this tile, is the item view that carries the object; the shared pointer held
    // here keeps that object alive while the listener handles the press.
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::SelectSender))
        grid->listener()->collectionViewWithSelectSender(grid, object);
}

void CustomCornerView::mouseEntered(QEvent*) { setCursor(Qt::PointingHandCursor); }

void CustomCornerView::mouseExited(QEvent*) { setCursor(Qt::ArrowCursor); }

} // namespace RovoRodozoz
