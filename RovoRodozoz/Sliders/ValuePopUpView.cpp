/*
 * Draws a value bubble from three layers: an outline that shows the fill, the text above it, and a
 * layer without an outline that only works out gradient colours. A frozen animation on that last
 * layer is moved to the value's offset, and the colour read from it is copied to the outline.
 * Placing the bubble sets the arrow, the anchor at its tip and the text together, so that show and
 * hide scale about the tip. Moves are animated only inside the timed block, which gives a shorter
 * time to a move that comes while an earlier one is running.
 */
#include "RovoRodozoz/Sliders/ValuePopUpView.h"

#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"

#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/TimingCurve.h"

#include <QFontMetricsF>

#include <cmath>

namespace RovoRodozoz {

using Platform::AppKit::Animator;
using Platform::AppKit::BasicAnimation;
using Platform::AppKit::KeyframeAnimation;
using Platform::AppKit::ShapeLayer;
using Platform::AppKit::TextLayer;

namespace {
QTransform halfScale() { return QTransform::fromScale(0.5, 0.5); }
} // namespace

ValuePopUpView::ValuePopUpView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setWantsLayer(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pathLayer = ShapeLayer::make();
    m_pathLayer->setFillColor(QColor());
    m_pathLayer->setFrame(bounds());
    layer()->addSublayer(m_pathLayer);
    // Bottom centre, as y runs down; the three-argument setFrame later moves it to the arrow's
    // tip.
    layer()->setAnchorPoint(QPointF(0.5, 1.0));
    layer()->setFrame(bounds());
    m_textLayer = TextLayer::make();
    m_textLayer->setAlignmentMode(TextLayer::Alignment::Center);
    m_textLayer->setAnchorPoint(QPointF(0, 0));
    m_textLayer->setContentsScale(Platform::AppKit::backingScaleFactor());
    m_colorAnimLayer = ShapeLayer::make();
    m_colorAnimLayer->setFillColor(QColor());
    layer()->addSublayer(m_colorAnimLayer);
    layer()->addSublayer(m_textLayer);
}

ValuePopUpView::~ValuePopUpView() = default;

void ValuePopUpView::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    // Placing the bubble rebuilds the outline only for a new size or arrow offset, so a new radius
    // has to do it here.
    rebuildPath(frame(), m_arrowCenterOffset);
}

QColor ValuePopUpView::color() const
{
    return m_pathLayer->presentationValue(QStringLiteral("fillColor")).value<QColor>();
}

void ValuePopUpView::setColor(const QColor& color)
{
    m_pathLayer->setFillColor(color);
    // Without its animation the colour layer no longer counts as tracking, so later offsets leave
    // this colour alone.
    m_colorAnimLayer->removeAnimationForKey(QStringLiteral("fillColor"));
    update();
}

bool ValuePopUpView::isTrackingColors() const
{
    return m_colorAnimLayer->animationForKey(QStringLiteral("fillColor")) != nullptr;
}

QColor ValuePopUpView::opaqueColor() const
{
    QColor c = isTrackingColors() ? m_colorAnimLayer->presentationValue(QStringLiteral("fillColor")).value<QColor>()
                                  : m_pathLayer->fillColor();
    if (!c.isValid())
        return QColor();
    c.setAlphaF(1.0);
    return c;
}

void ValuePopUpView::setTextColor(const QColor& color) { m_textLayer->setForegroundColor(color); }

void ValuePopUpView::setFont(const QFont& font)
{
    m_font = font;
    m_textLayer->setFont(font);
    // A font sized in pixels reports a point size of -1 in Qt, so its pixel size is used instead.
    m_textLayer->setFontSize(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize());
}

void ValuePopUpView::setText(const QString& text)
{
    m_text = text;
    m_textLayer->setString(text);
    update();
}

QSizeF ValuePopUpView::textSize() const
{
    const QFontMetricsF metrics(Platform::AppKit::drawingFont(m_font));
    return QSizeF(metrics.horizontalAdvance(m_text), metrics.ascent() + metrics.descent());
}

QSizeF ValuePopUpView::popUpSizeForString(const QString& text)
{
    // Measuring goes through the stored text and leaves it changed, while the text layer keeps its
    // string. A call to setText or the three-argument setFrame has to follow to bring the two
    // together.
    m_text = text;
    const QSizeF size = textSize();
    // A text of 40 by 20 gives 46 by 35: 40 x 1.15, and 20 x 1.1 plus the arrow's 13. Narrowing to
    // float first drops tiny binary errors that ceil would turn into one more unit.
    return QSizeF(double(std::ceil(float(size.width() * m_widthPaddingFactor))),
        double(std::ceil(float(size.height() * m_heightPaddingFactor + m_arrowLength))));
}

