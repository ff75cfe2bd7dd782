/*
 * Builds a rounded bar from a small layer tree and reveals its blocks through a growing mask. The
 * border layer carries the background and is clipped to a rounded shape, the gradient layer inside
 * it holds one sublayer per block, and the progress layer masks that gradient layer. New colours
 * are only stored; new shares rebuild the blocks, are added up and passed as a sum to the reveal.
 * Colours therefore have to be set before the shares that go with them.
 */
#include "RovoRodozoz/Palette/PercentBar.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/GradientLayer.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QDebug>

namespace RovoRodozoz {

using namespace Platform::AppKit;

PercentBar::PercentBar(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // The three layers have to exist before setUpLayer(), which uses them without checking.
    commonInit();
    setUpLayer();
}

void PercentBar::commonInit()
{
    setWantsLayer(true);
    m_borderLayer = ShapeLayer::make();
    m_progressLayer = ShapeLayer::make();
    m_gradientLayer = Layer::make();
    layer()->addSublayer(m_borderLayer);
    m_borderLayer->setMask(maskLayer(bounds()));
    m_borderLayer->addSublayer(m_gradientLayer);
    // The progress layer only masks the blocks: what it covers is its path.
    m_gradientLayer->setMask(m_progressLayer);
}

std::shared_ptr<ShapeLayer> PercentBar::maskLayer(const QRectF& rect) const
{
    auto mask = ShapeLayer::make();
    mask->setFrame(rect);
    mask->setBackgroundColor(QColor(Qt::blue));
    mask->setCornerRadius(rect.height() / 2);
    mask->setContentsScale(backingScaleFactor());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), rect.size()), rect.height() / 2, rect.height() / 2);
    mask->setPath(shape);
    return mask;
}

LayerPtr PercentBar::builtBlock(const QList<QColor>& colors, double start, double width) const
{
    auto block = GradientLayer::make();
    block->setFrame(QRectF(start, 0, width, bounds().height()));
    block->setLocations({ 0, 1 });
    block->setColors(colors);
    return block;
}

void PercentBar::setUpLayer()
{
    m_borderLayer->setBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#ECEDF6FF")));
    m_borderLayer->setFrame(bounds());
    m_borderLayer->setCornerRadius(m_borderLayer->frame().height() / 2);
    // A new set of shares replaces the blocks of the last one.
    const QList<LayerPtr> old = m_gradientLayer->sublayers();
    // Walks a copy of the list, because removing a block changes the layer's own sublayers.
    for (const LayerPtr& block : old)
        block->removeFromSuperlayer();
    double total = 0;
    // Shares and colours are paired by index. Lists of different lengths draw no blocks and leave
    // the total at 0, which also skips the reveal.
    if (m_blockColor.size() == m_blockPercent.size()) {
        const double width = m_borderLayer->bounds().width();
        double start = 0;
        for (qsizetype i = 0; i < m_blockPercent.size(); ++i) {
            const double p = m_blockPercent.at(i);
            total += p;
            double w = width * p;
            // A block under one point wide gets one point more so that it stays visible: on a
            // 200-point track a share of 0.002 goes from 0.4 to 1.4 points. The total grows as
            // well, so the reveal reaches over the added width. A track of no width would divide
            // by zero, hence the test.
            if (w < 1) {
                w += 1;
                total += width > 0 ? w / width : 0;
            }
            m_gradientLayer->addSublayer(builtBlock(m_blockColor.at(i), start, w));
            start += w;
        }
    }
    m_gradientLayer->setFrame(m_borderLayer->bounds());
    m_progressLayer->setFrame(m_borderLayer->bounds());
    // With an empty path progressWidth() is 0, so the next reveal starts at the left edge and not
    // at the width of the last set.
    m_progressLayer->setPath(QPainterPath());
    m_progressLayer->setBackgroundColor(QColor(Qt::gray));
    if (total > 0)
        updateProgress(total);
}

double PercentBar::progressWidth() const { return m_progressLayer->path().boundingRect().width(); }

void PercentBar::updateProgress(double fraction)
{
    const QRectF track = m_borderLayer->bounds();
    QPainterPath from;
    // The old width has to be read before the path is replaced below. A direct second call thus
    // moves on from where the last one ended.
    from.addRect(QRectF(0, 0, progressWidth(), track.height()));
    QPainterPath to;
    to.addRect(QRectF(0, 0, track.width() * fraction, track.height()));
    auto grow = BasicAnimation::animationWithKeyPath(QStringLiteral("path"));
    grow->setFromValue(QVariant::fromValue(from));
    grow->setToValue(QVariant::fromValue(to));
    grow->setDuration(1.0);
    grow->setTimingFunction(TimingFunction::EaseOut);
    // The layer gets its final path at once and the animation plays over it, so progressWidth()
    // already reports the end width while the reveal is running.
    m_progressLayer->setPath(to);
    m_progressLayer->addAnimation(*grow, QStringLiteral("path"));
}

void PercentBar::setBlockPercent(const QList<double>& percent)
{
    // Equal shares return before the rebuild, so the reveal does not play again.
    if (percent == m_blockPercent)
        return;
    // Refused shares are not stored, so the same list is accepted once the colours are there.
    if (m_blockColor.isEmpty()) {
        qWarning("Error,block not color!!!");
        return;
    }
    m_blockPercent = percent;
    setUpLayer();
}

void PercentBar::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    m_borderLayer->setBorderWidth(1.0);
    m_borderLayer->setBorderColor(color);
}

} // namespace RovoRodozoz
