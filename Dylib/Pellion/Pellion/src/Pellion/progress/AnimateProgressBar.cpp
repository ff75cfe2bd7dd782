/*
 * Draws a progress bar from four layers, with a look for each mode: in mode 0 a fill whose width
 * follows setProgress(), in mode 1 two bars that slide and stretch in an endless loop, in mode 2 a
 * repeating gradient sweep. setProgressMode() does the switching: it stops the mode 1 loop,
 * recolours the layers and starts what the new mode needs. Another mode number shows the plain
 * background. m_animating is set while the mode 1 loop runs, and keeps it from being laid out or
 * started twice.
 */
#include "Pellion/progress/AnimateProgressBar.h"

#include "Corvath/category/NSColorExtendTool.h"

#include <limits>

using namespace Platform::AppKit;

AnimateProgressBar::AnimateProgressBar(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Matches none of the modes handled below, so a first setProgressMode(0) is not dropped as
    // unchanged.
    m_mode = -1;
    m_radius = 3.0;
    setWantsLayer(true);
    layer()->setCornerRadius(3.0);
    // The four layers are made once; modes and restarts only change them.
    m_determinate = Layer::make();
    m_gradient = GradientLayer::make();
    m_gradient->setAnchorPoint(QPointF(0, 0));
    m_gradient->setStartPoint(QPointF(0, 0.5));
    m_gradient->setEndPoint(QPointF(1, 0.5));
    m_primary = Layer::make();
    m_primary->setOpacity(0);
    m_secondary = Layer::make();
    m_secondary->setOpacity(0);
    for (const LayerPtr& l : { m_determinate, LayerPtr(m_gradient), m_primary, m_secondary })
        layer()->addSublayer(l);
    // Comes last because both setters write to the layers made above.
    setBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#D6D6D6FF")));
    setFillColor(ExtendTool::colorWithRGBA(QStringLiteral("#32B1FAFF")));
}

void AnimateProgressBar::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor && color.isValid() == m_backgroundColor.isValid())
        return;
    m_backgroundColor = color;
    layer()->setBackgroundColor(color);
    updateColor();
}

void AnimateProgressBar::setFillColor(const QColor& color)
{
    if (color == m_fillColor && color.isValid() == m_fillColor.isValid())
        return;
    m_fillColor = color;
    // An invalid colour is remembered, but the layers keep the last valid one.
    if (!color.isValid())
        return;
    m_determinate->setBackgroundColor(color);
    m_primary->setBackgroundColor(color);
    m_secondary->setBackgroundColor(color);
    updateColor();
}

void AnimateProgressBar::updateColor()
{
    const QColor clear(Qt::transparent);
    const QColor c = m_mode == 2 && m_fillColor.isValid() ? m_fillColor : clear;
    // Five colours pair with the five locations set in mode 2. There the middle one, the
    // background colour, moves as a gap through the fill colour; in other modes its neighbours are
    // transparent.
    m_gradient->setColors({ c, c, m_backgroundColor, c, c });
}

void AnimateProgressBar::setProgressMode(qint64 mode)
{
    if (mode == m_mode)
        return;
    // Stored first, since updateColor() and startAnimation() both read it.
    m_mode = mode;
    updateColor();
    if (mode == 2) {
        stopAnimation();
        layer()->setBackgroundColor(m_fillColor);
        m_gradient->setFrame(bounds());
        m_gradient->setBackgroundColor(QColor());
        m_gradient->setLocations({ 0, 0.001, 0.009, 0.1, 1.1 });
        auto sweep = BasicAnimation::animationWithKeyPath(QStringLiteral("locations"));
        sweep->setRepeatCount(std::numeric_limits<float>::max());
        sweep->setDuration(1.5);
        // Reads back the locations set above, so those must be set first. In a bar 200 wide the
        // middle stop travels from x 1.8 (0.009) to 220 (1.1), past the right end.
        sweep->setFromValue(m_gradient->valueForKeyPath(QStringLiteral("locations")));
        sweep->setToValue(QVariantList { 0.0, 1.0, 1.1, 1.11, 1.12 });
        m_gradient->addAnimation(*sweep, QStringLiteral("locations"));
        m_gradient->setHidden(false);
    } else {
        stopAnimation();
        layer()->setBackgroundColor(m_backgroundColor);
        m_gradient->removeAllAnimations();
        m_gradient->setLocations({});
        m_gradient->setBackgroundColor(m_backgroundColor);
        m_gradient->setHidden(true);
        if (mode == 0)
            setProgress(0.0);
        else
            startAnimation();
    }
    m_determinate->setOpacity(mode == 0 ? 1.0 : 0.0);
}

