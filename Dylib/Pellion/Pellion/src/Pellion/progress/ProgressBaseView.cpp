/*
 * Keeps the look of an indicator in three properties and pushes background and radius to the root
 * layer. Each setter drops an unchanged value, stores a new one and calls the virtual
 * notifyViewRedesigned; a frame change goes through configureLayers, which ends in the same call.
 */
#include "Pellion/progress/ProgressBaseView.h"

ProgressBaseView::ProgressBaseView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setBackground(Qt::transparent);
    setForeground(defaultForeground());
    setCornerRadius(5.0);
    configureLayers();
}

QColor ProgressBaseView::defaultForeground() { return QColor::fromRgbF(0.258984375f, 0.678515625f, 0.415625f, 1.0f); }

void ProgressBaseView::setBackground(const QColor& color)
{
    if (color == m_background && color.isValid() == m_background.isValid())
        return;
    m_background = color;
    notifyViewRedesigned();
}

void ProgressBaseView::setForeground(const QColor& color)
{
    if (color == m_foreground && color.isValid() == m_foreground.isValid())
        return;
    m_foreground = color;
    notifyViewRedesigned();
}

void ProgressBaseView::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    notifyViewRedesigned();
}

void ProgressBaseView::configureLayers()
{
    setWantsLayer(true);
    notifyViewRedesigned();
}

void ProgressBaseView::notifyViewRedesigned()
{
    // The constructor sets the colours before configureLayers asks for layer backing, so there may
    // be no layer yet.
    if (auto* root = layer()) {
        root->setBackgroundColor(m_background);
        root->setCornerRadius(m_cornerRadius);
    }
}

void ProgressBaseView::viewFrameDidChange() { configureLayers(); }
