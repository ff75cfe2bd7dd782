/*
 * Paints a button's background and title with QPainter and keeps three layers over it: a track, a
 * progress ring and a percent label. generatePath is the single source of the shape: the layers
 * stroke it, drawRect fills and clips with it, and hit tests the mouse against it. It counts y
 * upwards, so drawRect flips the painter and hit turns the point before using it. buildLayers sets
 * the layers up, placeLayers refits them to the bounds, and notifyViewRedesigned renews their
 * look. A click is a press and a release inside the outline with the pointer not seen leaving it
 * in between.
 */
#include "RovoRodozoz/Buttons/RoundButton.h"

#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/AttributedString.h"
#include "RovoRodozoz/Palette/ActionByName.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

RoundButton::RoundButton(const QRectF& frame, QWidget* parent)
    : DeterminateAnimation(frame, parent)
    , m_backgroundCircle(AK::ShapeLayer::make())
    , m_progressLayer(AK::ShapeLayer::make())
    , m_percentLabel(AK::TextLayer::make())
{
    // Without tracking, Qt delivers move events only while a button is held, and mouseMoved could
    // not follow the hover along the outline.
    setMouseTracking(true);
    setButtonStyle(RoundedRectangle);
    m_radialAngle = radialAngle;
    m_backgroundCornerRadius = 0;
    m_backgroundColor = QColor();
    m_patternAlpha = 1.0;
    m_pattern = QImage();
    m_gradientAngle = 90.0;
    m_gradient.clear();
    m_imageScaleMode = 3;
    m_imageAlpha = 1.0;
    m_image = QImage();
    m_borderWidth = 2.0;
    m_borderColorAlpha = 1.0;
    // Goes through notifyViewRedesigned, so the layers built by setButtonStyle above get their
    // final widths and colours here.
    setBorderColor(QColor());
    m_textAttributes.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 30, false));
    m_textAttributes.setForeground(CommonColors::shared().textNormalColor());
    m_showPercent = false;
    m_hovered = false;
    m_mouseDown = false;
    configureLayers();
}

QPainterPath RoundButton::generatePath() const
{
    const QRectF b = bounds();
    QPainterPath path;
    if (m_buttonStyle == Circle) {
        const double w = m_borderWidth;
        // The inset is twice the border width on each side: with width 2, bounds of 100 by 100
        // give a circle of 92 starting at (4, 4). The ring is stroked 4 wide, centred on this
        // outline, so it reaches 2 beyond it and still stays inside the bounds.
        path.addEllipse(QRectF(b.x() + 2 * w, b.y() + 2 * w, b.width() - 4 * w, b.height() - 4 * w));
        // The ring starts where the turned outline starts.
        return ExtendTool::rotatedPath(path.toReversed(), 2.4);
    }
    path.addRoundedRect(b, m_backgroundCornerRadius, m_backgroundCornerRadius);
    return path;
}

void RoundButton::buildLayers()
{
    if (!m_backgroundCircle)
        return;
    const QRectF b = bounds();
    const QPainterPath outline = generatePath();
    m_backgroundCircle->setFrame(b);
    m_backgroundCircle->setLineWidth(m_borderWidth);
    QColor halfForeground = foreground();
    halfForeground.setAlphaF(0.5f);
    // The colours chosen here last until notifyViewRedesigned puts the border colour, the palette
    // colour and white in their place.
    m_backgroundCircle->setStrokeColor(halfForeground);
    m_backgroundCircle->setFillColor(Qt::transparent);
    m_backgroundCircle->setPath(outline);
    // Ring and label start out empty, whatever the progress is; updateProgress brings them to the
    // current value.
    m_progressLayer->setStrokeEnd(0);
    m_progressLayer->setFillColor(Qt::transparent);
    m_progressLayer->setLineCap(AK::ShapeLayer::LineCap::Round);
    m_progressLayer->setLineWidth(2 * m_borderWidth);
    m_progressLayer->setFrame(b);
    m_progressLayer->setStrokeColor(ExtendTool::colorWithRGBA(QStringLiteral("#E58500FF")));
    m_progressLayer->setPath(outline);
    m_percentLabel->setString(QStringLiteral("0%"));
    m_percentLabel->setForegroundColor(foreground());
    m_percentLabel->setFont(ExtendTool::h(false, 12));
    m_percentLabel->setAlignmentMode(AK::TextLayer::Alignment::Center);
    placeLayers();
    if (AK::Layer* root = layer()) {
        root->addSublayer(m_backgroundCircle);
        root->addSublayer(m_progressLayer);
        root->addSublayer(m_percentLabel);
    }
}

