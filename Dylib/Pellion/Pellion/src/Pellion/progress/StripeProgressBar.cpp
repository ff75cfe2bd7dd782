/*
 * Draws the bar as a tree of layers and shows progress by resizing one clip. The outer clip rounds
 * the whole bar and holds the track, its border and the inner clip; the inner clip, as wide as the
 * progress fraction, cuts the fill, stripes, highlight and tint. A frame change lays out the whole
 * tree, a progress change only the inner clip. The stripes scroll by a repeating animation,
 * started only while the bar is switched on and not asked to hide.
 */
#include "Pellion/progress/StripeProgressBar.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

namespace {
const QString kStripesKey = QStringLiteral("x");
constexpr double kStripesOpacity = 0.04;
// Pixels per unit in the border and strip images, so a bar of 100 by 20 gets a border image of 400
// by 80.
constexpr int kImageScale = 4;

QPainterPath pill(const QRectF& r) { return roundedRectPath(r, r.height() / 2); }
} // namespace

StripeProgressBar::StripeProgressBar(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    m_borderWidth = 0.5;
    m_borderColor = QColor::fromRgbF(0.291f, 0.291f, 0.291f, 1.0f);
    m_shadowWidth = 1.0;
    m_progress = 1.0;
    m_animationDuration = 0.3;
    m_stripesImage = stripesImageWithSize(QSizeF(30, 20));
    m_colorTintOpacity = double(0.36f);
    m_backgroundColors = { QColor::fromRgbF(0.55f, 0.55f, 0.55f), QColor::fromRgbF(0.4f, 0.4f, 0.4f) };
    setWantsLayer(true);

    m_clipLayer = Layer::make();
    m_clipMask = ShapeLayer::make();
    m_clipLayer->setMask(m_clipMask);
    m_backgroundLayer = GradientLayer::make();
    m_backgroundLayer->setColors(m_backgroundColors);
    m_borderLayer = Layer::make();
    m_innerClipLayer = Layer::make();
    m_innerClipMask = ShapeLayer::make();
    m_innerClipLayer->setMask(m_innerClipMask);
    m_fillLayer = GradientLayer::make();
    m_fillLayer->setColors({ QColor::fromRgbF(0.75f, 0.75f, 0.75f), QColor::fromRgbF(1, 1, 1) });
    m_stripesLayer = Layer::make();
    // With the anchor on the left edge, position.x is where the strip begins, which is what
    // stripesAnimation moves.
    m_stripesLayer->setAnchorPoint(QPointF(0, 0.5));
    m_stripesLayer->setOpacity(kStripesOpacity);
    m_innerShadowLayer = Layer::make();
    m_colorTintLayer = Layer::make();
    m_colorTintLayer->setOpacity(m_colorTintOpacity);

    // Later sublayers lie above earlier ones: the inner clip covers track and border, and within
    // it the tint lies over fill, stripes and highlight.
    layer()->addSublayer(m_clipLayer);
    m_clipLayer->addSublayer(m_backgroundLayer);
    m_clipLayer->addSublayer(m_borderLayer);
    m_clipLayer->addSublayer(m_innerClipLayer);
    m_innerClipLayer->addSublayer(m_fillLayer);
    m_innerClipLayer->addSublayer(m_stripesLayer);
    m_innerClipLayer->addSublayer(m_innerShadowLayer);
    m_innerClipLayer->addSublayer(m_colorTintLayer);
    resizeLayers();
    setAnimates(true);
}

void StripeProgressBar::viewFrameDidChange() { resizeLayers(); }

