#pragma once
#include "Corvath/animation/DelegatedProgressAnimation.h"
#include "Platform/AppKit/SegmentedControl.h"

#include <QColor>
#include <QFont>

namespace RovoRodozoz {

// A single-choice segmented control in the application's look: equal segments inside a
// rounded outline, a filled knob under the selected segment that slides to a newly chosen
// one, thin split lines between segments and icons tinted by state. A click or a drag of
// the knob chooses; the control then sends its action.
class SelectOneSegmentedControl : public Platform::AppKit::SegmentedControl, public DelegatedProgressAnimationDelegate {
    Q_OBJECT
public:
    explicit SelectOneSegmentedControl(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void setDefaults();

    double roundedCornerRadius() const { return m_radius; }
    void setRoundedCornerRadius(double radius) { m_radius = radius; }
    // 0 or less: the knob jumps.
    double animationDuration() const { return m_duration; }
    void setAnimationDuration(double seconds) { m_duration = seconds; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF& size) { m_imageSize = size; }
    QColor selectColor() const { return m_selectColor; }
    void setSelectColor(const QColor& color);
    QColor defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor splitLineColor() const { return m_splitLineColor; }
    void setSplitLineColor(const QColor& color);
    QColor selectedFillColor() const { return m_selectedFillColor; }
    void setSelectedFillColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);

    // The nearest segment start, and a segment's start (segments after the first start
    // half a point in).
    int segmentForXPosition(double x) const;
    double xPositionForSegment(int segment) const;
    double knobXPosition() const { return m_knobX; }
    void setKnobXPosition(double x) { setKnobXPosition(x, false); }
    // Refused below 0, past the last segment's start or when unchanged; animated, the knob
    // slides for the animation duration before the call returns.
    void setKnobXPosition(double x, bool animated);
    // Animated; -1 deselects and leaves the knob; beyond the segments changes nothing.
    void setSelectedSegment(int segment) { setSelectedSegment(segment, true); }
    void setSelectedSegment(int segment, bool animated);

    void delegatedProgressAnimation(DelegatedProgressAnimation* animation, double progress, double value) override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    bool isKey() const;
    double segmentWidth() const;
    void drawBackground(QPainter& painter, const QRectF& r);
    void drawKnob(QPainter& painter, const QRectF& r);
    void drawForeground(QPainter& painter, const QRectF& r);
    void drawImageForSegment(QPainter& painter, int segment, const QRectF& frame, bool inKnob);
    void replace(QColor& slot, const QColor& color);

    double m_radius = 6.0;
    double m_duration = double(0.1f);
    QSizeF m_imageSize { 20, 20 };
    QColor m_selectColor, m_defaultColor, m_borderColor, m_splitLineColor, m_selectedFillColor;
    QFont m_font;
    double m_knobX = 0;
    // The press being tracked: where it began, the last point, the segment under it and
    // whether it began on the knob.
    bool m_tracking = false;
    QPointF m_pressAt, m_lastAt;
    int m_pressedSegment = -1;
    bool m_onKnob = false;
};

} // namespace RovoRodozoz
