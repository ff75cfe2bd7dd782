#pragma once
#include "Platform/AppKit/Control.h"

#include <QImage>
#include <QList>
#include <QString>

namespace Platform::AppKit {

// A row of segments side by side, each with a label or image, a tag and a selected
// flag. The system keeps these on the control's cell; here the control holds them.
class SegmentedControl : public Control {
    Q_OBJECT
public:
    // The system's numbers. Select-one keeps one segment selected (a selected segment
    // cannot be deselected on its own); select-any toggles; momentary shows a segment
    // selected only while it is pressed.
    enum class TrackingMode : unsigned { SelectOne = 0, SelectAny = 1, Momentary = 2, MomentaryAccelerator = 3 };
    enum class ControlSize : unsigned { Regular = 0, Small = 1, Mini = 2, Large = 3 };

    explicit SegmentedControl(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    // New segments are blank and unselected; segments past the count go.
    void setSegmentCount(int count);
    QString labelForSegment(int segment) const;
    void setLabel(const QString& label, int segment);
    QImage imageForSegment(int segment) const;
    void setImage(const QImage& image, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    using Control::setEnabled;
    // Out of range: 0.
    int tagForSegment(int segment) const;
    void setTag(int tag, int segment);

    bool isSelectedForSegment(int segment) const;
    void setSelected(bool selected, int segment);
    // The last segment selected (or clicked, when momentary); -1 when none.
    int selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(int segment);

    TrackingMode trackingMode() const { return m_trackingMode; }
    void setTrackingMode(TrackingMode mode) { m_trackingMode = mode; }
    // A smaller size draws a smaller font.
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);

    // The rectangle of a segment (equal widths), and the segment under a point or -1.
    QRectF rectForSegment(int segment) const;
    int segmentAtPoint(const QPointF& point) const;

protected:
    bool isFlipped() const override { return true; }
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    struct Segment {
        QString label;
        QImage image;
        int tag = 0;
        bool selected = false;
        bool enabled = true;
    };
    bool valid(int segment) const { return segment >= 0 && segment < m_segments.size(); }

    QList<Segment> m_segments;
    int m_selectedSegment = -1;
    int m_pressedSegment = -1;
    TrackingMode m_trackingMode = TrackingMode::SelectOne;
    ControlSize m_controlSize = ControlSize::Regular;
};

} // namespace Platform::AppKit
