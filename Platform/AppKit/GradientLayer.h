#pragma once
#include "Platform/AppKit/Layer.h"

namespace Platform::AppKit {

// An axial gradient between unit points of the layer ((0, 0) is the bounds' origin corner).
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }
    Kind kind() const override { return Kind::Gradient; }

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);
    // Stops 0..1, one per colour; even steps when the counts differ.
    QList<double> locations() const { return m_locations; }
    void setLocations(const QList<double>& locations);
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    // "locations" answers the stops as a list of numbers, so they can be animated.
    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;
    // The stops shown now, with the animations applied.
    QList<double> presentationLocations() const;

private:
    QList<QColor> m_colors;
    QList<double> m_locations;
    QPointF m_startPoint { 0.5, 0.0 };
    QPointF m_endPoint { 0.5, 1.0 };
};

} // namespace Platform::AppKit
