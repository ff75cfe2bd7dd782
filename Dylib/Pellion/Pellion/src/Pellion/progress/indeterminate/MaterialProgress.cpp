/*
 * Runs a busy ring from two nested layers: the outer one turns steadily, while the inner one draws
 * the arc and plays one stroke cycle at a time. When a cycle ends, animationDidStop turns the
 * inner layer on and adds the same group again, so the strokes loop through the delegate call and
 * not through a repeat count. The loop lasts as long as animate() is true. configureLayers must
 * have run before startAnimation, because it fills the group.
 */
#include "Pellion/progress/indeterminate/MaterialProgress.h"

#include "Platform/AppKit/Drawing.h"

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

MaterialProgress::MaterialProgress(const QRectF& frame, QWidget* parent)
    : IndeterminateAnimation(frame, parent)
{
    m_duration = 1.5;
    m_strokeStart = 0.0;
    m_strokeEnd = 0.9;
    m_lineWidth = -1.0;
    m_currentRotation = 0.0;
    m_pi2 = 2 * M_PI;

    m_backgroundRotationLayer = ShapeLayer::make();
    m_progressLayer = ShapeLayer::make();
    m_progressLayer->setStrokeEnd(m_strokeEnd);
    m_progressLayer->setLineCap(ShapeLayer::LineCap::Round);
    m_progressLayer->setFillColor(Qt::transparent);
    m_percentLabelLayer = TextLayer::make();

    m_animationGroup = AnimationGroup::animation();
    // One play per start, so that the end of each cycle is reported and the ring can be turned
    // before the next.
    m_animationGroup->setRepeatCount(1);
    m_animationGroup->setDuration(m_duration);

    m_rotationAnimation = BasicAnimation::animationWithKeyPath(QStringLiteral("transform.rotation"));
    // An eighth of a turn every 0.375 seconds makes a full turn in 3 seconds. Cumulative repeats
    // go on from the angle reached; without that the ring would jump back each time.
    m_rotationAnimation->setByValue(M_PI / 4);
    m_rotationAnimation->setCumulative(true);
    m_rotationAnimation->setRepeatCount(FLT_MAX);
    m_rotationAnimation->setDuration(m_duration * 0.25);

    configureLayers();
}

void MaterialProgress::configureLayers()
{
    IndeterminateAnimation::configureLayers();
    if (!m_progressLayer)
        return; // not made yet
    // The strokes copy the current start, end and duration when they are made, so values set later
    // reach them only through another configureLayers.
    makeStrokeAnimationGroup();
    const QRectF b = bounds();
    setCornerRadius(b.width() / 2);

    const QPointF centre = b.center();
    m_backgroundRotationLayer->setFrame(b);
    layer()->addSublayer(m_backgroundRotationLayer);
    m_backgroundRotationLayer->setPosition(centre);
    // With the anchor in the middle and the position at the view's centre, rotations turn the ring
    // in place.
    m_backgroundRotationLayer->setAnchorPoint(QPointF(0.5, 0.5));

    // A view 100 wide gets a radius of 37.5 and an automatic line width of 3.75.
    const double radius = b.width() * 0.5 * 0.75;
    m_progressLayer->setFrame(b);
    m_progressLayer->setLineWidth(m_lineWidth == -1.0 ? radius / 10 : m_lineWidth);
    m_progressLayer->setPath(arcPath(centre, radius, 0, 360, false));
    m_backgroundRotationLayer->addSublayer(m_progressLayer);
    m_progressLayer->setPosition(centre);
    m_progressLayer->setAnchorPoint(QPointF(0.5, 0.5));

    // Each new layout clears the text, so a caller who wants it kept must call updateText again.
    m_percentLabelLayer->setString(QStringLiteral(""));
    m_percentLabelLayer->setForegroundColor(foreground());
    m_percentLabelLayer->setFrame(b);
    m_percentLabelLayer->setFont(QFont(QStringLiteral("Helvetica Neue"), -1, QFont::Light));
    m_percentLabelLayer->setAlignmentMode(TextLayer::Alignment::Center);
    const QPointF p = m_percentLabelLayer->position();
    // In a view 100 high the label's centre goes to y 92.5 when clockwise and to 7.5 otherwise.
    // isFlipped follows the same flag, so the offset changes along with the direction of the y
    // axis.
    m_percentLabelLayer->setPosition(QPointF(p.x(), b.center().y() * (m_isClockwise ? 1.85 : 0.15)));
    m_percentLabelLayer->setFontSize(b.width() * 0.15);
    layer()->addSublayer(m_percentLabelLayer);
}

