/*
 * Draws a segmented control by hand and lets a click or a drag of the knob choose one segment. The
 * knob's x position decides which segment is painted as the chosen one, while the base class keeps
 * the selection, the labels and the images. Mouse down records the press, dragging moves the knob
 * without touching the selection, and mouse up turns the result into a selection and sends the
 * action. An animated move blocks and calls back into this class at each step, so the knob
 * position changes many times before the call returns.
 */
#include "RovoRodozoz/Palette/SelectOneSegmentedControl.h"

#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Drawing.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainterPath>

#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SelectOneSegmentedControl::SelectOneSegmentedControl(const QRectF& frame, QWidget* parent)
    : SegmentedControl(frame, parent)
{
    setWantsLayer(true);
    setMouseTracking(true);
    setTrackingMode(TrackingMode::SelectOne);
    setKnobXPosition(xPositionForSegment(selectedSegment()));
    m_imageSize = QSizeF(20, 20);
    setDefaults();
    const CommonColors& p = CommonColors::shared();
    m_selectColor = p.textNormalColor();
    m_defaultColor = p.textNormalColor();
    m_borderColor = p.textNormalColor();
    m_splitLineColor = p.segmentSplitLineColor();
    m_selectedFillColor = p.buttonNormalColor();
    m_font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false);
}

void SelectOneSegmentedControl::setDefaults()
{
    setRoundedCornerRadius(6.0);
    setAnimationDuration(double(0.1f));
}

// Shared by the five colour setters; an equal colour causes no repaint.
void SelectOneSegmentedControl::replace(QColor& slot, const QColor& color)
{
    if (slot == color)
        return;
    slot = color;
    update();
}

void SelectOneSegmentedControl::setSelectColor(const QColor& color) { replace(m_selectColor, color); }
void SelectOneSegmentedControl::setDefaultColor(const QColor& color) { replace(m_defaultColor, color); }
void SelectOneSegmentedControl::setBorderColor(const QColor& color) { replace(m_borderColor, color); }
void SelectOneSegmentedControl::setSplitLineColor(const QColor& color) { replace(m_splitLineColor, color); }
void SelectOneSegmentedControl::setSelectedFillColor(const QColor& color) { replace(m_selectedFillColor, color); }

void SelectOneSegmentedControl::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    update();
}

double SelectOneSegmentedControl::segmentWidth() const
{
    // Without segments the width is 0, which callers that divide by it have to check.
    return segmentCount() > 0 ? bounds().width() / segmentCount() : 0;
}

int SelectOneSegmentedControl::segmentForXPosition(double x) const
{
    const double s = segmentWidth();
    // Adding 0.5 before the cut rounds to the nearest start: with 50-point segments, 74 gives 1.98
    // and so segment 1, while 75 gives 2.
    return s > 0 ? int(x / s + 0.5) : 0;
}

double SelectOneSegmentedControl::xPositionForSegment(int segment) const
{
    // With 50-point segments, segment 2 starts at 100.5. Segment -1 gives -49.5, which
    // setKnobXPosition() refuses; that is how deselecting leaves the knob in place.
    return segment == 0 ? 0.0 : segmentWidth() * segment + 0.5;
}

void SelectOneSegmentedControl::setKnobXPosition(double x, bool animated)
{
    // The upper limit is the start of the last segment, 100.5 for three segments of 50 points, so
    // the knob cannot be dragged out of the control.
    if (x < 0 || x == m_knobX || x > xPositionForSegment(segmentCount() - 1))
        return;
    if (animated && m_duration > 0) {
        // Runs to its end before returning, redrawing at every step.
        DelegatedProgressAnimation slide(m_duration, AK::TimerAnimation::Curve::EaseInOut);
        // Each step comes back through delegatedProgressAnimation(), which uses the overload
        // without animation. An animated call there would start a new slide inside this one.
        slide.setStart(m_knobX);
        slide.setEnd(x);
        slide.setProgressDelegate(this);
        slide.setAnimationBlockingMode(AK::TimerAnimation::BlockingMode::Blocking);
        slide.startAnimation();
    } else {
        m_knobX = x;
    }
    update();
}