// The frames and the outline follow the bounds; the look stays as it is.
void RoundButton::placeLayers()
{
    if (!m_backgroundCircle)
        return;
    const QRectF b = bounds();
    const QPainterPath outline = generatePath();
    m_backgroundCircle->setFrame(b);
    m_backgroundCircle->setPath(outline);
    m_progressLayer->setFrame(b);
    m_progressLayer->setPath(outline);
    m_percentLabel->setFrame(b);
    // Has to follow setFrame, which moves the position as well. In bounds 100 high the centre is
    // at 50, so the label's position goes to 25, a quarter of the height in y-up numbers.
    m_percentLabel->setPosition(QPointF(m_percentLabel->position().x(), 0.5 * b.center().y()));
    // The text scales with the button: a width of 100 gives a font size of 10, replacing the size
    // of the font set in buildLayers.
    m_percentLabel->setFontSize(0.1 * b.width());
}

void RoundButton::configureLayers()
{
    DeterminateAnimation::configureLayers();
    placeLayers();
}

void RoundButton::notifyViewRedesigned()
{
    DeterminateAnimation::notifyViewRedesigned();
    if (!m_backgroundCircle)
        return;
    m_backgroundCircle->setLineWidth(m_borderWidth);
    m_progressLayer->setLineWidth(2 * m_borderWidth);
    // The label shows only after stopBreathingEffect has set the flag; removeProgress hides it
    // again.
    m_percentLabel->setHidden(!m_showPercent);
    m_backgroundCircle->setStrokeColor(m_borderColor);
    m_progressLayer->setStrokeColor(CommonColors::shared().textImportColor());
    m_percentLabel->setForegroundColor(QColor::fromRgbF(1, 1, 1, 1));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_percentLabel->setContentsScale(screen->devicePixelRatio());
}

void RoundButton::setButtonStyle(quint64 style)
{
    m_buttonStyle = style;
    buildLayers();
    update();
}

void RoundButton::setBackgroundPattern(const QImage& pattern, double alpha)
{
    m_pattern = pattern;
    m_patternAlpha = alpha;
    update();
}

void RoundButton::setBackgroundGradient(const QGradientStops& gradient, double degrees)
{
    m_gradient = gradient;
    m_gradientAngle = degrees;
    update();
}

void RoundButton::setBackgroundImage(const QImage& image, double alpha, quint64 scaleMode)
{
    m_image = image;
    m_imageAlpha = alpha;
    m_imageScaleMode = scaleMode;
    update();
}

void RoundButton::setBorderColor(const QColor& color, double width)
{
    m_borderColor = color;
    m_borderWidth = width;
    // The track and the ring take their widths and the track's colour from these fields only
    // there; update() alone repaints just the part drawn by drawRect.
    notifyViewRedesigned();
    update();
}

void RoundButton::updateProgress()
{
    if (!m_progressLayer)
        return;
    // The ring cannot show less than nothing or more than a full turn, so values outside 0 to 1
    // stop at the ends.
    const double end = std::clamp(progress(), 0.0, 1.0);
    const QString key = QStringLiteral("strokeEnd");
    if (animated()) {
        auto grow = AK::BasicAnimation::animationWithKeyPath(key);
        // Starts from the value on screen, not the stored one, so a change during a running
        // animation goes on from where the ring stands.
        grow->setFromValue(m_progressLayer->presentationDouble(key));
        grow->setToValue(end);
        grow->setDuration(0.9);
        grow->setTimingFunction(AK::TimingFunction::EaseOut);
        m_progressLayer->addAnimation(*grow, key);
    } else {
        // A growth still running would cover the new value until it ended.
        m_progressLayer->removeAnimationForKey(key);
    }
    // Set in both cases: the animation only changes what is shown, and the ring stays at the new
    // end afterwards because the layer itself holds it.
    m_progressLayer->setStrokeEnd(end);
    // Not clamped: 1.5 shows 150%.
    m_percentLabel->setString(QString::asprintf("%d%%", int(progress() * 100)));
}

