/*
 * Keeps a value within a range and turns it into places for a track, its filled part and a thumb.
 * Presses and drags go through calculateValueFromTouchPoint to m_rawValue, what the pointer asks
 * for, and then to setValue, directly or by way of the nearest step. setValue clamps, sends the
 * action and has updateIntensity work out the fill width and thumb centre that layoutTrack
 * applies. Both follow m_value, not m_rawValue. Changes of size or image enter through
 * performLayout, which runs the same last steps.
 */
#include "RovoRodozoz/Sliders/Slider.h"

#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Sliders/BubbleLabel.h"
#include "RovoRodozoz/Sliders/SliderIcon.h"
#include "RovoRodozoz/Sliders/SliderThumbView.h"
#include "RovoRodozoz/Sliders/SliderTickMarksView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"

#include <QMouseEvent>

#include <algorithm>

namespace RovoRodozoz {

using Platform::AppKit::ShapeLayer;
using Platform::AppKit::View;

namespace {
constexpr double trackPadding = 20;
constexpr double trackWidth = 2;
// The track's middle stands this far above the slider's bottom: the track keeps its
// padding below, and the thumb's node (centred 12 above the thumb's bottom) sits on it.
constexpr double trackCentreFromBottom = trackPadding + trackWidth / 2;
} // namespace

Slider::Slider(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    setupContent();
    layoutContent();
}

BubbleLabel* Slider::bubble() const { return m_thumbView->bubble(); }

void Slider::setupContent()
{
    // The views have to exist before the setters further down: colours reach the track, fill and
    // thumb through updateColors, and the range setters use the bubble and tick view too.
    m_placeHolder = new View(QRectF());
    m_trackView = new View(QRectF());
    m_trackView->setWantsLayer(true);
    m_thumbView = new SliderThumbView(this);
    m_thumbView->setEnableBubble(true);
    m_intensityView = new View(QRectF());
    m_intensityView->setWantsLayer(true);
    m_tickMarksView = new SliderTickMarksView;
    m_leftIcon = new SliderIcon;
    m_rightIcon = new SliderIcon;

    m_trackOverlayLayer = ShapeLayer::make();
    m_trackOverlayLayer->setPath(createTrackLayerPath());
    m_trackView->layer()->setMask(m_trackOverlayLayer);

    // The thumb is the track's sibling, not its child, so the track's mask does not cut it; the
    // fill and the dots are children and share the track's origin.
    m_placeHolder->addSubview(m_trackView);
    m_placeHolder->addSubview(m_leftIcon);
    m_placeHolder->addSubview(m_rightIcon);
    m_trackView->addSubview(m_intensityView);
    m_trackView->addSubview(m_tickMarksView);
    m_placeHolder->addSubview(m_thumbView);
    addSubview(m_placeHolder);

    const QColor primary = CommonColors::shared().colorPrimary500();
    setTrackOffColor(ExtendTool::colorWithRGBA(QStringLiteral("#00000022")));
    setTrackOnColor(primary);
    setThumbOnColor(primary);
    setThumbOffColor(ExtendTool::colorWithRGBA(QStringLiteral("#00000022")));
    setDisabledColor(ExtendTool::colorWithRGBA(QStringLiteral("#00000021")));

    setMinimumValue(0);
    setMaximumValue(10);
    m_value = 0;
    setPrecision(0);
    bubble()->setValue(m_value);
    m_thumbView->changeThumbShape(false, m_rawValue);
}

void Slider::layoutContent()
{
    m_leftIcon->setHidden(!m_leftIcon->hasContent());
    m_rightIcon->setHidden(!m_rightIcon->hasContent());
    performLayout();
}

void Slider::performLayout()
{
    if (!m_placeHolder)
        return;
    const QRectF b = bounds();
    m_placeHolder->setFrame(b);
    // A slider 240 by 60 without images has its track's middle at y 39 and the track at x 20, y
    // 38, 200 wide. A left image 16 wide moves the start to 36 and leaves 184.
    const double centreY = b.height() - trackCentreFromBottom;
    double left = trackPadding, right = trackPadding;
    if (m_leftIcon->hasContent()) {
        const QSizeF s = m_leftIcon->intrinsicContentSize();
        m_leftIcon->setFrame(QRectF(0, centreY - s.height() / 2, s.width(), s.height()));
        left += s.width();
    }
    if (m_rightIcon->hasContent()) {
        const QSizeF s = m_rightIcon->intrinsicContentSize();
        m_rightIcon->setFrame(QRectF(b.width() - s.width(), centreY - s.height() / 2, s.width(), s.height()));
        right += s.width();
    }
    const QRectF track(left, centreY - trackWidth / 2, std::max(0.0, b.width() - left - right), trackWidth);
    // A moved or resized track needs a new fill width and new masks. updateIntensity calls
    // layoutTrack, so this branch can return without placing the thumb again.
    if (track != m_trackView->frame()) {
        m_trackView->setFrame(track);
        m_tickMarksView->setFrame(QRectF(QPointF(0, 0), track.size()));
        // What the track's frame change sets off.
        updateIntensity(false);
        updateTrackOverlayLayer();
        return;
    }
    layoutTrack();
}

void Slider::layoutTrack()
{
    const QRectF track = m_trackView->frame();
    m_intensityView->setFrame(QRectF(0, 0, m_intensityWidth, track.height()));
    const QSizeF thumb = m_thumbView->fittingSize();
    const double centreY = track.center().y();
    // The bottom goes 12 below the track's middle, so the node stays on the track however high the
    // bubble makes the thumb.
    m_thumbView->setFrame(QRectF(
        track.x() + m_thumbCenterX - thumb.width() / 2, centreY + 12 - thumb.height(), thumb.width(), thumb.height()));
}

void Slider::setValue(double v)
{
    if (v == m_value)
        return;
    m_value = v < m_minimumValue ? m_minimumValue : std::min(m_maximumValue, v);
    // The action goes out as soon as m_value is set: a handler that reads value() gets the new
    // one, while the fill, thumb and bubble have yet to follow.
    sendAction();
    setRawValue(m_value);
    updateIntensity(true);
    // The whole part of the value picks the text: 2.7 shows the third entry. Values beyond the
    // list fall back to the number.
    const qint64 index = qint64(v);
    if (index >= 0 && index < m_bubbleDatasource.size())
        bubble()->setTextValue(m_bubbleDatasource.at(index));
    else
        bubble()->setValue(v);
    m_thumbView->changeThumbShape(true, m_rawValue);
}

void Slider::setRawValue(double value)
{
    // The thumb does not move as long as m_value is unchanged; with steps, that keeps it on a step
    // while the pointer moves between two.
    m_rawValue = value;
    updateIntensity(true);
}

void Slider::updateIntensity(bool)
{
    const double range = m_maximumValue - m_minimumValue;
    // The minimum is a case of its own so that an empty range (minimum equal to maximum) does not
    // give 0 / 0. From 0 to 10 on a track 200 wide, 4 gives a fill of 80.
    const double f = m_value == m_minimumValue ? 0 : (m_value - m_minimumValue) / range;
    m_intensityWidth = f * m_trackView->frame().width();
    m_thumbCenterX = m_intensityWidth;
    layoutTrack();
    // Only the disabled mask has a gap at the thumb, so only then must it move along.
    if (!m_enabled)
        updateTrackOverlayLayer();
}

bool Slider::calculateValueFromTouchPoint(const QPointF& point)
{
    // The value uses the ratio held to 0..1, the answer the bare one. On a track 200 wide, x 210
    // still sets the maximum, but returns false because 1.05 is past 1.03.
    const double r = point.x() / m_trackView->frame().width();
    setRawValue(m_minimumValue + (m_maximumValue - m_minimumValue) * std::clamp(r, 0.0, 1.0));
    if (m_step <= 0)
        setValue(m_rawValue);
    else
        snapsThumbToTicks();
    return r >= -0.02 && r <= 1.03;
}

void Slider::snapsThumbToTicks()
{
    const double t = m_tickMarksView->theNearestTickValueFromValue(m_rawValue);
    setRawValue(t);
    // No setValue, and so no action, while the pointer stays nearest to the same step.
    if (t != m_value)
        setValue(t);
}

void Slider::setMinimumValue(double m)
{
    m_minimumValue = m;
    // A minimum above the maximum swaps the two: 12 against a maximum of 10 gives the range 10 to
    // 12.
    if (m > m_maximumValue) {
        m_minimumValue = m_maximumValue;
        m_maximumValue = m;
        bubble()->setMaxValue(m_maximumValue);
    }
    if (m_minimumValue > m_value) {
        setValue(m_minimumValue);
    } else {
        updateIntensity(true);
        // The thumb is a ring only at the minimum, so a new minimum can change its shape with the
        // value unmoved: at value 0, going from 0 to -5 turns the ring into a disc.
        m_thumbView->changeThumbShape(true, m_rawValue);
    }
    m_tickMarksView->setMinimumValue(m_minimumValue);
}

void Slider::setMaximumValue(double m)
{
    m_maximumValue = m;
    if (m < m_minimumValue) {
        // The old minimum comes back in single precision.
        m_maximumValue = double(float(m_minimumValue));
        m_minimumValue = m;
    }
    // Comes before the layout below, which reads the bubble's size: a longer maximum text can make
    // the thumb view wider.
    bubble()->setMaxValue(m_maximumValue);
    if (m_value > m_maximumValue)
        setValue(m_maximumValue);
    else
        updateIntensity(true);
    m_tickMarksView->setMaximumValue(m_maximumValue);
}

void Slider::setStep(double step)
{
    // The current value is not snapped here; the next touch or a call of snapsThumbToTicks does
    // that.
    m_step = step;
    m_tickMarksView->setStep(step);
}

#define RRZ_SLIDER_COLOR(Name, member)                                                                                 \
    void Slider::set##Name(const QColor& c)                                                                            \
    {                                                                                                                  \
        if (c == member)                                                                                               \
            return;                                                                                                    \
        member = c;                                                                                                    \
        updateColors();                                                                                                \
    }
RRZ_SLIDER_COLOR(TrackOffColor, m_trackOffColor)
RRZ_SLIDER_COLOR(TrackOnColor, m_trackOnColor)
RRZ_SLIDER_COLOR(ThumbOffColor, m_thumbOffColor)
RRZ_SLIDER_COLOR(ThumbOnColor, m_thumbOnColor)
RRZ_SLIDER_COLOR(DisabledColor, m_disabledColor)
#undef RRZ_SLIDER_COLOR

void Slider::setTickMarksColor(const QColor& c)
{
    if (c == m_tickMarksColor)
        return;
    m_tickMarksColor = c;
    m_tickMarksView->setTickColor(c);
}

void Slider::updateColors()
{
    m_trackView->layer()->setBackgroundColor(m_enabled ? m_trackOffColor : m_disabledColor);
    m_intensityView->layer()->setBackgroundColor(m_enabled ? m_trackOnColor : m_disabledColor);
    m_trackView->update();
    m_intensityView->update();
    m_thumbView->changeThumbShape(false, m_rawValue);
}

void Slider::setSliderEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Set first: the thumb's colours and the mask's gap both read it.
    m_enabled = enabled;
    if (enabled) {
        m_trackView->layer()->setBackgroundColor(m_trackOffColor);
        m_thumbView->enabled([this](bool finished) {
            if (finished)
                updateTrackOverlayLayer();
        });
    } else {
        m_trackView->layer()->setBackgroundColor(m_disabledColor);
        // The thumb goes first, because the mask takes the gap's size from its state.
        m_thumbView->disabled();
        updateTrackOverlayLayer();
    }
    m_trackView->update();
    m_thumbView->changeThumbShape(true, m_rawValue);
}

