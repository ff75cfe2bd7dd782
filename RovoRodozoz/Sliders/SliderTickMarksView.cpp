/*
 * Lays a row of small dots along a slider's track, one at each step, and keeps beside it the value
 * each dot stands for. A change of range, step or width drops the whole row and builds it again,
 * while a new colour is put on the dots in place. Snapping searches the values stored by the last
 * rebuild.
 */
#include "RovoRodozoz/Sliders/SliderTickMarksView.h"

#include "Corvath/category/NSViewExtendTool.h"

#include <cmath>

namespace RovoRodozoz {

using Platform::AppKit::Layer;
using Platform::AppKit::LayerPtr;

SliderTickMarksView::SliderTickMarksView(QWidget* parent)
    : View(QRectF(), parent)
{
    ExtendTool::setBgColor(this, Qt::transparent);
    setTickColor(Qt::black);
}

void SliderTickMarksView::setStep(double step)
{
    m_step = step;
    arrangeTickMarks();
}

void SliderTickMarksView::setMinimumValue(double value)
{
    m_minimumValue = value;
    arrangeTickMarks();
}

void SliderTickMarksView::setMaximumValue(double value)
{
    m_maximumValue = value;
    arrangeTickMarks();
}

void SliderTickMarksView::setTickColor(const QColor& color)
{
    if (color == m_tickColor)
        return;
    m_tickColor = color;
    for (const LayerPtr& tick : m_tickLayers)
        tick->setBackgroundColor(color);
}

LayerPtr SliderTickMarksView::createTick(double x) const
{
    LayerPtr tick = Layer::make();
    tick->setFrame(QRectF(x - 1, (frame().height() - 2) / 2, 2, 2));
    tick->setBackgroundColor(m_tickColor);
    return tick;
}

void SliderTickMarksView::arrangeTickMarks()
{
    for (const LayerPtr& tick : m_tickLayers)
        tick->removeFromSuperlayer();
    m_tickLayers.clear();
    m_tickValues.clear();
    // The step takes a falling range's direction: 10 down to 0 with step 4 counts 10, 6, 2.
    const double s = m_maximumValue < m_minimumValue ? -std::abs(m_step) : m_step;
    if (s == 0)
        return;
    const double width = frame().width();
    // For 0 to 10 with step 4 and width 100 the dots stand 40 apart: 0, 40 and 80 hold 0, 4 and 8,
    // and the end dot at 100 holds 10.
    const double spacing = std::abs(m_step) * width / std::abs(m_maximumValue - m_minimumValue);
    // A zero width gives zero or not-a-number; the negated test stops on both.
    if (!(spacing > 0))
        return;
    auto add = [this](double x, double value) {
        LayerPtr tick = createTick(x);
        layer()->addSublayer(tick);
        m_tickLayers.append(tick);
        m_tickValues.append(float(value));
    };
    double v = m_minimumValue;
    for (double x = 0; x < width; x += spacing, v += s)
        add(x, v);
    add(width, m_maximumValue);
    update();
}

double SliderTickMarksView::theNearestTickValueFromValue(double x) const
{
    if (m_tickValues.isEmpty())
        return m_minimumValue;
    const bool rising = m_maximumValue > m_minimumValue;
    for (qsizetype i = 0; i < m_tickValues.size(); ++i) {
        const double t = m_tickValues.at(i);
        if (rising ? t < x : t > x)
            continue;
        if (i == 0)
            return t;
        const double p = m_tickValues.at(i - 1);
        // A tie goes to the earlier dot: between 4 and 8, the value 6 gives 4.
        return std::abs(t - x) < std::abs(x - p) ? t : p;
    }
    // Only a value between the last dot's single-precision value and the maximum itself
    // gets here (the slider keeps values in range): it belongs to the last dot.
    return m_maximumValue;
}

} // namespace RovoRodozoz
