/*
 * Builds a badge from five layers: a background shape, a border shape, a text layer, and a gloss
 * gradient with its own mask shape. A setter here returns early when its value is unchanged;
 * otherwise it stores the value and updates what depends on it. Changes of text, font, width
 * limits or alignment go through autoSetBadgeFrame, which measures the text, limits the width,
 * places the view in its superview and passes the size to layoutLayers for the layer frames and
 * paths. The layer pointers stay null until the second half of setup, so code that the setters
 * reach has to test them.
 */
#include "Pellion/view/BadgeView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/Dispatch.h"

#include <QFontMetricsF>
#include <QPointer>

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

static QPainterPath roundedRect(const QRectF& rect, double radius) { return roundedRectPath(rect, radius); }

// Each side moves in by the same amount, so both dimensions lose twice that: 40 by 24 inset by 2
// gives 36 by 20 at (2, 2).
static QRectF inset(const QRectF& rect, double by) { return rect.adjusted(by, by, -by, -by); }

BadgeView::BadgeView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setup();
}

void BadgeView::setup()
{
    setWantsLayer(true);
    layer()->setBackgroundColor(Qt::transparent);
    enableSubViews();

    setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#FFFFFFFF")));
    setTextAlignmentShift(QSizeF(0, 0));
    setFont(ExtendTool::h(false, 14));
    setBadgeBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF")));
    setShowGloss(false);
    setCornerRadius(frame().height() * 0.5);
    setHorizontalAlignment(2);
    setVerticalAlignment(2);
    setAlignmentShift(QSizeF(0, 0));
    setAnimateChanges(true);
    setAnimationDuration(0.1);
    setBorderWidth(0);
    setBorderColor(ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF")));
    setShadowColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    setShadowOffset(QSizeF(1, 1));
    setShadowRadius(1);
    setShadowText(true);
    setShadowBorder(true);
    setShadowBadge(true);
    setHidesWhenZero(true);
    setPixelPerfectText(true);
    // A frame without height gets 24, and it must get it before the height is taken as the minimum
    // width below.
    if (frame().height() == 0) {
        const QRectF f = systemFrame();
        setSystemFrame(QRectF(f.x(), f.y(), f.width(), 24));
    }
    // While both width limits were still 0, the frame calculations set off by the setters above
    // cut the width to 0. This call raises it to the height, so that a short text never makes the
    // badge narrower than it is high.
    setMinimumWidth(frame().height());
    setMaximumWidth(DBL_MAX);

    // The layers come last: the defaults above reach them only through later changes.
    const QRectF box(0, 0, frame().width(), frame().height());
    const double scale = backingScaleFactor();
    m_textLayer = TextLayer::make();
    m_textLayer->setFrame(box);
    m_textLayer->setContentsScale(scale);
    m_textLayer->setForegroundColor(m_textColor);
    m_textLayer->setFont(m_font);
    m_textLayer->setFontSize(m_font.pointSizeF());
    m_textLayer->setAlignmentMode(TextLayer::Alignment::Center);
    m_textLayer->setTruncationMode(TextLayer::Truncation::End);
    m_textLayer->setWrapped(false);

    m_borderLayer = ShapeLayer::make();
    m_borderLayer->setFrame(box);
    m_borderLayer->setContentsScale(scale);
    m_borderLayer->setStrokeColor(m_borderColor);
    m_borderLayer->setFillColor(Qt::transparent);
    m_borderLayer->setLineWidth(m_borderWidth);

    m_backgroundLayer = ShapeLayer::make();
    m_backgroundLayer->setFrame(box);
    m_backgroundLayer->setContentsScale(scale);
    m_backgroundLayer->setFillColor(m_badgeBackgroundColor);

    m_glossLayer = GradientLayer::make();
    m_glossLayer->setFrame(box);
    m_glossLayer->setContentsScale(scale);
    m_glossLayer->setColors(
        { QColor::fromRgbF(1, 1, 1, 0.8f), QColor::fromRgbF(1, 1, 1, 0.25f), QColor::fromRgbF(1, 1, 1, 0) });
    // The end point lies at 0.6 of the height, so the stops at 0, 0.8 and 1 fall at 0, 0.48 and
    // 0.6 of it. On a badge 24 high the white thins out until 11.5 and is gone at 14.4.
    m_glossLayer->setLocations({ 0, 0.8, 1 });
    m_glossLayer->setStartPoint(QPointF(0, 0));
    m_glossLayer->setEndPoint(QPointF(0, 0.6));

    m_glossMaskLayer = ShapeLayer::make();
    m_glossMaskLayer->setFrame(box);
    m_glossMaskLayer->setContentsScale(scale);
    // A mask counts by its opacity, not its colour: the opaque black only marks where the gloss
    // shows.
    m_glossMaskLayer->setFillColor(Qt::black);
    m_glossLayer->setMask(m_glossMaskLayer);

    // Sublayers stack in the order they are added, so the text ends up above the border and the
    // background. The gloss is left out here, because setShowGloss adds it when it is wanted.
    layer()->addSublayer(m_backgroundLayer);
    layer()->addSublayer(m_borderLayer);
    layer()->addSublayer(m_textLayer);
    // Needed although setAnimateChanges(true) ran above: at that point there were no layers to
    // register on and the duration was still 0.
    registerPathActions();
}

// Gives the three shape layers an animation for their "path" key, so that a new path set by
// layoutLayers or setCornerRadius moves there gradually. The duration is read at the time of this
// call.
void BadgeView::registerPathActions()
{
    auto path = BasicAnimation::animationWithKeyPath(QStringLiteral("path"));
    path->setDuration(m_animationDuration);
    path->setTimingFunction(TimingFunction::Linear);
    // The layers can still be null, since setup turns animation on before it makes them.
    for (Layer* l : { static_cast<Layer*>(m_backgroundLayer.get()), static_cast<Layer*>(m_borderLayer.get()),
             static_cast<Layer*>(m_glossMaskLayer.get()) })
        if (l)
            l->setAction(QStringLiteral("path"), path);
}

// Rounds to whole device pixels, not whole points: at scale 2, 10.3 becomes 20.6, then 21, and
// comes back as 10.5. The product is narrowed to float first, so a value a hair below a half can
// count as the half and go up.
double BadgeView::pixelRound(double value) const
{
    const double scale = backingScaleFactor();
    return std::round(float(value * scale)) / scale;
}

// Depends on the font alone, so the text does not move up or down as its characters change.
double BadgeView::lineHeight() const { return QFontMetricsF(drawingFont(m_font)).lineSpacing(); }

// The buffer is 0.375 of the point size on either side: at 16 points it is 6, which adds 12 to the
// width. An empty string has width 0 before the buffers, and height 0.
QSizeF BadgeView::sizeForString(const QString& string, bool includeBuffer) const
{
    double buffer = m_font.pointSizeF() * 0.375;
    if (m_pixelPerfectText)
        buffer = pixelRound(buffer);
    const QFontMetricsF metrics(drawingFont(m_font));
    double width = metrics.horizontalAdvance(string);
    double height = string.isEmpty() ? 0 : metrics.size(0, string).height();
    if (includeBuffer)
        width += 2 * buffer;
    if (m_pixelPerfectText) {
        width = pixelRound(width);
        height = pixelRound(height);
    }
    return QSizeF(width, height);
}

// Centres a box of one line height vertically: with h 24 and a line height of 17, y is 3.5, which
// pixelRound keeps at scale 2 and turns into 4 at scale 1. Horizontally the box spans the full
// width and the text layer's own alignment does the centring.
void BadgeView::layoutLayers(double w, double h)
{
    // The setters in setup get here before the layers exist. One test is enough, as setup makes
    // all five in one go.
    if (!m_textLayer)
        return;
    const double lh = lineHeight();
    double y = (h - lh) / 2;
    if (m_pixelPerfectText)
        y = pixelRound(y);
    m_textLayer->setFrame(QRectF(m_textAlignmentShift.width(), y + m_textAlignmentShift.height(), w, lh));
    const QRectF box(0, 0, w, h);
    m_glossLayer->setFrame(box);
    m_glossMaskLayer->setFrame(box);
    m_borderLayer->setFrame(box);
    // A stroke runs half to either side of its path. With a border of 2 the path lies 2 inside the
    // box and the stroke covers 1 to 3, so the gloss mask, inset by 1, reaches the stroke's outer
    // edge.
    m_backgroundLayer->setPath(roundedRect(inset(box, m_borderWidth), m_cornerRadius));
    m_borderLayer->setPath(roundedRect(inset(box, m_borderWidth), m_cornerRadius));
    m_glossMaskLayer->setPath(roundedRect(inset(box, m_borderWidth / 2), m_cornerRadius));
}

// Works out the origin on one axis. With size 30, span 100 and no shift, 1 gives -15, 2 gives 35
// and 3 gives 85. In the default case the shift is not applied either, so repeated calls do not
// make the badge wander.
static double placed(qint64 alignment, double current, double size, double span, double shift)
{
    switch (alignment) {
    case 1:
        return -size / 2 + shift;
    case 2:
        return span / 2 - size / 2 + shift;
    case 3:
        return span - size / 2 + shift;
    default:
        return current;
    }
}

// Keeps the height and takes the width from the text with its buffers, applying at most one limit.
// With limits 24 and 100, a width of 10 becomes 24, 30 stays, and 130 becomes 100.
void BadgeView::autoSetBadgeFrame()
{
    const QRectF current = systemFrame();
    double h = current.height();
    double w = sizeForString(m_text, true).width();
    if (m_minimumWidth > w)
        w = m_minimumWidth;
    else if (w > m_maximumWidth)
        w = m_maximumWidth;
    QSizeF span(0, 0); // no superview counts as zero
    // A View supplies its frame in fractions, a plain widget only a whole-number size.
    if (const QWidget* super = superview()) {
        const auto* view = qobject_cast<const View*>(super);
        span = view ? view->frame().size() : QSizeF(super->size());
    }
    // Without a superview, alignment 2 centres the badge on the origin: a width of 30 runs from
    // -15 to 15.
    double x = placed(m_horizontalAlignment, current.x(), w, span.width(), m_alignmentShift.width());
    double y = placed(m_verticalAlignment, current.y(), h, span.height(), m_alignmentShift.height());
    // Rounding follows the placing, so the origin comes from the exact width: in a span of 100, a
    // width of 30.4 gives x 34.8, and at scale 1 the badge ends at x 35 with width 30.
    if (m_pixelPerfectText) {
        x = pixelRound(x);
        y = pixelRound(y);
        w = pixelRound(w);
        h = pixelRound(h);
    }
    setSystemFrame(QRectF(x, y, w, h));
    // layoutLayers gives the background only a path, so its frame has to be set here.
    if (m_backgroundLayer)
        m_backgroundLayer->setFrame(QRectF(0, 0, w, h));
    layoutLayers(w, h);
}

// Refits the layers to the size the view already has. It does not measure the text or change the
// frame from within a layout pass.
void BadgeView::performLayout() { layoutLayers(bounds().width(), bounds().height()); }

// A badge with a height keeps its frame. One without takes over its superview's frame, and the
// shorter side becomes the minimum width: 200 by 30 gives 30. The minimum goes straight into the
// field, because setMinimumWidth would call autoSetBadgeFrame and change the frame the host has
// just set.
void BadgeView::reInitLayer()
{
    const QWidget* super = superview();
    if (frame().height() != 0) {
        m_minimumWidth = frame().height();
    } else if (super) {
        const auto* view = qobject_cast<const View*>(super);
        m_minimumWidth = std::min(super->width(), super->height());
        if (view) {
            m_minimumWidth = std::min(view->frame().width(), view->frame().height());
            setSystemFrame(view->systemFrame());
        } else {
            setFrame(QRectF(super->geometry()));
        }
    } else {
        m_minimumWidth = 0;
    }
    setCornerRadius(frame().height() / 2);
    if (!m_textLayer)
        return;
    const QRectF box(0, 0, frame().width(), frame().height());
    for (Layer* l : { static_cast<Layer*>(m_textLayer.get()), static_cast<Layer*>(m_borderLayer.get()),
             static_cast<Layer*>(m_backgroundLayer.get()), static_cast<Layer*>(m_glossLayer.get()),
             static_cast<Layer*>(m_glossMaskLayer.get()) })
        l->setFrame(box);
}

// The frame takes the new width at once in either case; only the layer's string may lag behind. An
// equal text held in another buffer is not caught by the test below and is laid out again.
void BadgeView::setText(const QString& text)
{
    // The same string object: both share one buffer (or are both null).
    if (text.constData() == m_text.constData() && text.size() == m_text.size() && text.isNull() == m_text.isNull())
        return;
    m_text = text;
    // A text shown at once takes a number too, so a delayed one still waiting finds itself
    // outdated: it holds 1, reads 2 and gives up.
    const quint64 change = ++m_textChanges;
    if (m_textLayer) {
        // Measured from the layer and not from the previous text, which may itself still be
        // waiting to be shown.
        const double shown = sizeForString(m_textLayer->string(), true).width();
        const double wanted = sizeForString(text, true).width();
        if (wanted <= shown || !m_animateChanges) {
            m_textLayer->setString(text);
            setNeedsDisplay();
        } else {
            // The shape widens first; a text set meanwhile supersedes this one.
            QPointer<BadgeView> self(this);
            // A duration of 0.1 seconds becomes 100 milliseconds. The badge may be destroyed
            // before then, so the call holds only a QPointer and tests it first.
            Platform::Dispatch::after(int(std::lround(m_animationDuration * 1000)), [self, text, change] {
                if (!self || self->m_textChanges != change)
                    return;
                self->m_textLayer->setString(text);
                self->setNeedsDisplay();
            });
        }
    }
    autoSetBadgeFrame();
    hideForZeroIfNeeded();
}

// Brings in values whose setters only store them, such as the text shift and the pixel rounding.
void BadgeView::updateDisplay()
{
    autoSetBadgeFrame();
    hideForZeroIfNeeded();
}

// Works both ways: any text other than exactly "0", such as "00" or an empty one, makes the badge
// visible again.
void BadgeView::hideForZeroIfNeeded() { setHidden(m_hidesWhenZero && m_text == u"0"); }

void BadgeView::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    if (m_textLayer)
        m_textLayer->setForegroundColor(color);
}

