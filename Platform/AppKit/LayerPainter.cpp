/*
 * Draws a layer tree by recursion: paintLayer moves the painter into a layer's coordinates, then
 * lays down the shadow, the layer's own content, the caller's drawing, the sublayers and last the
 * border. Animatable looks are mostly read through presentationValue, so a running animation shows
 * while the model stays untouched; bounds and anchor point come straight from the model. The
 * shadow is a second run of the own-content code with a colour to use instead, passed as a pointer
 * that is null in the normal run. The only state that outlives a call is the last measured path,
 * kept per thread for partly drawn strokes.
 */
#include "Platform/AppKit/LayerPainter.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/GradientLayer.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Platform::AppKit {

static QPainterPath roundedRect(const QRectF& r, double radius) { return roundedRectPath(r, radius); }

// Maps a layer's own coordinates into its superlayer's.
static QTransform layerTransform(const Layer& layer)
{
    const QRectF b = layer.bounds();
    const QPointF pos = layer.presentationValue(QStringLiteral("position")).toPointF();
    const QPointF a = layer.anchorPoint();
    QTransform t;
    // Puts the anchor point at the origin first, so that the transform below turns and scales
    // about it; the position is added last. With bounds 0,0 100x40, anchor 0.5,0.5, position
    // 200,100 and no transform, the corner 0,0 goes to -50,-20 and ends at 150,80.
    t.translate(-a.x() * b.width() - b.x(), -a.y() * b.height() - b.y());
    t *= layer.presentationTransform();
    t *= QTransform::fromTranslate(pos.x(), pos.y());
    return t;
}

// Content that carries words or pictures is drawn upright, its top at the layer's visual top.
static void uprightIn(QPainter& p, const QRectF& r)
{
    // A negative determinant means the axes are mirrored an odd number of times, so text would
    // come out upside down. The flip sends y to top + bottom - y: in a rect from 10 to 30, y 10
    // becomes 30, and the rect covers the same area. The painter stays changed, so callers wrap
    // this in save and restore.
    if (p.worldTransform().determinant() < 0) {
        p.translate(0, r.top() + r.bottom());
        p.scale(1, -1);
    }
}

namespace {

// A path measured once: its line and curve pieces with where each starts along
// the length, so a point at a fraction of the length is found without walking
// the whole path again. Points land where QPainterPath::pointAtPercent puts them.
class MeasuredPath {
public:
    explicit MeasuredPath(const QPainterPath& path)
        : m_path(path)
    {
        // An empty path gives -1 here, so the loop is skipped and the length stays 0. Move
        // elements add neither a piece nor length, so a jump between subpaths takes no share of
        // the fractions.
        const int last = path.elementCount() - 1;
        double at = 0;
        for (int i = 0; i <= last; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            if (e.isLineTo()) {
                const QPointF a = path.elementAt(i - 1);
                const double length = QLineF(a, e).length();
                const QPointF d = QPointF(e) - a;
                // A line is stored as a cubic with its control points at the thirds, which runs
                // evenly from a to e, so pointAt needs one formula for both kinds of piece.
                m_pieces.push_back({ { a, a + d / 3, a + 2 * d / 3, e }, at, length });
                at += length;
            } else if (e.isCurveTo() && i + 2 <= last) {
                const QPointF p0 = path.elementAt(i - 1);
                QPainterPath one(p0);
                one.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                const double length = one.length();
                m_pieces.push_back({ { p0, e, path.elementAt(i + 1), path.elementAt(i + 2) }, at, length });
                at += length;
                // A curve takes up three elements, the two after the first being its second
                // control point and its end; they must not be read as pieces of their own.
                i += 2;
            }
        }
        m_length = at;
    }

    const QPainterPath& path() const { return m_path; }
    double length() const { return m_length; }