void RoundButton::startBreathingEffect()
{
    const QString key = QStringLiteral("opacity");
    // The animation under this key doubles as the running flag, so a second start does not restart
    // the pulse.
    if (m_backgroundCircle->animationForKey(key))
        return;
    auto breath = AK::BasicAnimation::animationWithKeyPath(key);
    breath->setDuration(0.8);
    breath->setFromValue(0.3);
    breath->setToValue(1.0);
    breath->setRemovedOnCompletion(false);
    // Each pass of 0.8 seconds is played backwards as well, so a full pulse from 0.3 to 1 and back
    // takes 1.6 seconds.
    breath->setAutoreverses(true);
    breath->setRepeatCount(std::numeric_limits<float>::max());
    m_backgroundCircle->addAnimation(*breath, key);
}

void RoundButton::stopBreathingEffect()
{
    const QString key = QStringLiteral("opacity");
    // Without a running pulse nothing changes, so the percent label does not appear either.
    if (!m_backgroundCircle->animationForKey(key))
        return;
    m_backgroundCircle->removeAnimationForKey(key);
    m_showPercent = true;
    notifyViewRedesigned();
}

void RoundButton::removeProgress()
{
    // With animation on, updateProgress would take 0.9 seconds to run the ring back. It is
    // switched on again at the end, whatever the setting was before.
    setAnimated(false);
    setProgress(0);
    m_showPercent = false;
    notifyViewRedesigned();
    setAnimated(true);
}

std::shared_ptr<AK::Animation> RoundButton::defaultAnimationForKey(const QString& key)
{
    // Other keys get no animation from here. The values and the duration are not set for this one
    // either, only how it repeats.
    if (key != u"borderColorAlpha")
        return nullptr;
    auto a = AK::BasicAnimation::animationWithKeyPath(key);
    a->setRemovedOnCompletion(false);
    a->setAutoreverses(true);
    a->setRepeatCount(std::numeric_limits<float>::max());
    return a;
}

// The outline keeps the layers' y-up numbers: a point of the view is turned once.
bool RoundButton::hit(const QPointF& p) const
{
    // With a height of 100, a view point at y 10 is tested at y 90. The corners around a circle
    // lie outside the path, so they neither hover nor click.
    return generatePath().contains(QPointF(p.x(), bounds().height() - p.y()));
}

