#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QList>

namespace Platform::AppKit {
class ShapeLayer;
}

namespace RovoRodozoz {

// A rounded bar of coloured blocks, each a top-to-bottom gradient, revealed from the
// left by a mask that grows over one second to the blocks' total share.
class PercentBar : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit PercentBar(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // One entry per block: the colours of its gradient.
    QList<QList<QColor>> blockColor() const { return m_blockColor; }
    void setBlockColor(const QList<QList<QColor>>& colors) { m_blockColor = colors; }
    // One share of the width (0 to 1) per block; needs the colours first.
    QList<double> blockPercent() const { return m_blockPercent; }
    void setBlockPercent(const QList<double>& percent);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    Platform::AppKit::ShapeLayer* borderLayer() const { return m_borderLayer.get(); }
    Platform::AppKit::ShapeLayer* progressLayer() const { return m_progressLayer.get(); }
    Platform::AppKit::Layer* gradientLayer() const { return m_gradientLayer.get(); }

    // How much of the track the blocks are revealed over, once the reveal is over.
    double progressWidth() const;
    // Reveals the fraction of the track over one second.
    void updateProgress(double fraction);

private:
    void commonInit();
    void setUpLayer();
    std::shared_ptr<Platform::AppKit::ShapeLayer> maskLayer(const QRectF& rect) const;
    Platform::AppKit::LayerPtr builtBlock(const QList<QColor>& colors, double start, double width) const;

    std::shared_ptr<Platform::AppKit::ShapeLayer> m_borderLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
    Platform::AppKit::LayerPtr m_gradientLayer;
    QList<QList<QColor>> m_blockColor;
    QList<double> m_blockPercent;
    QColor m_borderColor;
};

} // namespace RovoRodozoz