void BadgeView::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    if (m_textLayer) {
        m_textLayer->setFont(font);
        m_textLayer->setFontSize(font.pointSizeF());
    }
    // The text's width depends on the font, so the frame has to be worked out again.
    autoSetBadgeFrame();
}

void BadgeView::setBadgeBackgroundColor(const QColor& color)
{
    if (color == m_badgeBackgroundColor)
        return;
    m_badgeBackgroundColor = color;
    if (m_backgroundLayer)
        m_backgroundLayer->setFillColor(color);
}

// Adding the gloss last puts it above the text. Taking it out does not destroy it, since
// m_glossLayer still owns it.
void BadgeView::setShowGloss(bool show)
{
    if (show == m_showGloss)
        return;
    m_showGloss = show;
    if (!m_glossLayer)
        return;
    if (show)
        layer()->addSublayer(m_glossLayer);
    else
        m_glossLayer->removeFromSuperlayer();
}

void BadgeView::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    if (!m_backgroundLayer)
        return;
    // The radius affects neither the frame nor the text position, so only the paths are rebuilt,
    // from the current bounds.
    const QPainterPath path = roundedRect(inset(bounds(), m_borderWidth), radius);
    m_backgroundLayer->setPath(path);
    m_glossMaskLayer->setPath(path);
    m_borderLayer->setPath(path);
}

