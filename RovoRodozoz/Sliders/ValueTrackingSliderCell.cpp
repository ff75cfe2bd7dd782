/*
 * Draws a slider whose knob and bar may come from images, and falls back to the base cell's
 * drawing where images are absent. drawKnob records the rectangle it painted in m_currentKnobRect,
 * and the bar's two rectangles meet at that rectangle's centre, so the bar follows the knob last
 * painted. Setters may replace the images at any time, so the draw methods test them anew on every
 * call.
 */
#include "RovoRodozoz/Sliders/ValueTrackingSliderCell.h"

#include "RovoRodozoz/Sliders/ValueTrackingSlider.h"

namespace RovoRodozoz {

std::unique_ptr<ValueTrackingSliderCell> ValueTrackingSliderCell::initWithKnobImage(const QImage& knob)
{
    if (knob.isNull())
        return nullptr;
    auto cell = std::make_unique<ValueTrackingSliderCell>();
    cell->m_knobImage = knob;
    return cell;
}

std::unique_ptr<ValueTrackingSliderCell> ValueTrackingSliderCell::initWithKnobImage(
    const QImage& knob, const QImage& minValueImage, const QImage& maxValueImage)
{
    auto cell = std::make_unique<ValueTrackingSliderCell>();
    // Tested after the cell is made, so a caller gets a usable cell in either case, unlike the
    // one-image form, whose result must be checked for null.
    if (knob.isNull() || minValueImage.isNull() || maxValueImage.isNull())
        return cell;
    cell->m_knobImage = knob;
    cell->m_minValueImage = minValueImage;
    cell->m_maxValueImage = maxValueImage;
    return cell;
}

QColor ValueTrackingSliderCell::passedBarColor() const
{
    // The cast gives null for no view or another slider class, and an invalid tint counts as
    // unset; both end in the base colour.
    const auto* slider = qobject_cast<const ValueTrackingSlider*>(controlView());
    return slider && slider->minimumTrackTintColor().isValid() ? slider->minimumTrackTintColor()
                                                               : SliderCell::passedBarColor();
}

void ValueTrackingSliderCell::drawKnob(QPainter& painter, const QRectF& knobRect)
{
    // An empty range has no place for a knob: the bar alone is drawn.
    if (const auto* slider = controlView(); slider && slider->maxValue() == slider->minValue())
        return;
    if (m_knobImage.isNull()) {
        SliderCell::drawKnob(painter, knobRect);
        return;
    }
    const QSizeF size = m_knobImage.size();
    // Centres the image on the knob's place at its own size: a knob 20 wide and an image 30 wide
    // give (20 - 30) / 2 = -5, so each side moves out by 5.
    m_currentKnobRect
        = knobRect.adjusted((knobRect.width() - size.width()) / 2, (knobRect.height() - size.height()) / 2,
            -(knobRect.width() - size.width()) / 2, -(knobRect.height() - size.height()) / 2);
    painter.drawImage(m_currentKnobRect, m_knobImage);
}

void ValueTrackingSliderCell::drawBarInside(QPainter& painter, const QRectF& rect, bool flipped)
{
    // A cell with the knob image alone keeps the standard bar under it.
    if (m_knobImage.isNull() || m_minValueImage.isNull() || m_maxValueImage.isNull()) {
        SliderCell::drawBarInside(painter, rect, flipped);
        return;
    }
    painter.drawImage(beforeKnobRect(rect), m_minValueImage);
    painter.drawImage(afterKnobRect(rect), m_maxValueImage);
}

QRectF ValueTrackingSliderCell::beforeKnobRect(const QRectF& r) const
{
    const QPointF k = m_currentKnobRect.center();
    const QSizeF i = m_minValueImage.size();
    if (isVertical())
        return QRectF(r.center().x() - i.width() / 2, r.y(), i.width(), k.y() - r.y());
    // The image is stretched along the bar and keeps its own thickness across it: a bar from x 10
    // and a knob centre at 90 give a width of 80.
    return QRectF(r.x(), r.center().y() - i.height() / 2, k.x() - r.x(), i.height());
}

QRectF ValueTrackingSliderCell::afterKnobRect(const QRectF& r) const
{
    const QPointF k = m_currentKnobRect.center();
    const QSizeF i = m_maxValueImage.size();
    if (isVertical())
        return QRectF(r.x() + (r.width() - i.width()) / 2, k.y(), i.width(), r.height() - k.y());
    return QRectF(k.x(), r.y() + (r.height() - i.height()) / 2, r.width() - k.x(), i.height());
}

bool ValueTrackingSliderCell::startTrackingAt(const QPointF& point, Platform::AppKit::Slider* controlView)
{
    const bool answer = SliderCell::startTrackingAt(point, controlView);
    if (controlView)
        controlView->update();
    return answer;
}

QRectF ValueTrackingSliderCell::thumbRectForBounds(const QRectF& bounds, double value) const
{
    return knobRectForValue(bounds, value);
}

} // namespace RovoRodozoz