void StripeProgressBar::resizeLayers()
{
    const QRectF b = bounds();
    m_clipLayer->setFrame(b);
    m_clipLayer->setCornerRadius(b.height() / 2);
    m_clipMask->setPath(pill(b));
    resizeInnerLayers();
    // These keep the full size of the bar at any progress; the inner clip cuts the fill and the
    // tint, so the fill's gradient is not squeezed at low values.
    for (const auto& l : { LayerPtr(m_fillLayer), m_borderLayer, m_colorTintLayer, LayerPtr(m_backgroundLayer) })
        l->setFrame(b);
    m_borderLayer->setContents(borderImageForSize(b.size(), false));

    // The tile repeated over one width more than the bar, so moving by one tile loops seamlessly.
    const double w = m_stripesImage.isNull() ? 0 : m_stripesImage.width();
    // A bar 100 wide with a tile of 30 gets 4 + 1 = 5 tiles, 150 in all. The strip then covers -30
    // to 120 at the start of the loop and 0 to 150 at its end, so the bar is filled throughout.
    // Without a tile the count is 0 and the contents become a null image.
    const double tiles = w > 0 ? std::ceil(b.width() / w) + 1 : 0;
    m_stripesLayer->setFrame(QRectF(-w, b.y(), w * tiles, b.height()));
    QImage strip;
    if (w > 0 && b.height() > 0) {
        strip = QImage(QSize(int(w * tiles), int(std::ceil(b.height()))) * kImageScale, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        p.scale(kImageScale, kImageScale);
        p.fillRect(QRectF(0, 0, w * tiles, b.height()), QBrush(m_stripesImage));
    }
    m_stripesLayer->setContents(strip);
}

void StripeProgressBar::resizeInnerLayers()
{
    QRectF inner = bounds().adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    // The fraction applies to the width inside the border: a bar of 200 with border 0.5 at
    // progress 0.5 gives 199 * 0.5 = 99.5.
    inner.setWidth(inner.width() * m_progress);
    m_innerClipLayer->setFrame(inner);
    m_innerClipLayer->setCornerRadius(inner.height() / 2);
    // A mask path is in the layer's own coordinates, so it starts at 0,0 and not at the inset of
    // the frame.
    m_innerClipMask->setPath(pill(QRectF(QPointF(0, 0), inner.size())));
    // Grown back by the border width, so the highlight image has the full height of the bar and
    // its outline meets the track's border.
    const QRectF highlight
        = m_innerClipLayer->bounds().adjusted(-m_borderWidth, -m_borderWidth, m_borderWidth, m_borderWidth);
    m_innerShadowLayer->setFrame(highlight);
    m_innerShadowLayer->setCornerRadius(highlight.height() / 2);
    m_innerShadowLayer->setContents(borderImageForSize(highlight.size(), true));
}

void StripeProgressBar::setProgress(double progress)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(progress >= 0.0 && progress <= 1.0)) {
        qWarning("StripeProgressBar: progress %g is outside 0..1; kept %g", progress, m_progress);
        return;
    }
    if (progress == m_progress)
        return;
    m_progress = progress;
    resizeInnerLayers();
}

void StripeProgressBar::setAnimates(bool animates)
{
    if (animates == m_animates)
        return;
    m_animates = animates;
    if (animates) {
        // The animation is still there when the bar is switched off and on within one turn of the
        // event loop; the stripes then run on without a jump.
        if (!m_stripesLayer->animationForKey(kStripesKey))
            startStripes();
        m_stripesLayer->setOpacity(kStripesOpacity);
    } else {
        m_stripesLayer->setOpacity(0.0);
        // Our layers change without implicit animations, so the implicit transaction ends
        // with this turn of the event loop.
        QTimer::singleShot(0, this, [this] {
            if (!m_animates)
                m_stripesLayer->removeAnimationForKey(kStripesKey);
        });
    }
}

// Does nothing while the bar is switched off or asked to hide; setHidden calls it again on
// showing, so a start skipped for hiding is made up then.
void StripeProgressBar::startStripes()
{
    // One animation under one key: starting again replaces the running one.
    if (m_animates && !m_hiddenRequested)
        m_stripesLayer->addAnimation(*stripesAnimation(), kStripesKey);
}

void StripeProgressBar::setAnimationDuration(double seconds)
{
    if (seconds == m_animationDuration)
        return;
    m_animationDuration = seconds;
    if (m_animates) {
        setAnimates(false);
        // Removed at once, because setAnimates(true) would otherwise find the old animation and
        // keep it with its old duration. The removal queued by setAnimates(false) does nothing, as
        // the bar is switched on again when it runs.
        m_stripesLayer->removeAnimationForKey(kStripesKey);
        setAnimates(true);
    }
}

void StripeProgressBar::setColorTint(const QColor& color)
{
    if (color == m_colorTint && color.isValid() == m_colorTint.isValid())
        return;
    m_colorTint = color;
    reloadColorTint();
}

void StripeProgressBar::setColorTintOpacity(double opacity)
{
    if (opacity == m_colorTintOpacity)
        return;
    m_colorTintOpacity = opacity;
    reloadColorTint();
}

void StripeProgressBar::reloadColorTint()
{
    m_colorTintLayer->setBackgroundColor(m_colorTint);
    m_colorTintLayer->setOpacity(m_colorTintOpacity);
}

void StripeProgressBar::setBackgroundColors(const QList<QColor>& colors)
{
    if (colors == m_backgroundColors)
        return;
    m_backgroundColors = colors;
    m_backgroundLayer->setColors(colors);
}

void StripeProgressBar::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    setNeedsDisplay();
}

void StripeProgressBar::setStripesImage(const QImage& image)
{
    if (image == m_stripesImage)
        return;
    m_stripesImage = image;
    setNeedsDisplay();
}

void StripeProgressBar::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    // Narrowing the border takes a wider shadow down with it. The new border width is stored
    // first, since setShadowWidth checks against it: with shadow 1.5, a border of 1 makes both 1.
    if (m_shadowWidth > width)
        setShadowWidth(width);
    setNeedsDisplay();
}