QImage Slider::leftImage() const { return m_leftIcon->image(); }

void Slider::setLeftImage(const QImage& image)
{
    m_leftIcon->setImage(image);
    layoutContent();
}

QImage Slider::rightImage() const { return m_rightIcon->image(); }

void Slider::setRightImage(const QImage& image)
{
    m_rightIcon->setImage(image);
    layoutContent();
}

void Slider::setEnabledValueLabel(bool on)
{
    m_enabledValueLabel = on;
    m_thumbView->setEnableBubble(on);
    // Switching the bubble changes the thumb's fitting size, so the thumb needs a new frame.
    layoutTrack();
}

void Slider::setPrecision(quint64 precision)
{
    m_precision = precision;
    bubble()->setPrecision(precision);
    layoutTrack();
}

void Slider::setBubbleDatasource(const QStringList& texts)
{
    if (texts == m_bubbleDatasource)
        return;
    m_bubbleDatasource = texts;
    const qint64 index = qint64(m_value);
    if (index >= 0 && index < texts.size())
        bubble()->setTextValue(texts.at(index));
}

QPainterPath Slider::createTrackLayerPath() const
{
    const QRectF track = m_trackView ? m_trackView->frame() : QRectF();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Under the odd-even rule, the part of this rect that the second one overlaps becomes a hole.
    path.addRect(QRectF(-5, 0, track.width() + 10, track.height()));
    if (!m_enabled && m_thumbView) {
        // Each gap is the node's radius in that state plus 2: 12, 6 and 8 for focused, disabled
        // and normal. With the thumb centred at 80, a disabled slider cuts 72 to 88 out of the
        // track.
        const double r = m_thumbView->state() == SliderThumbView::Focused ? 14
            : m_thumbView->state() == SliderThumbView::Disabled           ? 8
                                                                          : 10;
        path.addRect(QRectF(m_thumbCenterX - r, 0, 2 * r, track.height()));
    }
    return path;
}

