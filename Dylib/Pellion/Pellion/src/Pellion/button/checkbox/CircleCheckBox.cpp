/*
 * Shows an on/off state with stacked shape layers and animates the change between them. setOn
 * stores the state, lets drawEntireCheckBox prepare the layers and then adds the animations of the
 * current style. Turning on replaces the on box and the tick with new layers; turning off keeps
 * them and hides them through animations that hold their end value. The path manager remembers the
 * last size it was given, and the tick is built from that, so a box path has to be requested
 * before the tick.
 */
#include "Pellion/button/checkbox/CircleCheckBox.h"

#include <QMouseEvent>

using namespace Platform::AppKit;

CircleCheckBox::CircleCheckBox(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    m_animatorName = flat();
    m_on = false;
    m_onFillColor = QColor::fromRgbF(0, 122 / 255.0f, 1, 1);
    m_offFillColor = Qt::transparent;
    m_tintColor = Qt::lightGray;
    m_lineWidth = 1.0;
    m_animationDuration = 0.2;
    // This also gives the path manager its first size. A width of 20 makes a circle of radius 8
    // about (10, 10); a fractional width is cut to a whole number first.
    m_circleMap = m_pathManager.path_map(int(frame.width()));
    m_isCircle = false;
    m_animationManager = std::make_unique<AnimationManager>(m_animationDuration);
    setWantsLayer(true);
    // The drawing of the current state, made once here rather than on every paint, so
    // a repaint does not replay the animation.
    drawEntireCheckBox();
}

// The circle decides what counts as a hit even when the box is drawn square, so a press in a
// corner does nothing. In an unflipped box 20 high, an event at y 4 is tested at y 16.
void CircleCheckBox::mouseDown(QMouseEvent* event)
{
    // The circle is y-up; the event is y-down.
    const QPointF p
        = isFlipped() ? event->position() : QPointF(event->position().x(), bounds().height() - event->position().y());
    if (m_circleMap.contains(p))
        setOn(!m_on, true);
}

void CircleCheckBox::setOn(bool on, bool)
{
    m_on = on;
    // The layers must be ready before the animations are added, because addOnAnimation uses the on
    // box and the tick without checking that they exist.
    drawEntireCheckBox();
    if (on)
        addOnAnimation();
    else
        addOffAnimation();
    setNeedsDisplay();
}

// Takes the member itself by reference: the layer it held leaves the tree and the new one is
// stored in its place. This also discards the animations that the old layer was still holding,
// such as a fade that kept it at opacity 0. The new layer is added after its siblings, so the
// order of the draw calls is the stacking order.
std::shared_ptr<ShapeLayer> CircleCheckBox::freshLayer(std::shared_ptr<ShapeLayer>& old)
{
    if (old)
        old->removeFromSuperlayer();
    old = ShapeLayer::make();
    old->setFrame(bounds());
    old->setLineWidth(m_lineWidth);
    layer()->addSublayer(old);
    return old;
}

void CircleCheckBox::drawEntireCheckBox()
{
    // The off box looks the same in both states, so one that already has a path with some height
    // is reused.
    if (!m_offBoxLayer || m_offBoxLayer->path().boundingRect().height() == 0)
        drawOffBox();
    // When off, the on box and the tick are left alone here, since addOffAnimation still needs
    // them to fade out. When on, the box comes first so that the tick lies over it.
    if (m_on) {
        drawOnBox();
        drawCheckMark();
    }
}

void CircleCheckBox::drawOffBox()
{
    auto box = freshLayer(m_offBoxLayer);
    box->setPath(m_pathManager.pathForBox(int(frame().width()), m_isCircle));
    box->setFillColor(m_offFillColor);
    box->setStrokeColor(m_tintColor);
}

void CircleCheckBox::drawOnBox()
{
    auto box = freshLayer(m_onBoxLayer);
    box->setPath(m_pathManager.pathForBox(int(frame().width()), m_isCircle));
    // The stroke style leaves the inside empty, so that tracing the outline is what shows.
    box->setFillColor(m_animatorName == stroke() ? QColor(Qt::transparent) : m_onFillColor);
    box->setStrokeColor(m_onFillColor);
}

void CircleCheckBox::drawCheckMark()
{
    auto mark = freshLayer(m_checkMarkLayer);
    // Uses the size that drawOnBox has just passed to the path manager.
    mark->setPath(m_pathManager.pathForCheckMark());
    mark->setFillColor(Qt::transparent);
    // A white tick needs the filled box behind it; the stroke style has no fill and takes the on
    // colour instead.
    mark->setStrokeColor(m_animatorName == stroke() ? m_onFillColor : QColor(Qt::white));
    mark->setLineCap(ShapeLayer::LineCap::Round);
    mark->setLineJoin(ShapeLayer::LineJoin::Round);
}

