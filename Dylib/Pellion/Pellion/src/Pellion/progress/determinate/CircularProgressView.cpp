/*
 * Shows progress as an arc over a paler ring with a percent label. configureLayers lays out the
 * three layers for the current bounds and ends in updateProgress, which moves the arc and rewrites
 * the label; notifyViewRedesigned reapplies only colours, line widths and label visibility. Both
 * must run after the constructor has made the layers.
 */
#include "Pellion/progress/determinate/CircularProgressView.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Drawing.h"

#include <algorithm>

using namespace Platform::AppKit;

CircularProgressView::CircularProgressView(const QRectF& frame, QWidget* parent)
    : DeterminateAnimation(frame, parent)
{
    m_backgroundCircle = ShapeLayer::make();
    m_progressLayer = ShapeLayer::make();
    m_percentLabelLayer = TextLayer::make();
    m_strokeWidth = -1.0;
    m_showPercent = true;
    // Calls made by the base constructors stop at the base versions, so the layers made above get
    // their first layout here.
    configureLayers();
    updateProgress();
}

void CircularProgressView::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    notifyViewRedesigned();
}

void CircularProgressView::setShowPercent(bool show)
{
    if (show == m_showPercent)
        return;
    m_showPercent = show;
    notifyViewRedesigned();
}

void CircularProgressView::setBackgroundCircleColor(const QColor& color)
{
    if (color == m_backgroundCircleColor && color.isValid() == m_backgroundCircleColor.isValid())
        return;
    m_backgroundCircleColor = color;
    notifyViewRedesigned();
}

QColor CircularProgressView::ringColor() const
{
    if (m_backgroundCircleColor.isValid())
        return m_backgroundCircleColor;
    // Taken from the foreground at each redesign, so without a colour of its own the ring follows
    // a foreground change.
    QColor c = foreground();
    c.setAlphaF(0.5f);
    return c;
}

void CircularProgressView::notifyViewRedesigned()
{
    DeterminateAnimation::notifyViewRedesigned();
    if (!m_percentLabelLayer)
        return; // not made yet
    m_backgroundCircle->setLineWidth(strokeWidthInUse() * 0.5);
    m_progressLayer->setLineWidth(strokeWidthInUse());
    m_percentLabelLayer->setHidden(!m_showPercent);
    m_backgroundCircle->setStrokeColor(ringColor());
    m_progressLayer->setStrokeColor(foreground());
    m_percentLabelLayer->setContentsScale(backingScaleFactor());
    m_percentLabelLayer->setForegroundColor(foreground());
}

void CircularProgressView::configureLayers()
{
    DeterminateAnimation::configureLayers();
    if (!m_percentLabelLayer)
        return;
    const QRectF b = bounds();
    setCornerRadius(b.width() / 2);
    // Three quarters of half the width, which leaves room for the stroke: a view 60 wide gets a
    // radius of 22.5.
    const double r = b.width() * 0.5 * 0.75;

    m_backgroundCircle->setFrame(b);
    m_backgroundCircle->setLineWidth(strokeWidthInUse() * 0.5);
    m_backgroundCircle->setStrokeColor(ringColor());
    m_backgroundCircle->setFillColor(Qt::transparent);
    m_backgroundCircle->setPath(arcPath(b.center(), r, 0, 360, false));
    layer()->addSublayer(m_backgroundCircle);

    // Layout starts again from an empty arc and "0%"; the updateProgress call at the end restores
    // the stored value.
    m_progressLayer->setStrokeEnd(0.0);
    m_progressLayer->setFillColor(Qt::transparent);
    m_progressLayer->setLineCap(ShapeLayer::LineCap::Round);
    m_progressLayer->setLineWidth(strokeWidthInUse());
    m_progressLayer->setFrame(b);
    m_progressLayer->setStrokeColor(foreground());
    // One full turn from 90 down to -270 degrees, so strokeEnd is directly the share of the
    // circle: 0.25 ends at 0 degrees.
    m_progressLayer->setPath(arcPath(b.center(), r, 90, -270, true));
    layer()->addSublayer(m_progressLayer);

    m_percentLabelLayer->setString(QStringLiteral("0%"));
    m_percentLabelLayer->setForegroundColor(foreground());
    m_percentLabelLayer->setFrame(b);
    m_percentLabelLayer->setFont(QFont(QStringLiteral("Helvetica Neue"), -1, QFont::Light));
    m_percentLabelLayer->setAlignmentMode(TextLayer::Alignment::Center);
    // Puts the label at a quarter of the mid-height: 7.5 instead of 30 in a view 60 high.
    m_percentLabelLayer->setPosition(QPointF(m_percentLabelLayer->position().x(), b.center().y() * 0.25));
    m_percentLabelLayer->setFontSize(b.width() * 0.2);
    layer()->addSublayer(m_percentLabelLayer);
    updateProgress();
}

void CircularProgressView::updateProgress()
{
    if (!m_progressLayer)
        return;
    const double to = std::clamp(progress(), 0.0, 1.0);
    if (animated()) {
        // One animation under one key: a new value replaces the running move.
        auto move = BasicAnimation::animationWithKeyPath(QStringLiteral("strokeEnd"));
        // Starts from the value now on screen, so a change in the middle of a move continues
        // without a jump.
        move->setFromValue(m_progressLayer->presentationDouble(QStringLiteral("strokeEnd")));
        move->setToValue(to);
        move->setDuration(0.5);
        move->setTimingFunction(TimingFunction::EaseOut);
        m_progressLayer->addAnimation(*move, QStringLiteral("strokeEnd"));
    } else {
        m_progressLayer->removeAnimationForKey(QStringLiteral("strokeEnd"));
    }
    // The animation only changes what is displayed; the layer's own value must be set too, or the
    // arc would fall back when the move ends.
    m_progressLayer->setStrokeEnd(to);
    // The conversion cuts and does not round, so 0.999 reads 99%.
    m_percentLabelLayer->setString(QStringLiteral("%1%").arg(int(progress() * 100)));
}