void BadgeView::setHorizontalAlignment(qint64 alignment)
{
    if (alignment == m_horizontalAlignment)
        return;
    m_horizontalAlignment = alignment;
    autoSetBadgeFrame();
}

void BadgeView::setVerticalAlignment(qint64 alignment)
{
    if (alignment == m_verticalAlignment)
        return;
    m_verticalAlignment = alignment;
    autoSetBadgeFrame();
}

void BadgeView::setAlignmentShift(const QSizeF& shift)
{
    if (shift == m_alignmentShift)
        return;
    m_alignmentShift = shift;
    autoSetBadgeFrame();
}

// setText reads the same flag, so with animation off a wider text no longer waits. Switching off
// drops every action of these layers, not just the one for the path.
void BadgeView::setAnimateChanges(bool on)
{
    if (on == m_animateChanges)
        return;
    m_animateChanges = on;
    if (on) {
        registerPathActions();
    } else {
        for (Layer* l : { static_cast<Layer*>(m_backgroundLayer.get()), static_cast<Layer*>(m_borderLayer.get()),
                 static_cast<Layer*>(m_glossMaskLayer.get()) })
            if (l)
                l->removeAllActions();
    }
}

void BadgeView::setMinimumWidth(double width)
{
    if (width == m_minimumWidth)
        return;
    m_minimumWidth = width;
    autoSetBadgeFrame();
}