void Slider::updateTrackOverlayLayer()
{
    if (!m_trackOverlayLayer)
        return;
    const QPainterPath path = createTrackLayerPath();
    m_trackOverlayLayer->setPath(path);
    // The filled part and the dots lie over the track: the gap cuts them too.
    for (View* part : { static_cast<View*>(m_intensityView), static_cast<View*>(m_tickMarksView) }) {
        // Masks are made on first use. The cast below holds only as long as nothing else gives
        // these two views a mask of another type.
        if (!part->layer()->mask())
            part->layer()->setMask(ShapeLayer::make());
        static_cast<ShapeLayer*>(part->layer()->mask().get())->setPath(path);
        part->update();
    }
    m_trackView->update();
}

bool Slider::pointInside(const QPointF& point) const { return m_placeHolder->frame().contains(point); }

QPointF Slider::toTrack(const QPointF& point) const
{
    // The track's frame is in the placeholder's numbers and the placeholder's in the slider's, so
    // both origins come off.
    return point - m_placeHolder->frame().topLeft() - m_trackView->frame().topLeft();
}

void Slider::mouseDown(QMouseEvent* event)
{
    if (!m_enabled || m_mouseIsHeldDrag)
        return;
    // The value changes even for a press outside the limits; such a press just starts no drag. The
    // thumb runs its completion before focused returns, so the flag is set by then.
    if (calculateValueFromTouchPoint(toTrack(event->position())))
        m_thumbView->focused([this](bool) { m_mouseIsHeldDrag = true; });
}

void Slider::mouseDragged(QMouseEvent* event)
{
    if (!m_enabled || !m_mouseIsHeldDrag)
        return;
    // Leaving the limits ends the drag: coming back does nothing until the next press.
    if (!calculateValueFromTouchPoint(toTrack(event->position())))
        endDrag();
}

void Slider::mouseUp(QMouseEvent*)
{
    if (m_enabled && m_mouseIsHeldDrag)
        endDrag();
}

void Slider::mouseExited(QEvent*)
{
    if (m_enabled && m_mouseIsHeldDrag)
        endDrag();
}

void Slider::endDrag()
{
    m_thumbView->lostFocused([this](bool) { m_mouseIsHeldDrag = false; });
}

} // namespace RovoRodozoz
