/*
 * Holds a row of equal-width segments, draws them and turns clicks into selection. mouseDown only
 * records the pressed segment; mouseUp changes the selection by tracking mode and sends the
 * action, provided the release is on the same segment. Each segment has its own selected flag,
 * while m_selectedSegment separately remembers one index, so code that changes either must
 * consider both. Segment indexes are checked with valid(): getters give an empty, false or zero
 * result when out of range, and setters change nothing.
 */
#include "Platform/AppKit/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Platform::AppKit {

SegmentedControl::SegmentedControl(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
}

void SegmentedControl::setSegmentCount(int count)
{
    // A negative count is taken as 0. Shrinking may drop the remembered segment, so its index is
    // checked after the resize.
    m_segments.resize(std::max(0, count));
    if (!valid(m_selectedSegment))
        m_selectedSegment = -1;
    update();
}

QString SegmentedControl::labelForSegment(int segment) const
{
    return valid(segment) ? m_segments.at(segment).label : QString();
}

void SegmentedControl::setLabel(const QString& label, int segment)
{
    if (valid(segment))
        m_segments[segment].label = label;
    update();
}

QImage SegmentedControl::imageForSegment(int segment) const
{
    return valid(segment) ? m_segments.at(segment).image : QImage();
}

void SegmentedControl::setImage(const QImage& image, int segment)
{
    if (valid(segment))
        m_segments[segment].image = image;
    update();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return valid(segment) && m_segments.at(segment).enabled;
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (valid(segment))
        m_segments[segment].enabled = enabled;
    update();
}

int SegmentedControl::tagForSegment(int segment) const { return valid(segment) ? m_segments.at(segment).tag : 0; }

void SegmentedControl::setTag(int tag, int segment)
{
    // The tag is not drawn, so no repaint is needed, unlike in the other segment setters.
    if (valid(segment))
        m_segments[segment].tag = tag;
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    return valid(segment) && m_segments.at(segment).selected;
}

void SegmentedControl::setSelected(bool selected, int segment)
{
    if (!valid(segment))
        return;
    if (m_trackingMode == TrackingMode::SelectOne) {
        // One stays selected: only another segment's selection takes it away.
        if (!selected)
            return;
        // All flags are cleared before the new one is set, which leaves exactly one segment
        // selected.
        for (auto& s : m_segments)
            s.selected = false;
    }
    m_segments[segment].selected = selected;
    if (selected)
        m_selectedSegment = segment;
    else if (m_selectedSegment == segment) {
        // When the remembered segment is turned off, the highest index still selected takes its
        // place, or -1 if there is none. With 0, 1 and 3 selected and 1 remembered, turning 1 off
        // leaves 3.
        m_selectedSegment = -1;
        for (int i = 0; i < m_segments.size(); ++i)
            if (m_segments.at(i).selected)
                m_selectedSegment = i;
    }
    update();
}

void SegmentedControl::setSelectedSegment(int segment) { setSelected(true, segment); }

void SegmentedControl::setControlSize(ControlSize size)
{
    m_controlSize = size;
    update();
}

QRectF SegmentedControl::rectForSegment(int segment) const
{
    if (!valid(segment))
        return QRectF();
    // A valid index means there is at least one segment, so this never divides by zero. With width
    // 300 and four segments, segment 2 spans 150 to 225.
    const double w = width() / double(m_segments.size());
    return QRectF(segment * w, 0, w, height());
}

int SegmentedControl::segmentAtPoint(const QPointF& point) const
{
    // QRectF::contains counts the edges as inside, so a point on the line between two segments
    // belongs to the left one, which is tested first.
    for (int i = 0; i < m_segments.size(); ++i)
        if (rectForSegment(i).contains(point))
            return i;
    return -1;
}

void SegmentedControl::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF outline = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_controlSize == ControlSize::Regular || m_controlSize == ControlSize::Large ? 5 : 3;
    QPainterPath frame;
    frame.addRoundedRect(outline, radius, radius);
    painter.save();
    // Segment fills are plain rectangles; the clip cuts them to the rounded outline at both ends
    // of the row.
    painter.setClipPath(frame);
    painter.fillRect(bounds(), palette().color(QPalette::Button));
    QFont f = font();
    f.setPointSizeF(m_controlSize == ControlSize::Mini ? 9 : m_controlSize == ControlSize::Small ? 11 : 13);
    painter.setFont(f);
    for (int i = 0; i < m_segments.size(); ++i) {
        const Segment& s = m_segments.at(i);
        const QRectF r = rectForSegment(i);
        // In the momentary modes the selected flags are ignored and only a press lights a segment;
        // in the others a pressed segment is lit along with the selected ones.
        const bool lit
            = m_trackingMode == TrackingMode::Momentary || m_trackingMode == TrackingMode::MomentaryAccelerator
            ? i == m_pressedSegment
            : s.selected || i == m_pressedSegment;
        if (lit)
            painter.fillRect(r, palette().color(QPalette::Highlight));
        const bool on = isEnabled() && s.enabled;
        if (!s.image.isNull()) {
            QSizeF size = s.image.deviceIndependentSize();
            // An image is only ever scaled down, with its proportions kept; a smaller one is
            // centred at its own size.
            if (size.width() > r.width() || size.height() > r.height())
                size.scale(r.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(r.center());
            painter.setOpacity(on ? 1.0 : 0.4);
            painter.drawImage(target, s.image);
            // Opacity is put back so that the divider and the following segments aren't dimmed by
            // a disabled image.
            painter.setOpacity(1.0);
        } else {
            painter.setPen(palette().color(
                on ? QPalette::Active : QPalette::Disabled, lit ? QPalette::HighlightedText : QPalette::ButtonText));
            painter.drawText(r, Qt::AlignCenter, s.label);
        }
        if (i > 0) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(QPointF(r.left(), 0), QPointF(r.left(), height()));
        }
    }
    // The clip has to go before the outline is stroked, or it would cut off the outer half of the
    // line.
    painter.restore();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
}

void SegmentedControl::mouseDown(QMouseEvent* event)
{
    const int i = segmentAtPoint(event->position());
    // A point outside the row gives -1, which isEnabledForSegment reports as false, so such a
    // press is ignored too.
    if (!isEnabled() || !isEnabledForSegment(i))
        return;
    m_pressedSegment = i;
    update();
}

void SegmentedControl::mouseUp(QMouseEvent* event)
{
    // The press is cleared before anything else, so every way out leaves no segment lit as
    // pressed, and the action's receiver already sees it ended. Releasing elsewhere cancels the
    // click.
    const int pressed = std::exchange(m_pressedSegment, -1);
    update();
    if (pressed < 0 || segmentAtPoint(event->position()) != pressed)
        return;
    switch (m_trackingMode) {
    case TrackingMode::SelectOne:
        setSelected(true, pressed);
        break;
    case TrackingMode::SelectAny:
        setSelected(!isSelectedForSegment(pressed), pressed);
        // Replaces what setSelected remembered, so the action can tell which segment was clicked
        // even when the click turned it off.
        m_selectedSegment = pressed;
        break;
    case TrackingMode::Momentary:
    case TrackingMode::MomentaryAccelerator:
        // Nothing stays selected; the action still learns which segment was clicked.
        m_selectedSegment = pressed;
        break;
    }
    sendAction();
}

} // namespace Platform::AppKit