void RoundButton::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF b = bounds();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Turns the y axis upwards to match the outline: with a height of 100, a y of 10 is painted 90
    // below the top.
    painter.translate(0, b.height());
    painter.scale(1, -1);
    const QPainterPath outline = generatePath();
    const QRectF area = outline.boundingRect();
    if (m_backgroundColor.isValid())
        painter.fillPath(outline, m_backgroundColor);
    if (!m_pattern.isNull()) {
        // Each stage saves and restores the painter, so its opacity and clip do not carry over to
        // the next one.
        painter.save();
        painter.setOpacity(m_patternAlpha);
        painter.setClipPath(outline);
        painter.fillPath(outline, QBrush(m_pattern));
        painter.restore();
    }
    if (!m_gradient.isEmpty()) {
        painter.save();
        painter.setClipPath(outline);
        // The marker is compared as a double. Its default, the largest quint64, is far from any
        // usual angle, so 90 degrees gives a linear gradient.
        if (double(m_radialAngle) != m_gradientAngle) {
            // Across the area at the angle, counter-clockwise from +x with y up.
            const double a = m_gradientAngle * M_PI / 180.0;
            const QPointF c = area.center();
            // Half the extent of the area along the gradient's direction, so the first and last
            // stops land on its edges. For an area of 100 by 50 it is 50 at 0 degrees and 25 at 90
            // degrees.
            const double reach = (std::abs(std::cos(a)) * area.width() + std::abs(std::sin(a)) * area.height()) / 2;
            const QPointF d(std::cos(a) * reach, std::sin(a) * reach);
            QLinearGradient gradient(c - d, c + d);
            gradient.setStops(m_gradient);
            painter.fillPath(outline, gradient);
        } else {
            // The radius is half the diagonal, so the last stop falls on the corners of the area:
            // 25 for one of 30 by 40.
            QRadialGradient gradient(area.center(), std::hypot(area.width(), area.height()) / 2);
            gradient.setStops(m_gradient);
            painter.fillPath(outline, gradient);
        }
        painter.restore();
    }
    if (!m_image.isNull()) {
        const QSizeF natural = m_image.size();
        QRectF target;
        const auto fitted = [&] {
            // The larger ratio decides, so the whole image fits. A 200 by 100 image in a 100 by
            // 100 area has ratios 2 and 1 and becomes 100 by 50; a smaller image is enlarged in
            // the same way.
            const double rx = natural.width() / area.width(), ry = natural.height() / area.height();
            QSizeF s
                = rx >= ry ? QSizeF(area.width(), natural.height() / rx) : QSizeF(natural.width() / ry, area.height());
            return QRectF(area.center() - QPointF(s.width() / 2, s.height() / 2), s);
        };
        const auto centred
            = [&] { return QRectF(area.center() - QPointF(natural.width() / 2, natural.height() / 2), natural); };
        // Both sides have to reach the area's size. A 200 by 50 image over 100 by 100 does not
        // count as large, so mode 0 keeps its natural size and the outline clips it.
        const bool large = natural.width() >= area.width() && natural.height() >= area.height();
        if (m_imageScaleMode == 1)
            target = area;
        else if (m_imageScaleMode == 3 || (m_imageScaleMode == 0 && large))
            target = fitted();
        else
            target = centred();
        painter.save();
        painter.setClipPath(outline);
        painter.setOpacity(m_imageAlpha);
        // Upright inside the flipped painter.
        painter.translate(0, target.top() + target.bottom());
        painter.scale(1, -1);
        painter.drawImage(target, m_image);
        painter.restore();
    }
    painter.restore();
    if (!m_title.isEmpty()) {
        AK::AttributedString text(m_title, m_textAttributes);
        AK::ParagraphStyle centred;
        centred.alignment = Qt::AlignHCenter;
        centred.lineBreakMode = AK::LineBreakMode::TruncatingTail;
        text.setParagraphStyle(centred);
        const QSizeF t = text.boundingSize();
        const double x = (area.width() - t.width()) / 2 + 4;
        // Counted from the bottom, so the 6 lifts the title above the middle. In a plain rectangle
        // 100 high, a text 20 high gets 46 here and is drawn with its top at 34 instead of 40.
        const double yUp = (area.height() - t.height()) / 2 + 6;
        painter.save();
        // The painter is back in the view's y-down coordinates, so the outline has to be turned
        // for the clip. The product applies the scale first and then the shift, taking y to height
        // minus y.
        QTransform flip = QTransform::fromScale(1, -1) * QTransform::fromTranslate(0, b.height());
        painter.setClipPath(flip.map(outline));
        text.draw(painter, QRectF(x, b.height() - yUp - t.height(), t.width(), t.height()));
        painter.restore();
    }
}

void RoundButton::mouseDown(QMouseEvent* event)
{
    if (!hit(event->position()))
        return;
    m_mouseDown = true;
    update();
}

void RoundButton::mouseUp(QMouseEvent* event)
{
    // The press has to have begun inside the outline and not been dropped since; mouseMoved and
    // mouseExited clear the flag, so dragging out and back does not click.
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    if (!hit(event->position())) {
        m_hovered = false;
        return;
    }
    m_hovered = true;
    // Sent last, with the press already cleared and the hover set, so the receiver sees the
    // button's settled state.
    sendActionByName(m_target.data(), m_action, this);
}

void RoundButton::mouseEntered(QEvent* event)
{
    auto* enter = dynamic_cast<QEnterEvent*>(event);
    if (enter && hit(enter->position())) {
        m_hovered = true;
        update();
    }
}

void RoundButton::mouseExited(QEvent*)
{
    // The leave event carries no position, so the cursor is asked for directly. While it is still
    // over the outline, the hover and the press are kept.
    const QPointF at = mapFromGlobal(QCursor::pos());
    if (!hit(at) && m_hovered) {
        m_hovered = false;
        m_mouseDown = false;
        update();
    }
}

void RoundButton::mouseMoved(QMouseEvent* event)
{
    // The hover follows the outline and not the widget's rectangle, so it can begin and end
    // without an enter or leave event. A repaint is asked for only when the state changes.
    const bool inside = hit(event->position());
    if (inside && !m_hovered) {
        m_hovered = true;
        update();
    } else if (!inside && m_hovered) {
        m_hovered = false;
        m_mouseDown = false;
        update();
    }
}

} // namespace RovoRodozoz