void BadgeView::setMaximumWidth(double width)
{
    // The maximum cannot go below the current height: at height 24, asking for 10 stores 24.
    width = std::max(width, frame().height());
    if (width == m_maximumWidth)
        return;
    m_maximumWidth = width;
    autoSetBadgeFrame();
    setNeedsDisplay();
}

void BadgeView::setHidesWhenZero(bool on)
{
    if (on == m_hidesWhenZero)
        return;
    m_hidesWhenZero = on;
    hideForZeroIfNeeded();
}

void BadgeView::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    if (m_borderLayer)
        m_borderLayer->setLineWidth(width);
    setNeedsDisplay();
}

void BadgeView::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    if (m_borderLayer)
        m_borderLayer->setStrokeColor(color);
}

// A null layer is skipped, which covers both layers not made yet and the parts whose shadow is
// off, for which the setters below pass null. Switching off leaves offset and radius on the layer,
// as opacity 0 already hides the shadow.
void BadgeView::applyShadow(Layer* layer, bool on)
{
    if (!layer)
        return;
    if (on) {
        layer->setShadowColor(m_shadowColor);
        layer->setShadowOffset(m_shadowOffset);
        layer->setShadowRadius(m_shadowRadius);
        layer->setShadowOpacity(1);
    } else {
        layer->setShadowColor(QColor());
        layer->setShadowOpacity(0);
    }
}

