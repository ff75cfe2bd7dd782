#pragma once
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QColor>
#include <QImage>
#include <QStringList>

namespace RovoRodozoz {

class BubbleLabel;
class SliderIcon;
class SliderThumbView;
class SliderTickMarksView;

// A flat slider drawn with views and layers: a 2-point track filled from the left up to
// a round thumb, optional step dots and end images, and a value bubble over the thumb
// while it is dragged. It snaps to steps, can show texts instead of numbers, and sends
// its action on every change of value.
class Slider : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit Slider(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double minimumValue() const { return m_minimumValue; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximumValue; }
    void setMaximumValue(double value);
    double step() const { return m_step; }
    void setStep(double step);
    double rawValue() const { return m_rawValue; }
    void setRawValue(double value);
    void snapsThumbToTicks();
    // A point in the track's own numbers; whether the pointer is still near the track
    // (2 % before its start to 3 % past its end).
    bool calculateValueFromTouchPoint(const QPointF& point);
    void updateIntensity(bool animated);

    QColor thumbOnColor() const { return m_thumbOnColor; }
    void setThumbOnColor(const QColor& c);
    QColor trackOnColor() const { return m_trackOnColor; }
    void setTrackOnColor(const QColor& c);
    QColor thumbOffColor() const { return m_thumbOffColor; }
    void setThumbOffColor(const QColor& c);
    QColor trackOffColor() const { return m_trackOffColor; }
    void setTrackOffColor(const QColor& c);
    QColor disabledColor() const { return m_disabledColor; }
    void setDisabledColor(const QColor& c);
    QColor tickMarksColor() const { return m_tickMarksColor; }
    void setTickMarksColor(const QColor& c);
    void updateColors();

    // The control's own enabled state (Qt's stays on, as the thumb's look needs events).
    bool isSliderEnabled() const { return m_enabled; }
    void setSliderEnabled(bool enabled);

    QImage leftImage() const;
    void setLeftImage(const QImage& image);
    QImage rightImage() const;
    void setRightImage(const QImage& image);
    bool enabledValueLabel() const { return m_enabledValueLabel; }
    void setEnabledValueLabel(bool on);
    quint64 precision() const { return m_precision; }
    void setPrecision(quint64 precision);
    QStringList bubbleDatasource() const { return m_bubbleDatasource; }
    void setBubbleDatasource(const QStringList& texts);

    // The track mask: the track with 5 points to spare each side, and while disabled a
    // gap around the thumb.
    QPainterPath createTrackLayerPath() const;
    void updateTrackOverlayLayer();
    bool pointInside(const QPointF& point) const;

    bool mouseIsHeldDrag() const { return m_mouseIsHeldDrag; }
    Platform::AppKit::View* trackView() const { return m_trackView; }
    Platform::AppKit::View* intensityView() const { return m_intensityView; }
    SliderTickMarksView* tickMarksView() const { return m_tickMarksView; }
    SliderThumbView* thumbView() const { return m_thumbView; }
    SliderIcon* leftIcon() const { return m_leftIcon; }
    SliderIcon* rightIcon() const { return m_rightIcon; }
    BubbleLabel* bubble() const;
    // The thumb's centre from the track's left edge.
    double thumbCenterX() const { return m_thumbCenterX; }

protected:
    void performLayout() override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void setupContent();
    void layoutContent();
    void layoutTrack();
    QPointF toTrack(const QPointF& point) const;
    void endDrag();

    double m_value = 0;
    double m_maximumValue = 10;
    double m_minimumValue = 0;
    QColor m_thumbOnColor, m_trackOnColor, m_thumbOffColor, m_trackOffColor, m_disabledColor, m_tickMarksColor;
    double m_step = 0;
    bool m_enabledValueLabel = false;
    quint64 m_precision = 0;
    QStringList m_bubbleDatasource;
    Platform::AppKit::View* m_placeHolder = nullptr;
    Platform::AppKit::View* m_trackView = nullptr;
    Platform::AppKit::View* m_intensityView = nullptr;
    SliderTickMarksView* m_tickMarksView = nullptr;
    SliderThumbView* m_thumbView = nullptr;
    SliderIcon* m_leftIcon = nullptr;
    SliderIcon* m_rightIcon = nullptr;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_trackOverlayLayer;
    double m_intensityWidth = 0;
    double m_thumbCenterX = 0;
    double m_rawValue = 0;
    bool m_mouseIsHeldDrag = false;
    bool m_enabled = true;
};

} // namespace RovoRodozoz