QPainterPath ValuePopUpView::pathForRect(const QRectF& rect, double arrowOffset) const
{
    if (rect == QRectF())
        return QPainterPath();
    const double w = rect.width(), h = rect.height();
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h - m_arrowLength), m_cornerRadius, m_cornerRadius);
    // y runs down: the body on top, the arrow's tip at the bottom; its base runs through
    // the body's middle and never leaves the body's width.
    const double tipX = w / 2 + arrowOffset;
    // For 46 by 35 with an arrow of 13 the body is 22 high, so b and d are 11: at offset 0 the
    // base runs from 12 to 34 and the tip is at (23, 35). At offset 15 the base's right end stops
    // at 46 instead of 49.
    const double b = (h - m_arrowLength) / 2;
    const double d = b * std::tan(M_PI / 4);
    QPainterPath arrow;
    arrow.moveTo(std::max(0.0, tipX - d), b);
    arrow.lineTo(tipX, h);
    arrow.lineTo(std::min(tipX + d, w), b);
    arrow.closeSubpath();
    // One outline: where the arrow's base overlaps the body it must not cut a hole.
    return path.united(arrow);
}

void ValuePopUpView::rebuildPath(const QRectF& rect, double offset)
{
    ++m_pathBuilds;
    m_pathLayer->setPath(pathForRect(rect, offset));
    update();
}

void ValuePopUpView::setFrame(const QRectF& frame, double arrowOffset, const QString& text)
{
    // Compared before the frame changes below; a move alone keeps the outline.
    if (arrowOffset != m_arrowCenterOffset || frame.size() != this->frame().size())
        rebuildPath(frame, arrowOffset);
    m_arrowCenterOffset = arrowOffset;
    // Shows and hides grow out of and shrink into the arrow's tip.
    const QPointF anchor(frame.width() > 0 ? arrowOffset / frame.width() + 0.5 : 0.5, 1.0);
    // Width 46 and offset 10 give an anchor of about 0.717, which is x = 33, just where
    // pathForRect puts the tip.
    layer()->setAnchorPoint(anchor);
    if (m_shouldAnimate) {
        // Lets animateBlock tell whether this move is still running when the next one comes.
        m_moveStart = Animator::shared().now();
        m_moveDuration = m_animDuration;
        Platform::AppKit::AnimationContext::animateFrame(this, frame);
    } else {
        View::setFrame(frame);
    }
    layer()->setBounds(QRectF(QPointF(0, 0), frame.size()));
    // The position has to follow the anchor, or the layer would shift inside the view; this keeps
    // its top left corner at (0, 0).
    layer()->setPosition(QPointF(frame.width() * anchor.x(), frame.height()));
    m_pathLayer->setFrame(QRectF(QPointF(0, 0), frame.size()));
    setText(text);
    performLayout();
}

void ValuePopUpView::performLayout()
{
    const QRectF b = bounds();
    const double t = textSize().height();
    // Centres the line in the body alone: height 35, arrow 13 and text 20 give a top of 1. The
    // frame is then widened to whole units.
    m_textLayer->setFrame(QRectF(b.x(), (b.height() - m_arrowLength - t) / 2, b.width(), t).toAlignedRect());
    m_pathLayer->setFrame(b);
}

void ValuePopUpView::setAnimatedColors(const QList<QColor>& colors, const QList<double>& keyTimes)
{
    QVariantList values;
    for (const QColor& c : colors)
        values.append(c);
    auto animation = KeyframeAnimation::animationWithKeyPath(QStringLiteral("fillColor"));
    animation->setValues(values);
    animation->setKeyTimes(keyTimes);
    // Keeps the end colours at offsets 0 and 1, and the animation must stay installed for
    // isTrackingColors to remain true.
    animation->setFillMode(Platform::AppKit::FillMode::Both);
    animation->setRemovedOnCompletion(false);
    // One second long, so an offset from 0 to 1 is directly a time in the animation.
    animation->setDuration(1);
    // A standing clock: the animation's time is the layer's time offset, that is the place
    // along the gradient.
    m_colorAnimLayer->setSpeed(0);
    m_colorAnimLayer->setTimeOffset(0);
    m_colorAnimLayer->addAnimation(*animation, QStringLiteral("fillColor"));
    m_colorAnimLayer->setTimeOffset(m_delegate ? m_delegate->currentValueOffset() : 0);
    m_pathLayer->setFillColor(m_colorAnimLayer->presentationValue(QStringLiteral("fillColor")).value<QColor>());
    update();
    if (m_delegate)
        m_delegate->colorDidUpdate(opaqueColor());
}