void CircleCheckBox::addOnAnimation()
{
    const AnimationManager& m = *m_animationManager;
    if (m_animatorName == flat()) {
        // The tick bends up from a flat dash while box and tick fade in over a fifth of the time,
        // 0.04 s of the default 0.2 s, so most of the bending is visible.
        m_checkMarkLayer->addAnimation(
            *m.morphAnimationFromPath(m_pathManager.pathForFlatCheckMark(), m_pathManager.pathForCheckMark()),
            QStringLiteral("path"));
        auto fade = m.opacityAnimationReverse(false);
        fade->setDuration(m_animationDuration / 5);
        m_onBoxLayer->addAnimation(*fade, QStringLiteral("opacity"));
        m_checkMarkLayer->addAnimation(*fade, QStringLiteral("opacity"));
    } else if (m_animatorName == fill()) {
        // The box grows from 0 to 1.18 of its size at half time and settles at 1.
        m_onBoxLayer->addAnimation(*m.fillAnimationWithBounces(1, 0.18, false), QStringLiteral("transform"));
        m_checkMarkLayer->addAnimation(*m.opacityAnimationReverse(false), QStringLiteral("opacity"));
    } else if (m_animatorName == stroke()) {
        m_onBoxLayer->addAnimation(*m.strokeAnimationReverse(false), QStringLiteral("strokeEnd"));
        m_checkMarkLayer->addAnimation(*m.strokeAnimationReverse(false), QStringLiteral("strokeEnd"));
    } else if (m_animatorName == bounce()) {
        // Here the tick does the bouncing, up to 1.35, while the box just fades in over about 0.14
        // s at the default duration.
        m_checkMarkLayer->addAnimation(*m.fillAnimationWithBounces(1, 0.35, false), QStringLiteral("transform"));
        auto fade = m.opacityAnimationReverse(false);
        fade->setDuration(m_animationDuration / 1.4);
        m_onBoxLayer->addAnimation(*fade, QStringLiteral("opacity"));
    }
}

void CircleCheckBox::addOffAnimation()
{
    // Turned off before ever on: nothing to fade.
    if (!m_onBoxLayer || !m_checkMarkLayer)
        return;
    const AnimationManager& m = *m_animationManager;
    if (m_animatorName == flat()) {
        // The morph is removed when it ends and the tick's own path returns, but the fade below
        // holds the tick at opacity 0, so it does not reappear.
        m_checkMarkLayer->addAnimation(
            *m.morphAnimationFromPath(m_pathManager.pathForCheckMark(), m_pathManager.pathForFlatCheckMark()),
            QStringLiteral("path"));
        auto fade = m.opacityAnimationReverse(true);
        fade->setDuration(m_animationDuration);
        m_onBoxLayer->addAnimation(*fade, QStringLiteral("opacity"));
        m_checkMarkLayer->addAnimation(*fade, QStringLiteral("opacity"));
    } else if (m_animatorName == fill()) {
        // Runs from 1 through 1.18 down to 0.0001, and the box stays at that size afterwards.
        auto shrink = m.fillAnimationWithBounces(1, 0.18, true);
        shrink->setDuration(m_animationDuration);
        m_onBoxLayer->addAnimation(*shrink, QStringLiteral("transform"));
        m_checkMarkLayer->addAnimation(*m.opacityAnimationReverse(true), QStringLiteral("opacity"));
    } else if (m_animatorName == stroke()) {
        m_onBoxLayer->addAnimation(*m.strokeAnimationReverse(true), QStringLiteral("strokeEnd"));
        m_checkMarkLayer->addAnimation(*m.strokeAnimationReverse(true), QStringLiteral("strokeEnd"));
        auto fade = m.opacityAnimationReverse(true);
        // The fade outlasts the erasing of the stroke by 0.1 s at the default duration.
        fade->setDuration(m_animationDuration + 0.1);
        m_checkMarkLayer->addAnimation(*fade, QStringLiteral("opacity"));
    } else if (m_animatorName == bounce()) {
        auto shrink = m.fillAnimationWithBounces(1, 0.35, true);
        shrink->setDuration(m_animationDuration / 1.1);
        m_checkMarkLayer->addAnimation(*shrink, QStringLiteral("transform"));
        m_onBoxLayer->addAnimation(*m.opacityAnimationReverse(true), QStringLiteral("opacity"));
    }
}