void MaterialProgress::notifyViewRedesigned()
{
    IndeterminateAnimation::notifyViewRedesigned();
    if (!m_progressLayer)
        return;
    m_progressLayer->setStrokeColor(foreground());
    m_percentLabelLayer->setContentsScale(backingScaleFactor());
    m_percentLabelLayer->setForegroundColor(foreground());
}

std::shared_ptr<BasicAnimation> MaterialProgress::makeAnimationforKeyPath(const QString& keyPath) const
{
    auto animation = BasicAnimation::animationWithKeyPath(keyPath);
    animation->setRepeatCount(1);
    // At double speed a duration of 1.5 seconds plays in 0.75, half of the group's time.
    animation->setSpeed(2.0);
    animation->setTimingFunction(TimingFunction::EaseInEaseOut);
    animation->setFromValue(m_strokeStart);
    animation->setToValue(m_strokeEnd);
    animation->setDuration(m_duration);
    return animation;
}

void MaterialProgress::makeStrokeAnimationGroup()
{
    auto strokeEnd = makeAnimationforKeyPath(QStringLiteral("strokeEnd"));
    auto strokeStart = makeAnimationforKeyPath(QStringLiteral("strokeStart"));
    // The start of the stroke runs in the first half and shrinks the arc to nothing; its end runs
    // in the second half and grows the arc again. The delay of 0.75 seconds keeps the two from
    // overlapping.
    strokeEnd->setBeginTime(m_duration * 0.5);
    m_animationGroup->setAnimations({ strokeStart, strokeEnd });
    m_animationGroup->setRemovedOnCompletion(true);
    m_animationGroup->setDelegate(this);
}

void MaterialProgress::startAnimation()
{
    m_progressLayer->addAnimation(*m_animationGroup, QStringLiteral("strokeEnd"));
    m_backgroundRotationLayer->addAnimation(*m_rotationAnimation, m_rotationAnimation->keyPath());
}

// Puts the stroke range and the rotation back to the constructor's values, so a range set through
// the setters is lost on stopping.
void MaterialProgress::stopAnimation()
{
    m_backgroundRotationLayer->removeAllAnimations();
    m_progressLayer->removeAllAnimations();
    m_strokeStart = 0.0;
    m_strokeEnd = 0.9;
    m_currentRotation = 0.0;
    m_pi2 = 2 * M_PI;
}

void MaterialProgress::animationDidStop(Animation&, bool)
{
    // A removed animation can report its end too, and this test keeps it from starting another
    // cycle once animate() is false.
    if (!animate())
        return;
    // The next arc begins where the last one ended. With an end of 0.9 the ring moves on by 324
    // degrees: from 0 to 324, then to 288, and so on. The remainder keeps the angle within one
    // turn.
    m_currentRotation = std::fmod(m_currentRotation + m_strokeEnd * m_pi2, m_pi2);
    m_progressLayer->setTransform(QTransform().rotateRadians(m_currentRotation));
    if (animate())
        m_progressLayer->addAnimation(*m_animationGroup, QStringLiteral("strokeEnd"));
}

void MaterialProgress::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    m_progressLayer->setLineWidth(width);
}

void MaterialProgress::setIsClockwise(bool clockwise)
{
    if (clockwise == m_isClockwise)
        return;
    m_isClockwise = clockwise;
    // The label's height depends on the direction, so the layout has to be done again.
    configureLayers();
}

void MaterialProgress::updateText(const QString& text)
{
    m_percentLabelLayer->setString(text.isNull() ? QStringLiteral("") : text);
}
