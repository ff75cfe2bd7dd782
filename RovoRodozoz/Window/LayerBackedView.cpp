/*
 * Keeps no colour or width of its own: the getters read the layer, and the setters write to it and
 * then ask for a repaint.
 */
#include "RovoRodozoz/Window/LayerBackedView.h"

namespace RovoRodozoz {

LayerBackedView::LayerBackedView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Comes first because the following calls already use layer().
    setWantsLayer(true);
    setBackgroundColor(Qt::transparent);
    // A default QColor is invalid, which stands for no border colour.
    layer()->setBorderColor(QColor());
}

QColor LayerBackedView::backgroundColor() const { return layer()->backgroundColor(); }

void LayerBackedView::setBackgroundColor(const QColor& color)
{
    layer()->setBackgroundColor(color);
    update();
}

QColor LayerBackedView::borderColor() const { return layer()->borderColor(); }

void LayerBackedView::setBorderColor(const QColor& color)
{
    layer()->setBorderColor(color);
    update();
}

double LayerBackedView::borderWidth() const { return layer()->borderWidth(); }

void LayerBackedView::setBorderWidth(double width)
{
    layer()->setBorderWidth(width);
    update();
}

} // namespace RovoRodozoz