    // Fractions asked in rising order walk the pieces once; the cursor is the piece last used.
    QPointF pointAt(double t, size_t& cursor) const
    {
        // Without pieces there is no length to divide: a lone move gives its point, an empty path
        // the origin.
        if (m_pieces.empty())
            return m_path.elementCount() > 0 ? QPointF(m_path.elementAt(0)) : QPointF();
        const double want = m_length * t;
        // The cursor only moves forward, so a smaller t after a larger one needs a fresh cursor at
        // 0. It stops at the last piece, so rounding at t = 1 cannot run past the end.
        while (cursor + 1 < m_pieces.size() && m_pieces[cursor].start + m_pieces[cursor].length < want)
            ++cursor;
        const Piece& piece = m_pieces[cursor];
        // With pieces 30 and 70 long, t = 0.65 wants 65, which lies in the second piece at u = (65
        // - 30) / 70 = 0.5. On a curve this share of the length is used directly as the Bézier
        // parameter. A piece without length gives its start.
        const double u = piece.length > 0 ? std::clamp((want - piece.start) / piece.length, 0.0, 1.0) : 0.0;
        const double v = 1 - u;
        const QPointF* p = piece.points;
        return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
    }

private:
    // Every piece is a cubic; start is the summed length of the pieces before it.
    struct Piece {
        QPointF points[4];
        double start;
        double length;
    };
    QPainterPath m_path;
    std::vector<Piece> m_pieces;
    double m_length = 0;
};

} // namespace

// The part of a path between two fractions of its length. An animated stroke
// draws the same path frame after frame, so the last one measured is kept.
static QPainterPath partOfPath(const QPainterPath& path, double from, double to)
{
    // One entry per thread, compared by the path's value. Two different paths drawn in turn
    // replace each other, which costs a new measurement but does not change the result.
    thread_local std::optional<MeasuredPath> measured;
    if (!measured || measured->path() != path)
        measured.emplace(path);
    // About one step per unit of length, and at least 8: the span 0.25 to 0.75 of a path 200 long
    // gets 100 steps, while a very short one still gets 8.
    const int steps = std::max(8, int(std::ceil((to - from) * measured->length())));
    QPainterPath part;
    size_t cursor = 0;
    part.moveTo(measured->pointAt(from, cursor));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(measured->pointAt(from + (to - from) * i / steps, cursor));
    return part;
}

static Qt::PenCapStyle capStyle(ShapeLayer::LineCap cap)
{
    switch (cap) {
    case ShapeLayer::LineCap::Round:
        return Qt::RoundCap;
    case ShapeLayer::LineCap::Square:
        return Qt::SquareCap;
    case ShapeLayer::LineCap::Butt:
        break;
    }
    return Qt::FlatCap;
}

// What is missing or fully transparent stays so, which keeps the shadow from filling areas the
// layer leaves empty. Any other colour is replaced whole, its own alpha included, so a
// half-transparent fill casts the same shadow as a solid one.
static QColor tinted(const QColor& color, const QColor* shadow)
{
    if (!shadow || !color.isValid() || color.alpha() == 0)
        return color;
    return *shadow;
}

// The fill goes first, so the inner half of the stroke lies over it.
static void paintShape(QPainter& p, const ShapeLayer& shape, const QColor* shadow)
{
    const QPainterPath path = shape.presentationValue(QStringLiteral("path")).value<QPainterPath>();
    if (path.isEmpty())
        return;
    const QColor fill = tinted(shape.presentationValue(QStringLiteral("fillColor")).value<QColor>(), shadow);
    if (fill.isValid() && fill.alpha() > 0)
        p.fillPath(path, fill);
    const QColor stroke = tinted(shape.presentationValue(QStringLiteral("strokeColor")).value<QColor>(), shadow);
    const double width = shape.presentationDouble(QStringLiteral("lineWidth"));
    const double from = std::clamp(shape.presentationDouble(QStringLiteral("strokeStart")), 0.0, 1.0);
    const double to = std::clamp(shape.presentationDouble(QStringLiteral("strokeEnd")), 0.0, 1.0);
    // A start at or past the end, such as 0.6 to 0.4, draws no stroke. This return also guarantees
    // a width above 0 for the dash division below.
    if (!stroke.isValid() || stroke.alpha() == 0 || width <= 0 || to <= from)
        return;
    QPen pen(stroke, width);
    pen.setCapStyle(capStyle(shape.lineCap()));
    pen.setJoinStyle(shape.lineJoin() == ShapeLayer::LineJoin::Round ? Qt::RoundJoin
            : shape.lineJoin() == ShapeLayer::LineJoin::Bevel        ? Qt::BevelJoin
                                                                     : Qt::MiterJoin);
    if (const QList<double> dashes = shape.lineDashPattern(); !dashes.isEmpty()) {
        // The pattern is in points, Qt's in pen widths.
        QList<qreal> inWidths;
        // At width 2, a pattern of 6, 4 becomes 3, 2.
        for (double d : dashes)
            inWidths.append(d / width);
        // Qt reads the pattern as pairs of dash and gap and needs an even count, so 3, 2, 1
        // becomes 3, 2, 1, 3, 2, 1.
        if (inWidths.size() % 2)
            inWidths.append(inWidths);
        pen.setDashPattern(inWidths);
    }
    // A whole stroke uses the path itself, keeping its true curves and closed corners; only a part
    // goes through the line steps of partOfPath.
    p.strokePath(from <= 0 && to >= 1 ? path : partOfPath(path, from, to), pen);
}