void StripeProgressBar::setShadowWidth(double width)
{
    if (width == m_shadowWidth)
        return;
    if (width > m_borderWidth) {
        qWarning("Warning: Line width must be at least as large as shadow width");
        return;
    }
    m_shadowWidth = width;
    setNeedsDisplay();
}

void StripeProgressBar::setHidden(bool hidden)
{
    // Holds the wish at once, while View::isHidden stays false until the fade-out ends.
    // startStripes reads it, so it must be set before the show branch runs.
    m_hiddenRequested = hidden;
    // A fade-out still running counts as hiding: showing again turns it back.
    if (View::isHidden() == hidden && !(m_fadingOut && !hidden))
        return;
    // Numbers the requests so that an outdated completion can be told apart: if hiding was 1 and
    // showing again 2, the end of fade 1 finds 2 and leaves the view visible.
    const quint64 request = ++m_fadeRequest;
    m_fadingOut = hidden;
    QPointer<StripeProgressBar> self(this);
    if (hidden) {
        AnimationContext::runAnimationGroup([this](AnimationContext&) { AnimationContext::animateAlpha(this, 0.0); },
            [self, request] {
                // Only the last request's fade has a say.
                if (!self || self->m_fadeRequest != request)
                    return;
                self->m_fadingOut = false;
                self->View::setHidden(true);
                // Ends the endless loop while the bar is out of sight; showing starts it anew.
                self->m_stripesLayer->removeAnimationForKey(kStripesKey);
            });
    } else {
        AnimationContext::runAnimationGroup([this](AnimationContext&) {
            View::setHidden(false);
            AnimationContext::animateAlpha(this, 1.0);
            startStripes();
        });
    }
}

std::shared_ptr<Animation> StripeProgressBar::defaultAnimationForKey(const QString& key)
{
    if (key != u"floatValue")
        return nullptr;
    auto a = std::make_shared<BasicAnimation>();
    a->setTimingFunction(TimingFunction::EaseInEaseOut);
    return a;
}

std::shared_ptr<BasicAnimation> StripeProgressBar::stripesAnimation() const
{
    const double w = m_stripesImage.width();
    auto a = BasicAnimation::animationWithKeyPath(QStringLiteral("position.x"));
    // Moves the strip's left edge from -w to 0, one whole tile: with a tile of 30 and 0.3 s that
    // is 100 units a second. Repeats look continuous because the pattern at both ends is the same.
    a->setFromValue(-w);
    a->setByValue(w);
    a->setDuration(m_animationDuration);
    a->setRemovedOnCompletion(false);
    a->setRepeatCount(FLT_MAX);
    a->setAutoreverses(false);
    return a;
}

std::shared_ptr<BasicAnimation> StripeProgressBar::fadeAnimationVisible(bool visible) const
{
    auto a = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    // Full visibility here means the faint kStripesOpacity of the stripes layer, not 1.
    a->setFromValue(visible ? 0.0 : kStripesOpacity);
    a->setToValue(visible ? kStripesOpacity : 0.0);
    a->setDuration(0.255);
    a->setAutoreverses(false);
    return a;
}

QImage StripeProgressBar::borderImageForSize(const QSizeF& size, bool withInnerShadow) const
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    // A very small size would round to no pixels, as 0.1 * 4 = 0.4 does; at least one pixel is
    // kept so the painter has a valid image.
    QImage image((size * kImageScale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kImageScale, kImageScale);
    // The pen is centred on the outline, so insetting by half its width keeps the stroke inside:
    // 100 by 20 with border 0.5 gives 99.5 by 19.5 starting at 0.25.
    const QRectF outline(
        m_borderWidth / 2, m_borderWidth / 2, size.width() - m_borderWidth, size.height() - m_borderWidth);
    const double radius = size.height() / 2;
    // Drawn y-down here; the highlight lies below the outline as the system's y-up offset puts it.
    if (withInnerShadow) {
        QColor white = QColor::fromRgbF(1, 1, 1, 0.6f);
        p.setPen(QPen(white, m_borderWidth));
        p.drawRoundedRect(outline.translated(0, m_shadowWidth), radius, radius);
    }
    // Drawn after the highlight, so the border stays on top where the two overlap.
    p.setPen(QPen(m_borderColor, m_borderWidth));
    p.drawRoundedRect(outline, radius, radius);
    return image;
}

QImage StripeProgressBar::stripesImageWithSize(const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    QImage image(QSize(int(std::ceil(w)), int(std::ceil(h))), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The band and the corner triangle meet across tile edges. For 30 by 20 both side edges are
    // black from 0 to 10 down, and top and bottom edges from 0 to 15 across, so the repeated tile
    // shows unbroken diagonal stripes.
    p.drawPolygon(QPolygonF({ QPointF(w, 0), QPointF(w, h / 2), QPointF(w / 2, h), QPointF(0, h) }));
    p.drawPolygon(QPolygonF({ QPointF(0, 0), QPointF(w / 2, 0), QPointF(0, h / 2) }));
    return image;
}
