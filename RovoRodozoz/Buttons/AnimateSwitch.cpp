/*
 * Draws a two-state switch from two layered views, a track and a knob, and slides between the
 * states. The appearance setters store a value and refresh the layers where it shows, while a
 * change of state goes through animate(), which moves border and knob and sends the action at the
 * end. layoutSwitch() sets the same end state without the slide, so the two must agree on their
 * values.
 */
#include "RovoRodozoz/Buttons/AnimateSwitch.h"

#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/AnimationContext.h"

namespace RovoRodozoz {

using Platform::AppKit::AnimationContext;
using Platform::AppKit::View;

namespace {
constexpr double slideDuration = 0.3;
} // namespace

AnimateSwitch::AnimateSwitch(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
    , m_height(frame.height())
    , m_orgOrigin(frame.topLeft())
{
    setUpViews();
}

AnimateSwitch* AnimateSwitch::initWithHeight(double height, QWidget* parent)
{
    // Height 24 gives a width of 38.4.
    return new AnimateSwitch(QRectF(0, 0, 1.6 * height, height), parent);
}

AnimateSwitch* AnimateSwitch::initWithCoder(const QVariantMap& coder, QWidget* parent)
{
    auto* made = new AnimateSwitch(coder.value(QStringLiteral("frame")).toRectF(), parent);
    // Only the height of the stored frame is replaced; its origin and width stay.
    made->setHeight(24);
    return made;
}

void AnimateSwitch::setUpViews()
{
    // Both views must exist before the setters below run, since those write to their layers; the
    // empty frames are filled in by layoutSwitch().
    m_backView = new View(QRectF());
    m_backView->setWantsLayer(true);
    m_circle = new View(QRectF());
    m_circle->setWantsLayer(true);
    Platform::AppKit::Layer* knob = m_circle->layer();
    knob->setShadowColor(Qt::black);
    knob->setShadowOpacity(0.4);
    knob->setShadowOffset(QSizeF(0, -0.2));
    knob->setShadowRadius(2);
    knob->setBackgroundColor(Qt::white);
    knob->setBorderWidth(2);
    knob->setBorderColor(Qt::white);

    m_radius = -1;
    setHasToggleBorder(true);
    setOutlineWidth(1);
    setToggleBorderWidth(2);
    setOutlineColor(Qt::lightGray);
    setFillColor(CommonColors::shared().buttonNormalBackgroundColor());
    setToggleColor(Qt::white);
    setBackColor(Qt::white);

    // The track, then the knob over it.
    addSubview(m_backView);
    addSubview(m_circle);
    layoutSwitch(false);
}

// With height 24, outline 1 and m_radius at -1 (none set), the track gets 12 and the knob 11, so
// the curves stay concentric. A set radius of 8 gives 8 and 7.
double AnimateSwitch::backRadius() const { return m_radius > -1 ? m_radius : m_height / 2; }

double AnimateSwitch::circleRadius() const
{
    return m_radius > -1 ? m_radius - m_outlineWidth : (m_height - 2 * m_outlineWidth) / 2;
}

// With no radius set this returns the knob's 11, not the track's 12, for height 24 and outline 1.
double AnimateSwitch::radius() const { return m_radius > -1 ? m_radius : (m_height - 2 * m_outlineWidth) / 2; }

void AnimateSwitch::setHeight(double height)
{
    m_height = height;
    setFrame(QRectF(m_orgOrigin, QSizeF(width(), height)));
    layoutSwitch(true);
}

void AnimateSwitch::setIsOn(bool on)
{
    // Setting the same state again neither slides nor sends the action; a real change does both,
    // just like a click.
    if (on == m_isOn)
        return;
    m_isOn = on;
    animate();
}

void AnimateSwitch::setHasToggleBorder(bool on)
{
    if (on == m_hasToggleBorder)
        return;
    m_hasToggleBorder = on;
    m_circle->layer()->setBorderWidth(on ? m_toggleBorderWidth : 0);
    m_circle->update();
}

void AnimateSwitch::setOutlineWidth(double width)
{
    if (width == m_outlineWidth)
        return;
    m_outlineWidth = width;
    m_backView->layer()->setBorderWidth(width);
    // In the on state this puts back the half-height border that the line above replaced.
    layoutSwitch(true);
}

void AnimateSwitch::setToggleBorderWidth(double width)
{
    if (width == m_toggleBorderWidth)
        return;
    m_toggleBorderWidth = width;
    m_circle->layer()->setBorderWidth(m_hasToggleBorder ? width : 0);
    m_circle->update();
}

void AnimateSwitch::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    layoutSwitch(false);
}

void AnimateSwitch::setOutlineColor(const QColor& color)
{
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    m_backView->layer()->setBorderColor(color);
    m_backView->update();
}

void AnimateSwitch::setFillColor(const QColor& color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    // The fill shows only as the on-state border; while off, the colour waits for the next slide
    // or layout.
    if (m_isOn) {
        m_backView->layer()->setBorderColor(color);
        m_backView->update();
    }
}

void AnimateSwitch::setToggleColor(const QColor& color)
{
    if (color == m_toggleColor)
        return;
    m_toggleColor = color;
    ExtendTool::setBgColor(m_circle, color);
    m_circle->update();
}

void AnimateSwitch::setBackColor(const QColor& color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    ExtendTool::setBgColor(m_backView, color);
    m_backView->update();
}

void AnimateSwitch::placeViews(double left)
{
    // The track spans the switch from its top; the knob's middle is the track's middle.
    m_backView->setFrame(QRectF(0, 0, width(), m_height));
    const double size = toggleSize();
    m_circle->setFrame(QRectF(left, m_height * 0.5 - size / 2, size, size));
}

void AnimateSwitch::layoutSwitch(bool)
{
    placeViews(knobLeft());
    Platform::AppKit::Layer* track = m_backView->layer();
    track->setCornerRadius(backRadius());
    // On is drawn by the border alone: at height 24 it is 12 thick, so top and bottom meet and
    // cover the back colour.
    track->setBorderWidth(m_isOn ? m_height / 2 : m_outlineWidth);
    track->setBorderColor(m_isOn ? m_fillColor : m_outlineColor);
    m_circle->layer()->setCornerRadius(circleRadius());
    m_backView->update();
    m_circle->update();
}

// Reads m_isOn, so the caller must set the new state first.
void AnimateSwitch::animate()
{
    m_acceptsTouchEvents = false;
    Platform::AppKit::Layer* track = m_backView->layer();
    auto slide = [](Platform::AppKit::BasicAnimation& a) { a.setDuration(slideDuration); };
    AnimationAdditions::animateKey(
        *track, QStringLiteral("borderWidth"), QVariant(), m_isOn ? m_height / 2 : m_outlineWidth, slide);
    AnimationAdditions::animateKey(
        *track, QStringLiteral("borderColor"), QVariant(), m_isOn ? m_fillColor : m_outlineColor, slide);
    m_backView->update();
    const double size = toggleSize();
    // Same formula as in placeViews(), or the knob would jump at the next layout.
    const QRectF knob(knobLeft(), m_height * 0.5 - size / 2, size, size);
    AnimationContext::runAnimationGroup(
        [this, knob](AnimationContext& context) {
            context.setDuration(slideDuration);
            AnimationContext::animateFrame(m_circle, knob);
        },
        [self = QPointer<AnimateSwitch>(this)] {
            // The switch may be destroyed before the slide ends, and then no action is sent.
            if (!self)
                return;
            self->m_acceptsTouchEvents = true;
            self->sendAction();
        });
}

void AnimateSwitch::mouseUp(QMouseEvent*)
{
    m_isOn = !m_isOn;
    animate();
}

} // namespace RovoRodozoz