static void paintText(QPainter& p, const TextLayer& text, const QRectF& r, const QColor* shadow)
{
    if (text.string().isEmpty())
        return;
    const QColor color = shadow ? *shadow : text.presentationValue(QStringLiteral("foregroundColor")).value<QColor>();
    if (!color.isValid())
        return;
    const QFont font = drawingFont(text.font(), text.presentationDouble(QStringLiteral("fontSize")));
    // Text larger than the rect runs over its edge instead of being cut.
    int flags = Qt::AlignTop | Qt::TextDontClip;
    switch (text.alignmentMode()) {
    case TextLayer::Alignment::Right:
        flags |= Qt::AlignRight;
        break;
    case TextLayer::Alignment::Center:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    QString shown = text.string();
    // Wrapping wins over truncation: a wrapped text is never shortened with an ellipsis.
    if (text.isWrapped()) {
        flags |= Qt::TextWordWrap;
    } else if (text.truncationMode() != TextLayer::Truncation::None) {
        const Qt::TextElideMode mode = text.truncationMode() == TextLayer::Truncation::Start ? Qt::ElideLeft
            : text.truncationMode() == TextLayer::Truncation::Middle                         ? Qt::ElideMiddle
                                                                                             : Qt::ElideRight;
        // Measured with the same font that draws the text, else the shortened string might not
        // match the width.
        shown = QFontMetricsF(font).elidedText(shown, mode, r.width());
    }
    p.save();
    uprightIn(p, r);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, shown);
    p.restore();
}

static void paintGradient(QPainter& p, const GradientLayer& gradient, const QRectF& r)
{
    const QList<QColor> colors = gradient.colors();
    if (colors.isEmpty())
        return;
    // Start and end points are fractions of the rect: 0.5,0 in a 100x40 rect at the origin is
    // 50,0.
    const auto at
        = [&](const QPointF& unit) { return QPointF(r.x() + unit.x() * r.width(), r.y() + unit.y() * r.height()); };
    QLinearGradient fill(at(gradient.startPoint()), at(gradient.endPoint()));
    const QList<double> locations = gradient.presentationLocations();
    QList<std::pair<double, QColor>> stops;
    // Locations count only when there is one per colour; otherwise the colours are spread evenly,
    // three of them at 0, 0.5 and 1. A single colour sits at 0.
    for (qsizetype i = 0; i < colors.size(); ++i)
        stops.append({ locations.size() == colors.size() ? locations.at(i)
                : colors.size() > 1                      ? double(i) / double(colors.size() - 1)
                                                         : 0.0,
            colors.at(i) });
    // Stops beyond 0..1 still shape the ends: the colour at each end is sampled from them.
    auto colourAt = [&](double where) {
        if (where <= stops.first().first)
            return stops.first().second;
        for (qsizetype i = 0; i + 1 < stops.size(); ++i)
            if (where <= stops.at(i + 1).first) {
                // Expects stops in rising order. With stops at -0.5 and 0.5, the colour at 0 is f
                // = 0.5 / 1, an even mix of the two.
                const double span = stops.at(i + 1).first - stops.at(i).first;
                const double f = span > 0 ? (where - stops.at(i).first) / span : 1.0;
                return interpolateValue(stops.at(i).second, stops.at(i + 1).second, f).value<QColor>();
            }
        return stops.last().second;
    };
    fill.setColorAt(0.0, colourAt(0.0));
    // Qt takes positions from 0 to 1 only. Stops at or beyond the ends are left out here, as the
    // sampled end colours already stand for them.
    for (const auto& [stop, colour] : stops)
        if (stop > 0.0 && stop < 1.0)
            fill.setColorAt(stop, colour);
    fill.setColorAt(1.0, colourAt(1.0));
    p.fillRect(r, fill);
}