void AnimateProgressBar::setProgress(double value)
{
    // Out-of-range values are pulled in, so 1.5 counts as 1. At a width of 200, a value of 0.25
    // makes the fill 50 wide.
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_progress)
        return;
    m_progress = value;
    const QRectF to(0, 0, bounds().width() * value, bounds().height());
    if (value != 0) {
        auto grow = BasicAnimation::animationWithKeyPath(QStringLiteral("bounds"));
        grow->setDuration(0.6);
        grow->setTimingFunction(TimingFunction::Linear);
        grow->setFromValue(QRectF(QPointF(0, 0), m_determinate->frame().size()));
        grow->setToValue(QRectF(QPointF(0, 0), to.size()));
        // Anchor and position at the left corner let the fill grow to the right, not out from its
        // middle.
        m_determinate->setAnchorPoint(QPointF(0, 0));
        m_determinate->setPosition(QPointF(0, 0));
        m_determinate->addAnimation(*grow, QStringLiteral("frame"));
    } else {
        m_determinate->removeAnimationForKey(QStringLiteral("frame"));
    }
    // Sets the lasting size, which remains once the animation ends. It comes after the start value
    // was read from the old frame; a value of 0 takes effect without animation.
    m_determinate->setFrame(to);
}

void AnimateProgressBar::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    layer()->setCornerRadius(radius);
}

void AnimateProgressBar::layoutIndeterminateLayers()
{
    if (m_animating)
        return;
    const double W = bounds().width(), H = bounds().height();
    // Both bars are full width and start to the left: at a width of 200, at about x -290 and -110.
    // The slides in startAnimation() count from here.
    m_primary->setFrame(QRectF(-1.45166611 * W, 0, W, H));
    m_secondary->setFrame(QRectF(-0.54888891 * W, 0, W, H));
}

static std::shared_ptr<KeyframeAnimation> slide(const QString& keyPath, const QList<double>& keyTimes,
    const QVariantList& values, const QList<KeyframeAnimation::CubicCurve>& curves)
{
    auto a = KeyframeAnimation::animationWithKeyPath(keyPath);
    // Four key times need four values and three curves, one for each stretch between them. The
    // shared duration of 1.5 keeps slides and scales in step.
    a->setKeyTimes(keyTimes);
    a->setValues(values);
    a->setTimingFunctions(curves);
    a->setDuration(1.5);
    a->setRepeatCount(std::numeric_limits<float>::infinity());
    return a;
}

void AnimateProgressBar::startAnimation()
{
    if (m_mode != 1 || m_animating)
        return;
    m_primary->setOpacity(1.0);
    m_secondary->setOpacity(1.0);
    layoutIndeterminateLayers();
    // Set after the layout, which does nothing once this is true. The distances below use the
    // width of this moment and stay fixed until a restart.
    m_animating = true;
    const double W = bounds().width();
    using C = KeyframeAnimation::CubicCurve;
    const C linear { { 0, 0 }, { 1, 1 } };
    const QString tx = QStringLiteral("transform.translation.x"), sx = QStringLiteral("transform.scale.x");
    // Added under fixed keys: a restart replaces them, it never stacks a second set.
    m_primary->addAnimation(
        *slide(tx, { 0, 0.2, 0.5915, 1 }, { 0.0, 0.0, 0.8367142 * W, 2.00611057 * W },
            { linear, C { { 0.5, 0 }, { 0.701732, 0.495819 } }, C { { 0.302435, 0.381352 }, { 0.55, 0.956352 } } }),
        QStringLiteral("translate"));
    // Runs beside the slide under its own key. At a width of 200 the bar stretches from 16 to
    // about 132 and back to 16, so the loop joins up.
    m_primary->addAnimation(
        *slide(sx, { 0, 0.3665, 0.6915, 1 }, { 0.08, 0.08, 0.661479, 0.08 },
            { linear, C { { 0.334731, 0.12482 }, { 0.785844, 1 } }, C { { 0.06, 0.11 }, { 0.6, 1 } } }),
        QStringLiteral("scale"));
    // This bar moves from the start, while the primary one rests for the first 0.2 of the cycle,
    // 0.3 seconds.
    m_secondary->addAnimation(
        *slide(tx, { 0, 0.25, 0.4835, 1 }, { 0.0, 0.37651913 * W, 0.84386165 * W, 1.60277782 * W },
            { C { { 0.15, 0 }, { 0.515058, 0.409685 } }, C { { 0.31033, 0.284058 }, { 0.8, 0.733712 } },
                C { { 0.4, 0.627035 }, { 0.6, 0.902026 } } }),
        QStringLiteral("translate"));
    m_secondary->addAnimation(
        *slide(sx, { 0, 0.1915, 0.4415, 1 }, { 0.08, 0.457104, 0.72796, 0.08 },
            { C { { 0.205028, 0.057051 }, { 0.57661, 0.453971 } }, C { { 0.152313, 0.196432 }, { 0.648374, 1.004315 } },
                C { { 0.257759, -0.003163 }, { 0.211762, 1.38179 } } }),
        QStringLiteral("scale"));
}

void AnimateProgressBar::stopAnimation()
{
    if (!m_animating)
        return;
    // Cleared so that a later startAnimation() lays the bars out again and runs; m_mode is left as
    // it is.
    m_animating = false;
    m_primary->removeAllAnimations();
    m_secondary->removeAllAnimations();
    m_primary->setOpacity(0.0);
    m_secondary->setOpacity(0.0);
}
