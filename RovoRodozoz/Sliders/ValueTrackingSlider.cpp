/*
 * Shows a slider's value in a bubble over its knob. A new value goes to the base slider first,
 * then the bubble's text, size and place are worked out again, and last its colour along the
 * gradient. The bubble asks the slider for the value's offset and hands its colour back for the
 * track tint. A press shows the bubble unless it is already kept on, and a release hides it; the
 * delegate is told before each and again once it is hidden. The number format supplies the text
 * when the data source gives none.
 */
#include "RovoRodozoz/Sliders/ValueTrackingSlider.h"

#include "Corvath/category/NSFontExtendTool.h"

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

QString SliderNumberFormat::stringFromNumber(double value) const
{
    const int digits = std::max(0, maximumFractionDigits);
    // With two digits 1.005 becomes 100.49999999999999 in binary; 0.5 and the allowance take it
    // past 101, so it prints as 1.01. Rounding the absolute value and restoring the sign gives
    // -1.01 for -1.005.
    const double scale = std::pow(10.0, digits);
    // Halves go away from zero; the small allowance keeps 0.125 a half despite binary.
    const double rounded = std::copysign(std::floor(std::abs(value) * scale + 0.5 + 1e-9) / scale, value);
    const QLocale locale;
    QString text = locale.toString(rounded, 'f', digits);
    const QString point = locale.decimalPoint();
    const qsizetype at = text.indexOf(point);
    // Without a fraction the zeros at the end belong to the whole number, as in 100, and must
    // stay.
    if (at < 0)
        return text;
    // With a least count of 0, 2.50 is cut to 2.5, and 3.00 loses both zeros and then its bare
    // point. With the default of 2 and 2 nothing is cut.
    qsizetype keep = text.size();
    while (keep - (at + point.size()) > std::max(0, minimumFractionDigits) && text.at(keep - 1) == QLatin1Char('0'))
        --keep;
    text.truncate(keep);
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

ValueTrackingSlider::ValueTrackingSlider(const QRectF& frame, QWidget* parent)
    : Slider(frame, parent)
{
    // The cell comes first, because setup ends by placing the bubble and that asks the cell for
    // the knob.
    setCell(std::make_unique<ValueTrackingSliderCell>());
    setup();
    followActivation();
}

ValueTrackingSlider* ValueTrackingSlider::initWithKnobImage(const QImage& knob, QWidget* parent)
{
    // Made before the slider, so a refused knob image returns with no slider created.
    auto cell = ValueTrackingSliderCell::initWithKnobImage(knob);
    if (!cell)
        return nullptr;
    auto* slider = new ValueTrackingSlider(QRectF(), parent);
    slider->setCell(std::move(cell));
    return slider;
}

ValueTrackingSlider* ValueTrackingSlider::initWithKnobImage(
    const QImage& knob, const QImage& minValueImage, const QImage& maxValueImage, QWidget* parent)
{
    auto* slider = new ValueTrackingSlider(QRectF(), parent);
    slider->setCell(ValueTrackingSliderCell::initWithKnobImage(knob, minValueImage, maxValueImage));
    return slider;
}

ValueTrackingSliderCell* ValueTrackingSlider::sliderCell() const
{
    return dynamic_cast<ValueTrackingSliderCell*>(cell());
}

void ValueTrackingSlider::setup()
{
    // Has to be on before the first colour is set below, which passes its tint on only while this
    // is true.
    m_autoAdjustTrackColor = true;
    m_valueRange = maxValue() - minValue();
    m_popUpViewAlwaysOn = false;
    m_numberFormatter = SliderNumberFormat();
    m_popUpView = new ValuePopUpView(QRectF());
    setPopUpViewColor(QColor::fromHsvF(0.6f, 0.6f, 0.5f, 0.8f));
    m_popUpView->layer()->setOpacity(0);
    m_popUpView->setDelegate(this);
    addSubview(m_popUpView);
    setTextColor(Qt::white);
    setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 22, true));
    // Comes last, since the bubble's size depends on the font set above.
    updatePopUpView();
}

void ValueTrackingSlider::takeTrackTint(const QColor& color)
{
    m_minimumTrackTintColor = color;
    update();
}

void ValueTrackingSlider::setMinimumTrackTintColor(const QColor& color)
{
    if (color == m_minimumTrackTintColor)
        return;
    // Setting the same colour again returns above and leaves the following on.
    m_autoAdjustTrackColor = false;
    takeTrackTint(color);
}