void ValuePopUpView::setAnimationOffset(double offset, const std::function<void(const QColor&)>& returnColor)
{
    if (!isTrackingColors())
        return;
    m_colorAnimLayer->setTimeOffset(offset);
    m_pathLayer->setFillColor(m_colorAnimLayer->presentationValue(QStringLiteral("fillColor")).value<QColor>());
    update();
    if (returnColor)
        returnColor(opaqueColor());
}

void ValuePopUpView::showAnimated(bool animated)
{
    if (!animated) {
        layer()->setOpacity(1);
        update();
        return;
    }
    performLayout();
    // A show that comes while the scale is still moving goes on from the scale on screen, so the
    // bubble does not jump to half size.
    const bool moving = layer()->animationForKey(QStringLiteral("transform")) != nullptr;
    const QVariant from = moving ? layer()->presentationValue(QStringLiteral("transform")) : QVariant(halfScale());
    AnimationAdditions::animateKey(*layer(), QStringLiteral("transform"), from, QTransform(), [](BasicAnimation& a) {
        a.setDuration(0.4);
        // The control point at 2.5 carries the curve past 1: in the middle of its parameter it
        // stands at 1.25, which is a scale of 1.125 when starting from a half. The bubble swells a
        // little before it settles.
        Platform::AppKit::setTimingCurve(a, QPointF(0.8, 2.5), QPointF(0.35, 0.5));
    });
    AnimationAdditions::animateKey(*layer(), QStringLiteral("opacity"), QVariant(), 1.0, [](BasicAnimation& a) {
        a.setDuration(0.1);
        a.setTimingFunction(Platform::AppKit::TimingFunction::Default);
    });
    update();
}

void ValuePopUpView::hideAnimated(bool animated, const std::function<void()>& completion)
{
    // The completion runs first; then the half scale is undone, so that an unanimated show, which
    // sets only the opacity, appears at full size.
    auto finish = [this, completion] {
        if (completion)
            completion();
        layer()->setTransform(QTransform());
        update();
    };
    if (!animated) {
        layer()->setOpacity(0);
        finish();
        return;
    }
    AnimationAdditions::animateKey(
        *layer(), QStringLiteral("transform"), QVariant(), halfScale(), [](BasicAnimation& a) {
            a.setDuration(0.55);
            // The curve dips below 0 early and rises above 1 late, so the bubble swells before it
            // shrinks and goes under half size before it settles there.
            Platform::AppKit::setTimingCurve(a, QPointF(0.1, -2.0), QPointF(0.3, 3.0));
        });
    // The fade lasts as long as the delay below. If it were longer, the bubble would spring back
    // to full size while still visible.
    AnimationAdditions::animateKey(
        *layer(), QStringLiteral("opacity"), QVariant(), 0.0, [](BasicAnimation& a) { a.setDuration(0.75); });
    update();
    // The transaction's completion: once its longest animation is done.
    Animator::shared().after(0.75, this, finish);
}

void ValuePopUpView::animateBlock(const std::function<void(double duration)>& block)
{
    m_shouldAnimate = true;
    m_animDuration = 0.5;
    const double now = Animator::shared().now();
    if (m_moveDuration > 0 && now < m_moveStart + m_moveDuration) {
        const double elapsed = std::min(now - m_moveStart, m_moveDuration);
        // A move of 0.5 begun 0.2 ago gives 0.2 x 0.5 / 0.5 = 0.2, so quick repeats keep up with
        // the value. The test above also keeps a zero duration out of the division.
        m_animDuration = elapsed * 0.5 / m_moveDuration;
    }
    // The block is held by reference and the flag is cleared right after, so this relies on the
    // group running the block before it returns.
    Platform::AppKit::AnimationContext::runAnimationGroup([this, &block](Platform::AppKit::AnimationContext& context) {
        context.setDuration(m_animDuration);
        context.setTimingFunction(Platform::AppKit::TimingFunction::EaseInEaseOut);
        block(m_animDuration);
    });
    m_shouldAnimate = false;
}

} // namespace RovoRodozoz
