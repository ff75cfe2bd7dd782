/*
 * Draws progress as a fill layer nested in a border layer, with the fill as wide as the border
 * layer times progress(). configureLayers sets the geometry, empties the fill, then calls
 * notifyViewRedesigned for colours and corners and updateProgress to bring the fill to the current
 * value. A null m_progressLayer means the view is still being constructed, and all three return
 * after their base call, if any.
 */
#include "Pellion/progress/determinate/ProgressBar.h"

#include "Platform/AppKit/Animation.h"

using namespace Platform::AppKit;

ProgressBar::ProgressBar(const QRectF& frame, QWidget* parent)
    : DeterminateAnimation(frame, parent)
{
    // The progress layer is made last, so testing it alone also proves that the border layer
    // exists.
    m_borderLayer = ShapeLayer::make();
    m_progressLayer = ShapeLayer::make();
    configureLayers();
}

void ProgressBar::setBorderColor(const QColor& color)
{
    if (color == m_borderColor && color.isValid() == m_borderColor.isValid())
        return;
    m_borderColor = color;
    notifyViewRedesigned();
}

void ProgressBar::notifyViewRedesigned()
{
    DeterminateAnimation::notifyViewRedesigned();
    if (!m_progressLayer)
        return; // not made yet
    // A positive radius rounds the ends fully; 0 keeps them square.
    const double radius = cornerRadius() > 0 ? frame().height() / 2 : cornerRadius();
    // In a bar 20 high, a corner radius of 3 becomes 10 here, while 0 stays 0.
    layer()->setCornerRadius(radius);
    m_progressLayer->setCornerRadius(radius);
    m_borderLayer->setBorderColor(m_borderColor.isValid() ? m_borderColor : QColor(Qt::transparent));
    m_progressLayer->setBackgroundColor(foreground());
}

void ProgressBar::configureLayers()
{
    DeterminateAnimation::configureLayers();
    if (!m_progressLayer)
        return;
    const QRectF b = bounds();
    m_borderLayer->setFrame(b);
    m_borderLayer->setCornerRadius(b.height() / 2);
    m_borderLayer->setBorderWidth(1.0);
    layer()->addSublayer(m_borderLayer);
    QRectF fill = m_borderLayer->bounds();
    // The fill starts again from nothing, and the updateProgress call at the end widens it, so a
    // new layout also replays the sweep when animated() is true.
    fill.setWidth(0);
    m_progressLayer->setFrame(fill);
    m_progressLayer->setCornerRadius(fill.height() / 2);
    m_progressLayer->setBackgroundColor(foreground());
    m_borderLayer->addSublayer(m_progressLayer);
    notifyViewRedesigned();
    updateProgress();
}

void ProgressBar::updateProgress()
{
    if (!m_progressLayer)
        return;
    QRectF fill = m_progressLayer->frame();
    fill.setWidth(m_borderLayer->bounds().width() * progress());
    const QRectF from = m_progressLayer->frame();
    // The fill's left edge stays put: the frame moves by its bounds and position together.
    m_progressLayer->removeAnimationForKey(QStringLiteral("bounds"));
    m_progressLayer->removeAnimationForKey(QStringLiteral("position"));
    // The layer takes its final frame at once. The animations below only play the way there, so
    // nothing jumps when they end.
    m_progressLayer->setFrame(fill);
    if (animated() && from != fill) {
        // Both properties need the same duration and curve. Growing from 50 to 100 wide moves the
        // centre from 25 to 50, and only in step do they hold the left edge at 0.
        for (const auto& [key, a, b] :
            { std::tuple { QStringLiteral("bounds"), QVariant(QRectF(QPointF(), from.size())),
                  QVariant(QRectF(QPointF(), fill.size())) },
                std::tuple { QStringLiteral("position"), QVariant(from.center()), QVariant(fill.center()) } }) {
            auto move = BasicAnimation::animationWithKeyPath(key);
            move->setFromValue(a);
            move->setToValue(b);
            move->setDuration(0.5);
            move->setTimingFunction(TimingFunction::EaseOut);
            m_progressLayer->addAnimation(*move, key);
        }
    }
}