void ValueTrackingSlider::setAutoAdjustTrackColor(bool on)
{
    if (on == m_autoAdjustTrackColor)
        return;
    m_autoAdjustTrackColor = on;
    // Turning it on takes the bubble's colour at once; turning it off resets the tint to an
    // invalid colour.
    takeTrackTint(on ? m_popUpView->opaqueColor() : QColor());
}

void ValueTrackingSlider::setTextColor(const QColor& color)
{
    m_textColor = color;
    m_popUpView->setTextColor(color);
}

void ValueTrackingSlider::setFont(const QFont& font)
{
    m_font = font;
    m_popUpView->setFont(font);
}

QColor ValueTrackingSlider::popUpViewColor() const
{
    const QColor shown = m_popUpView->color();
    return shown.isValid() ? shown : m_popUpViewColor;
}

void ValueTrackingSlider::setPopUpViewColor(const QColor& color)
{
    m_popUpViewColor = color;
    // Emptied so that didBecomeActive does not bring the old gradient back over this colour.
    m_popUpViewAnimatedColors.clear();
    m_popUpView->setColor(color);
    if (m_autoAdjustTrackColor)
        takeTrackTint(m_popUpView->opaqueColor());
}

void ValueTrackingSlider::setPopUpViewAnimatedColors(const QList<QColor>& colors, const QList<double>& positions)
{
    m_popUpViewAnimatedColors = colors;
    m_keyTimes = keyTimesFromSliderPositions(positions);
    // Fewer than two colours make no gradient: a single one becomes the plain colour, and none
    // falls back to the stored one. Either way setPopUpViewColor empties the list kept above.
    if (colors.size() < 2)
        setPopUpViewColor(colors.isEmpty() ? m_popUpViewColor : colors.last());
    else
        m_popUpView->setAnimatedColors(colors, m_keyTimes);
}

QList<double> ValueTrackingSlider::keyTimesFromSliderPositions(const QList<double>& positions) const
{
    // No positions, or no range to place them in: even spacing.
    if (positions.isEmpty() || m_valueRange == 0)
        return {};
    // Only the positions are sorted, so the colours pair with them in rising order. In a range of
    // 10 to 30, positions 30, 10 and 15 become 0, 0.25 and 1. A later change of range does not
    // work the times out again.
    QList<double> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    QList<double> times;
    for (double p : sorted)
        times.append((double(float(p)) - minValue()) / m_valueRange);
    return times;
}

void ValueTrackingSlider::setMaxValue(double value)
{
    Slider::setMaxValue(value);
    // Read back from the base class rather than from the argument, so the range matches what was
    // stored.
    m_valueRange = maxValue() - minValue();
}

void ValueTrackingSlider::setMinValue(double value)
{
    Slider::setMinValue(value);
    m_valueRange = maxValue() - minValue();
}

void ValueTrackingSlider::setDoubleValue(double value)
{
    // The base stores the value first, because the bubble's text, place and colour offset all read
    // it back.
    Slider::setDoubleValue(value);
    updatePopUpView();
    // An empty range has no place along the gradient: the bubble keeps its colour.
    if (m_valueRange != 0)
        m_popUpView->setAnimationOffset(currentValueOffset(), [this](const QColor& c) { takeTrackTint(c); });
}

void ValueTrackingSlider::setDoubleValue(double value, bool animated)
{
    if (!animated) {
        setDoubleValue(value);
        return;
    }
    // Inside the block the bubble's setFrame animates, so a plain set is enough to make it glide.
    m_popUpView->animateBlock([this, value](double) { setDoubleValue(value); });
}

void ValueTrackingSlider::setMaxFractionDigitsDisplayed(unsigned count)
{
    // Both limits are equal, so zeros at the end stay: a count of 3 shows 1.5 as 1.500. The bubble
    // takes it up at its next update.
    m_numberFormatter.maximumFractionDigits = int(count);
    m_numberFormatter.minimumFractionDigits = int(count);
}

double ValueTrackingSlider::currentValueOffset() const
{
    return m_valueRange == 0 ? 0 : (doubleValue() - minValue()) / m_valueRange;
}

void ValueTrackingSlider::colorDidUpdate(const QColor& opaqueColor) { takeTrackTint(opaqueColor); }

void ValueTrackingSlider::showPopUpViewAnimated(bool animated)
{
    m_popUpViewAlwaysOn = true;
    showPopUp(animated);
}

void ValueTrackingSlider::hidePopUpViewAnimated(bool animated)
{
    m_popUpViewAlwaysOn = false;
    hidePopUp(animated);
}

