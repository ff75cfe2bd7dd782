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

} // namespace Platform::AppKit
