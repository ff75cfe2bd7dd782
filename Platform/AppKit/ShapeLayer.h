#pragma once
#include "Platform/AppKit/Layer.h"

#include <QPainterPath>

namespace Platform::AppKit {

// A path filled and stroked; the stroke may cover only part of the path's length.
class ShapeLayer : public Layer {
public:
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };

    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }
    Kind kind() const override { return Kind::Shape; }

    QPainterPath path() const { return m_path; }
    // Runs the "path" action when one is registered.
    void setPath(const QPainterPath& path);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    LineCap lineCap() const { return m_lineCap; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(LineJoin join);
    // Lengths in points of dash and gap in turn; empty draws a solid stroke.
    QList<double> lineDashPattern() const { return m_dashPattern; }
    void setLineDashPattern(const QList<double>& pattern);
    // Fractions of the path's length the stroke runs between.
    double strokeStart() const { return m_strokeStart; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(double fraction);

    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

private:
    QPainterPath m_path;
    QColor m_fillColor = Qt::black;
    QColor m_strokeColor;
    double m_lineWidth = 1.0;
    LineCap m_lineCap = LineCap::Butt;
    LineJoin m_lineJoin = LineJoin::Miter;
    QList<double> m_dashPattern;
    double m_strokeStart = 0.0;
    double m_strokeEnd = 1.0;
};

} // namespace Platform::AppKit
