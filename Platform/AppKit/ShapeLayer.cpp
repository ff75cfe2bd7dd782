/*
 * Stores a path with its fill and stroke settings and asks for a redraw when they change. The
 * setters are the single way in: setValueForKeyPath goes through them, so a value set by key gets
 * the same equality checks and redraw as a direct call. Key paths not handled here go on to Layer.
 */
#include "Platform/AppKit/ShapeLayer.h"

namespace Platform::AppKit {

void ShapeLayer::setPath(const QPainterPath& path)
{
    // An equal path runs no action and causes no redraw.
    if (m_path == path)
        return;
    // The action runs before the assignment, so during it path() and valueForKeyPath still give
    // the old path while the new one is passed along.
    runAction(QStringLiteral("path"), QVariant::fromValue(path));
    m_path = path;
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(const QColor& color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeColor(const QColor& color)
{
    if (m_strokeColor == color)
        return;
    m_strokeColor = color;
    setNeedsDisplay();
}

void ShapeLayer::setLineWidth(double width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    setNeedsDisplay();
}

void ShapeLayer::setLineCap(LineCap cap)
{
    // Cap, join and dash pattern are stored without an equality check, so setting the same value
    // again still asks for a redraw.
    m_lineCap = cap;
    setNeedsDisplay();
}

void ShapeLayer::setLineJoin(LineJoin join)
{
    m_lineJoin = join;
    setNeedsDisplay();
}

void ShapeLayer::setLineDashPattern(const QList<double>& pattern)
{
    m_dashPattern = pattern;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeStart(double fraction)
{
    if (m_strokeStart == fraction)
        return;
    m_strokeStart = fraction;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeEnd(double fraction)
{
    if (m_strokeEnd == fraction)
        return;
    m_strokeEnd = fraction;
    setNeedsDisplay();
}

// Cap, join and dash pattern have no key here, so asking for them ends in Layer's lookup.
QVariant ShapeLayer::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == u"path")
        return QVariant::fromValue(m_path);
    if (keyPath == u"strokeStart")
        return m_strokeStart;
    if (keyPath == u"strokeEnd")
        return m_strokeEnd;
    if (keyPath == u"lineWidth")
        return m_lineWidth;
    if (keyPath == u"fillColor")
        return m_fillColor;
    if (keyPath == u"strokeColor")
        return m_strokeColor;
    return Layer::valueForKeyPath(keyPath);
}

bool ShapeLayer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    // A variant that can't be converted yields the type's default: an empty path, 0 or an invalid
    // colour.
    if (keyPath == u"path")
        setPath(value.value<QPainterPath>());
    else if (keyPath == u"strokeStart")
        setStrokeStart(value.toDouble());
    else if (keyPath == u"strokeEnd")
        setStrokeEnd(value.toDouble());
    else if (keyPath == u"lineWidth")
        setLineWidth(value.toDouble());
    else if (keyPath == u"fillColor")
        setFillColor(value.value<QColor>());
    else if (keyPath == u"strokeColor")
        setStrokeColor(value.value<QColor>());
    else
        return Layer::setValueForKeyPath(keyPath, value);
    // True means that the key was recognised, not that the value changed.
    return true;
}

} // namespace Platform::AppKit
