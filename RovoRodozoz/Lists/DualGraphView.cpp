/*
 * Keeps two histories of numbers, newest first, and paints each as a closed area between a common
 * minimum and its own maximum. pushValues feeds the lists, may refit the maxima and asks for a
 * repaint, in which drawSeries turns each list into a path. Drawing also writes clamped values
 * back into the lists, so raising a maximum later does not bring the old peaks back.
 */
#include "RovoRodozoz/Lists/DualGraphView.h"

#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

DualGraphView::DualGraphView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setDefaults();
}

void DualGraphView::setDefaults()
{
    m_minimum = 0;
    m_maximum1 = 100;
    m_maximum2 = 100;
    m_maxValues = 50;
    m_automaticMaximum = false;
    m_style = 0;
    m_data1.clear();
    m_data2.clear();
}

void DualGraphView::pushValues(const QList<double>& values)
{
    auto push = [this, &values](QList<double>& series, qsizetype at) {
        // A push may carry fewer values than there are series; a missing value leaves that series
        // as it was while the other still moves on.
        if (at >= values.size())
            return;
        const float v = float(values.at(at));
        if (std::isnan(v))
            return;
        series.prepend(v);
        if (series.size() > m_maxValues)
            series.removeLast();
    };
    push(m_data1, 0);
    push(m_data2, 1);
    if (m_automaticMaximum) {
        auto largest = [](const QList<double>& series) {
            // The floor of 0.001 keeps the maximum above zero when a series is empty or all zero;
            // values 3, 7 and 5 give 7.
            double m = 0.001;
            for (double v : series)
                m = std::max(m, v);
            return float(m);
        };
        m_maximum1 = largest(m_data1);
        m_maximum2 = largest(m_data2);
    }
    setNeedsDisplay();
}

void DualGraphView::prepareForInterfaceBuilder()
{
    setDefaults();
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 50; ++i) {
        // bounded(60u) yields 0 to 59, so the values run from 20 to 79, inside the default scale
        // of 0 to 100.
        m_data1.append(double(random->bounded(60u) + 20));
        m_data2.append(double(random->bounded(60u) + 20));
    }
}

void DualGraphView::observeValueForKeyPath(const QString& keyPath)
{
    static const QStringList scale { QStringLiteral("minimum"), QStringLiteral("maximum1"), QStringLiteral("maximum2"),
        QStringLiteral("maxValues") };
    if (scale.contains(keyPath))
        setNeedsDisplay();
}

void DualGraphView::drawSeries(QPainter& painter, QList<double>& values, float maximum, int series)
{
    const qsizetype n = values.size();
    // With no steps across the width there is nothing to place the values at.
    if (n < 2 || m_maxValues <= 0)
        return;
    const double w = bounds().width();
    const double h = bounds().height();
    const float step = float(w) / float(m_maxValues);
    const double range = double(maximum) - double(m_minimum);
    // A flat scale draws every value at the base line rather than dividing by zero.
    auto relative = [&](double v) { return range != 0 ? (v - m_minimum) / range : 0.0; };
    // Points in the view's y-up numbers; the painter's y runs down.
    auto at = [h](double x, double y) { return QPointF(x, h - y); };
    QPainterPath path;
    for (qsizetype i = 0; i < n; ++i) {
        double v = values.at(i);
        if (i > 0) {
            if (v > maximum)
                values[i] = v = maximum;
            if (v < m_minimum)
                values[i] = v = m_minimum;
        }
        // In a view 100 wide and 52 high with 50 steps, value 25 on a scale of 0 to 100 has r =
        // 0.25. At index 3, style 0 puts it at x = 100 - 3 * 2 = 94, 1 + 50 * 0.25 = 13.5 above
        // the bottom. Style 1 puts series 1 at height 27 + 6 = 33 and series 2 at 25 - 6 = 19.
        const double r = relative(v);
        QPointF p;
        if (m_style == 0)
            p = at(w - double(i) * step, 1 + (h - 2) * r);
        else
            p = at(1 + w - double(i) * step, series == 1 ? h / 2 + 1 + (h / 2 - 2) * r : h / 2 - 1 - (h / 2 - 2) * r);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    // Two corners near the base line close the area. The left one lies one step beyond the oldest
    // point: four values in that example end at 94 and the corner is at 92.
    if (m_style == 0) {
        path.lineTo(at(w - double(n) * step, 1.5));
        path.lineTo(at(w, 1.5));
    } else {
        path.lineTo(at(0.5 + w - double(n) * step, h / 2));
        path.lineTo(at(0.5 + w, h / 2));
    }
    path.closeSubpath();
    const QColor fill = series == 1 ? m_fillColor1 : m_fillColor2;
    const QColor stroke = series == 1 ? m_strokeColor1 : m_strokeColor2;
    // A colour that was not set is invalid, and its fill or outline is left out.
    if (fill.isValid())
        painter.fillPath(path, fill);
    if (stroke.isValid()) {
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

void DualGraphView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    const QRectF b = bounds();
    QPainterPath border;
    border.addRoundedRect(QRectF(0.5, 0.5, b.width() - 1, b.height() - 1), 2, 2);
    if (m_style == 0 || m_style == 1) {
        drawSeries(painter, m_data1, m_maximum1, 1);
        drawSeries(painter, m_data2, m_maximum2, 2);
    }
    if (m_borderColor.isValid()) {
        painter.setPen(QPen(m_borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
}

} // namespace RovoRodozoz
