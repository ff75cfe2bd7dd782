/*
 * Stores what an axial gradient is made of and asks for a repaint at each change. The stops travel
 * through key paths as a list of numbers, so the base layer's animation sampling can work on them;
 * other key paths go to Layer.
 */
#include "Platform/AppKit/GradientLayer.h"

namespace Platform::AppKit {

void GradientLayer::setColors(const QList<QColor>& colors)
{
    m_colors = colors;
    setNeedsDisplay();
}

void GradientLayer::setLocations(const QList<double>& locations)
{
    m_locations = locations;
    setNeedsDisplay();
}

void GradientLayer::setStartPoint(const QPointF& point)
{
    m_startPoint = point;
    setNeedsDisplay();
}

void GradientLayer::setEndPoint(const QPointF& point)
{
    m_endPoint = point;
    setNeedsDisplay();
}

QVariant GradientLayer::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == u"locations") {
        QVariantList list;
        for (double l : m_locations)
            list.append(l);
        return list;
    }
    return Layer::valueForKeyPath(keyPath);
}

bool GradientLayer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath != u"locations")
        return Layer::setValueForKeyPath(keyPath, value);
    QList<double> locations;
    // A value that cannot be read as a list gives no stops, and an entry that is no number becomes
    // 0; the answer is true all the same.
    for (const QVariant& l : value.toList())
        locations.append(l.toDouble());
    setLocations(locations);
    return true;
}

QList<double> GradientLayer::presentationLocations() const
{
    QList<double> stops;
    for (const QVariant& v : presentationValue(QStringLiteral("locations")).toList())
        stops.append(v.toDouble());
    return stops;
}

} // namespace Platform::AppKit