void SelectOneSegmentedControl::setSelectedSegment(int segment, bool animated)
{
    if (segment < -1 || segment >= segmentCount())
        return;
    // The knob moves first. As an animated slide blocks, the selection changes only after the knob
    // has arrived.
    setKnobXPosition(xPositionForSegment(segment), animated);
    if (segment < 0) {
        // There is no single selected segment to name for -1, so each segment is cleared on its
        // own.
        for (int i = 0; i < segmentCount(); ++i)
            setSelected(false, i);
        return;
    }
    // The base class has to be named here: a plain call would pick this class's one-argument
    // overload, which calls this method again without end.
    SegmentedControl::setSelectedSegment(segment);
}

void SelectOneSegmentedControl::delegatedProgressAnimation(DelegatedProgressAnimation*, double, double value)
{
    setKnobXPosition(value);
    // repaint() draws at once, whereas update() only queues a paint for the event loop, which has
    // to wait while the slide blocks.
    repaint();
}

bool SelectOneSegmentedControl::isKey() const { return window() && window()->isActiveWindow(); }

void SelectOneSegmentedControl::mouseEntered(QEvent*) { setCursor(Qt::PointingHandCursor); }
void SelectOneSegmentedControl::mouseExited(QEvent*) { setCursor(Qt::ArrowCursor); }

void SelectOneSegmentedControl::mouseDown(QMouseEvent* event)
{
    const QPointF at = event->position();
    m_tracking = false;
    // Leaving here keeps m_tracking false, so the drag and release that follow do nothing. It also
    // keeps the division by the segment width below from meeting a zero.
    if (!bounds().contains(at) || segmentCount() <= 0)
        return;
    const double s = segmentWidth();
    m_onKnob = QRectF(m_knobX, 0, s, bounds().height()).contains(at);
    m_pressAt = at;
    m_lastAt = at;
    // Rounds down, since this asks which segment lies under the pointer and not which start is
    // nearest: with 50-point segments, a press at 120 gives 2.
    m_pressedSegment = int(std::floor(at.x() / s));
    m_tracking = true;
}

void SelectOneSegmentedControl::mouseDragged(QMouseEvent* event)
{
    // A press beside the knob never updates m_lastAt, so mouseUp() takes it as a click on the
    // pressed segment however far the pointer has moved.
    if (!m_tracking || !m_onKnob)
        return;
    // A place outside the segments is refused: the knob stays.
    setKnobXPosition(m_knobX + (event->position().x() - m_lastAt.x()));
    // Stored even when the knob refused to move, because mouseUp() tells a drag from a click by
    // comparing this point with the press.
    m_lastAt = event->position();
}

void SelectOneSegmentedControl::mouseUp(QMouseEvent*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_lastAt == m_pressAt) {
        // A click first brings the knob to the current selection, which returns at once if it is
        // already there, and then slides it to the pressed segment.
        setKnobXPosition(xPositionForSegment(selectedSegment()), true);
        setSelectedSegment(m_pressedSegment);
    } else {
        // After a drag the nearest segment wins: with 50-point segments a knob left at 80 gives
        // 1.6, so segment 2 is chosen and the knob slides on to 100.5.
        setSelectedSegment(int(std::round(m_knobX / segmentWidth())));
    }
    // Sent after the selection is set, so that a receiver reads the new one. It also goes out when
    // the same segment is chosen again.
    sendAction();
}

void SelectOneSegmentedControl::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF r = bounds();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The order matters: the background paints every segment as unselected, the knob covers one of
    // them, and the outline goes over both.
    drawBackground(painter, r);
    drawKnob(painter, r);
    drawForeground(painter, r);
    painter.restore();
}

void SelectOneSegmentedControl::drawBackground(QPainter& painter, const QRectF& r)
{
    QColor line = m_splitLineColor;
    // Without a valid line colour the dividers are white in an active window and light grey in an
    // inactive one.
    if (line.isValid()) {
        if (!isKey())
            line.setAlphaF(0.98f);
    } else {
        line = QColor::fromRgbF(isKey() ? 1.0f : 0.9f, isKey() ? 1.0f : 0.9f, isKey() ? 1.0f : 0.9f, 1.0f);
    }
    const int n = segmentCount();
    if (n <= 0)
        return;
    const double s = r.width() / n;
    painter.setPen(QPen(line, 1));
    for (int i = 0; i < n; ++i) {
        const QRectF frame(s * i, 0, s, r.height());
        // The first segment has no divider. With 50-point segments the second one's divider covers
        // x 49 to 50 and stops two points short of the top and bottom edges.
        if (i >= 1 && n >= 2) {
            QPainterPath divider;
            divider.addRect(QRectF(s * i - 1, 2, 1, r.height() - 4));
            ExtendTool::strokeInside(divider, painter);
        }
        drawImageForSegment(painter, i, frame, false);
    }
}