// The layer's own drawing; with `shadow` set, its silhouette in that colour.
static void paintOwnContent(QPainter& p, const Layer& layer, const QRectF& r, const QColor* shadow)
{
    const QColor background
        = tinted(layer.presentationValue(QStringLiteral("backgroundColor")).value<QColor>(), shadow);
    if (background.isValid() && background.alpha() > 0)
        p.fillPath(roundedRect(r, layer.presentationDouble(QStringLiteral("cornerRadius"))), background);
    if (!layer.contents().isNull() && !shadow) {
        p.save();
        uprightIn(p, r);
        p.drawImage(r, layer.contents());
        p.restore();
    }
    // The casts are unchecked, so a class that reports one of these kinds must derive from the
    // matching layer type.
    switch (layer.kind()) {
    case Layer::Kind::Shape:
        paintShape(p, static_cast<const ShapeLayer&>(layer), shadow);
        break;
    case Layer::Kind::Text:
        paintText(p, static_cast<const TextLayer&>(layer), r, shadow);
        break;
    case Layer::Kind::Gradient:
        if (!shadow)
            paintGradient(p, static_cast<const GradientLayer&>(layer), r);
        break;
    case Layer::Kind::Plain:
        break;
    }
}

void paintLayer(QPainter& p, const Layer& layer, const std::function<void(QPainter&)>& drawContents)
{
    // Leaving here also skips the sublayers and drawContents.
    if (layer.isHidden())
        return;
    const double opacity = layer.presentationDouble(QStringLiteral("opacity"));
    if (opacity <= 0)
        return;
    p.save();
    // Multiplying carries the opacity down the tree: a sublayer at 0.5 inside a layer at 0.5 is
    // drawn at 0.25.
    p.setOpacity(p.opacity() * opacity);
    p.setTransform(layerTransform(layer), true);
    const QRectF r = layer.bounds();

    if (const auto mask = layer.mask(); mask && mask->kind() == Layer::Kind::Shape) {
        const auto& shape = static_cast<const ShapeLayer&>(*mask);
        const QPainterPath clip = shape.presentationValue(QStringLiteral("path")).value<QPainterPath>();
        // The clip is mapped through the mask's own position and transform into this layer's
        // coordinates, and intersected so that clips from layers above still hold. It stays on
        // until the final restore, so it also cuts the shadow, the sublayers and the border.
        p.setClipPath(layerTransform(shape).map(clip), Qt::IntersectClip);
    }
    const double shadowOpacity = layer.shadowOpacity();
    if (shadowOpacity > 0 && layer.shadowColor().isValid()) {
        QColor shadow = layer.shadowColor();
        // The two alphas multiply: a colour at 0.8 with shadow opacity 0.5 gives 0.4. Opacities
        // above 1 count as 1.
        shadow.setAlphaF(float(shadow.alphaF() * std::min(shadowOpacity, 1.0)));
        p.save();
        const QSizeF offset = layer.presentationValue(QStringLiteral("shadowOffset")).toSizeF();
        // The offset is in the layer's own coordinates, so it turns and scales with the layer. The
        // inner save and restore keep it from moving the real content.
        p.translate(offset.width(), offset.height());
        paintOwnContent(p, layer, r, &shadow);
        p.restore();
    }
    paintOwnContent(p, layer, r, nullptr);
    if (drawContents)
        drawContents(p);
    // Later sublayers cover earlier ones. drawContents is not handed down, so it runs for the
    // outermost layer only.
    for (const auto& sub : layer.sublayers())
        paintLayer(p, *sub);

    const double border = layer.presentationDouble(QStringLiteral("borderWidth"));
    const QColor borderColor = layer.presentationValue(QStringLiteral("borderColor")).value<QColor>();
    if (border > 0 && borderColor.isValid() && borderColor.alpha() > 0) {
        // A stroke is centred on its path, so the path is inset by half the width to keep the
        // border within the bounds. With radius 10 and border 4, the path is inset by 2 with
        // radius 8, and the outer edge keeps radius 10.
        const double radius = std::max(0.0, layer.presentationDouble(QStringLiteral("cornerRadius")) - border / 2);
        p.strokePath(roundedRect(r.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius),
            QPen(borderColor, border));
    }
    p.restore();
}

} // namespace Platform::AppKit