// Parts without a shadow are passed over; they pick up the stored colour when applyShadow next
// switches them on.
void BadgeView::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    applyShadow(m_shadowText ? m_textLayer.get() : nullptr, true);
    applyShadow(m_shadowBorder ? m_borderLayer.get() : nullptr, true);
    applyShadow(m_shadowBadge ? m_backgroundLayer.get() : nullptr, true);
}

void BadgeView::setShadowOffset(const QSizeF& offset)
{
    if (offset == m_shadowOffset)
        return;
    m_shadowOffset = offset;
    applyShadow(m_shadowText ? m_textLayer.get() : nullptr, true);
    applyShadow(m_shadowBorder ? m_borderLayer.get() : nullptr, true);
    applyShadow(m_shadowBadge ? m_backgroundLayer.get() : nullptr, true);
}

void BadgeView::setShadowRadius(double radius)
{
    if (radius == m_shadowRadius)
        return;
    m_shadowRadius = radius;
    applyShadow(m_shadowText ? m_textLayer.get() : nullptr, true);
    applyShadow(m_shadowBorder ? m_borderLayer.get() : nullptr, true);
    applyShadow(m_shadowBadge ? m_backgroundLayer.get() : nullptr, true);
}

void BadgeView::setShadowText(bool on)
{
    if (on == m_shadowText)
        return;
    m_shadowText = on;
    applyShadow(m_textLayer.get(), on);
}

void BadgeView::setShadowBorder(bool on)
{
    if (on == m_shadowBorder)
        return;
    m_shadowBorder = on;
    applyShadow(m_borderLayer.get(), on);
}

void BadgeView::setShadowBadge(bool on)
{
    if (on == m_shadowBadge)
        return;
    m_shadowBadge = on;
    applyShadow(m_backgroundLayer.get(), on);
}