void SelectOneSegmentedControl::drawKnob(QPainter& painter, const QRectF& r)
{
    const int n = segmentCount();
    if (n <= 0)
        return;
    const double s = r.width() / n;
    // During a slide the content in the knob changes halfway between two starts: with 50-point
    // segments a knob at 24 shows segment 0 and one at 26 shows segment 1.
    const int k = int(std::round(m_knobX / s));
    if (k < 0 || k >= n)
        return;
    QPainterPath clip;
    clip.addRoundedRect(r, m_radius, m_radius);
    // The knob is a plain rectangle, so without this clip its corners would stick out of the
    // rounded outline at the end segments.
    painter.setClipPath(clip);
    const QRectF knob(m_knobX - 1, r.y(), s, r.height());
    if (m_selectedFillColor.isValid()) {
        QColor fill = m_selectedFillColor;
        if (!isKey())
            fill.setAlphaF(0.98f);
        painter.fillRect(knob, fill);
    }
    drawImageForSegment(painter, k, knob, true);
}

void SelectOneSegmentedControl::drawForeground(QPainter& painter, const QRectF& r)
{
    QColor colour = m_borderColor;
    // The alpha set here replaces the one the border colour came with.
    if (colour.isValid())
        colour.setAlphaF(isKey() ? 0.54f : 0.98f);
    else
        colour = QColor::fromRgbF(isKey() ? 1.0f : 0.9f, isKey() ? 1.0f : 0.9f, isKey() ? 1.0f : 0.9f, 1.0f);
    QPainterPath outline;
    outline.addRoundedRect(r, m_radius, m_radius);
    painter.setPen(QPen(colour, 1));
    ExtendTool::strokeInside(outline, painter);
}

void SelectOneSegmentedControl::drawImageForSegment(QPainter& painter, int i, const QRectF& f, bool inKnob)
{
    const QImage image = imageForSegment(i);
    const QString label = labelForSegment(i);
    TextAttributes attributes;
    // Stays empty without a label, so the sums below work for an icon alone.
    QSizeF t(0, 0);
    if (!label.isEmpty()) {
        QColor colour = inKnob ? m_selectColor : m_defaultColor;
        if (!colour.isValid())
            colour = Qt::black;
        if (!isKey())
            colour.setAlphaF(0.98f);
        attributes.foregroundColor = colour;
        attributes.font = m_font;
        t = attributes.sizeOfText(label);
    }
    const auto drawLabel = [&](double x) {
        if (label.isEmpty())
            return;
        // The text box is centred and raised by one point. The ascent is then added because the
        // text is drawn from its baseline: a frame 24 high and text 16 high give a top of 3.
        const double top = (f.height() - t.height()) * 0.5 - 1;
        const double ascent = QFontMetricsF(AK::drawingFont(m_font)).ascent();
        attributes.drawAtBaseline(painter, label, QPointF(x, top + ascent), 0);
    };
    QImage shown;
    double opacity = 1.0;
    if (!image.isNull()) {
        if (isEnabledForSegment(i)) {
            // The icon keeps its own colours only when it is in the knob and its segment is
            // selected. While the knob slides, the segment it passes is not selected yet, so its
            // icon is still tinted.
            shown = inKnob && isSelectedForSegment(i)
                ? image
                : ExtendTool::createTintedImageWithColor(image, CommonColors::shared().iconNormalColor());
        } else {
            shown = ExtendTool::createTintedImageWithColor(image, Qt::gray);
            opacity = 0.10000000149011612;
        }
        if (!isKey())
            opacity = 0.8999999761581421;
    }
    // Without an icon the label is centred alone.
    if (shown.isNull()) {
        drawLabel(f.x() + (f.width() - t.width()) * 0.5);
        return;
    }
    const double gap = label.isEmpty() ? 0 : 4;
    // Icon, gap and label are centred as one group: in a frame 100 wide, a 20-point icon and a
    // 36-point label take 60, so the icon starts at 20 and the label at 44.
    const double x = f.x() + (f.width() - (m_imageSize.width() + gap + t.width())) * 0.5;
    const double y = f.y() + (f.height() - m_imageSize.height()) * 0.5;
    // Saving and restoring keeps the opacity to the icon, so the label below is drawn without it.
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(x, y), m_imageSize), shown);
    painter.restore();
    drawLabel(x + m_imageSize.width() + 4);
}

} // namespace RovoRodozoz