void ValueTrackingSlider::showPopUp(bool animated)
{
    if (m_delegate)
        m_delegate->sliderWillDisplayPopUpView(this);
    m_popUpView->showAnimated(animated);
}

void ValueTrackingSlider::hidePopUp(bool animated)
{
    if (m_delegate)
        m_delegate->sliderWillHidePopUpView(this);
    // The delegate is looked up again when the hide ends, so one set or cleared meanwhile is
    // respected. Without animation this runs before hidePopUp returns.
    m_popUpView->hideAnimated(animated, [this] {
        if (m_delegate)
            m_delegate->sliderDidHidePopUpView(this);
    });
}

void ValueTrackingSlider::updatePopUpView()
{
    // Calls can come before setup has made the bubble.
    if (!m_popUpView)
        return;
    QString text;
    if (m_dataSource)
        text = m_dataSource->stringForValue(this, float(doubleValue()));
    QSizeF size;
    if (!text.isEmpty()) {
        size = m_popUpView->popUpSizeForString(text);
    } else {
        text = m_numberFormatter.stringFromNumber(doubleValue());
        // Sized for the wider end of the range rather than for this number, so the bubble keeps
        // its width while the value moves. Text from the data source is measured each time
        // instead.
        size = calculatePopUpViewSize();
    }
    const QRectF knob = thumbRect();
    QRectF popUp(knob.center().x() - size.width() / 2, knob.y() - size.height(), size.width(), size.height());
    // Kept inside the slider's width; the arrow still points at the knob's centre.
    const double shift = popUp.left() < 0 ? popUp.left() : std::max(popUp.right() - width(), 0.0);
    // With the knob's centre at 5 and a bubble 46 wide, the left edge is -18 and so is the shift:
    // the bubble moves to 0 and the tip stands at 23 - 18 = 5.
    popUp.moveLeft(popUp.x() - shift);
    m_popUpView->setFrame(popUp, shift, text);
}

QSizeF ValueTrackingSlider::calculatePopUpViewSize()
{
    // Each measurement overwrites the bubble's stored text; the setFrame call in updatePopUpView
    // puts the shown text back.
    const QSizeF low = m_popUpView->popUpSizeForString(m_numberFormatter.stringFromNumber(minValue()));
    const QSizeF high = m_popUpView->popUpSizeForString(m_numberFormatter.stringFromNumber(maxValue()));
    return high.width() > low.width() ? high : low;
}

QRectF ValueTrackingSlider::thumbRect() const
{
    if (const ValueTrackingSliderCell* c = sliderCell())
        return c->thumbRectForBounds(bounds(), doubleValue());
    return cell() ? cell()->knobRectForValue(bounds(), doubleValue()) : QRectF();
}

void ValueTrackingSlider::didBecomeActive()
{
    if (m_popUpViewAnimatedColors.size() >= 2)
        m_popUpView->setAnimatedColors(m_popUpViewAnimatedColors, m_keyTimes);
}

void ValueTrackingSlider::viewWillMoveToWindow(QWidget* newWindow)
{
    // Null means the slider is leaving its window.
    if (newWindow)
        didBecomeActive();
}

void ValueTrackingSlider::followActivation()
{
    // With the slider as the context object, Qt drops the connection when the slider is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Only a slider inside a window shows its bubble.
        if (state == Qt::ApplicationActive && parentWidget())
            didBecomeActive();
    });
}

void ValueTrackingSlider::mouseDown(QMouseEvent* event)
{
    // Shown before the base class handles the press and hidden after it has handled the release,
    // so the bubble is up during both. Showing also sets the flag that mouseUp tests.
    if (!m_popUpViewAlwaysOn)
        showPopUpViewAnimated(true);
    Slider::mouseDown(event);
}

void ValueTrackingSlider::mouseUp(QMouseEvent* event)
{
    Slider::mouseUp(event);
    if (m_popUpViewAlwaysOn)
        hidePopUpViewAnimated(true);
}

void ValueTrackingSlider::scrollWheel(double deltaY, bool momentum)
{
    if (std::abs(deltaY) <= 1 || momentum)
        return;
    // A delta of 5 on a range of 0 to 200 adds 10.
    setDoubleValue(doubleValue() + deltaY / 100 * (maxValue() - minValue()));
    sendAction();
}

void ValueTrackingSlider::resizeEvent(QResizeEvent* event)
{
    Slider::resizeEvent(event);
    // The knob's place and the edge that holds the bubble in both depend on the width.
    updatePopUpView();
}

} // namespace RovoRodozoz
