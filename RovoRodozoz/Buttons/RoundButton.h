#pragma once
#include "Pellion/progress/DeterminateAnimation.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"
#include "RovoRodozoz/Palette/DrawnProperty.h"

#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QTextCharFormat>

#include <limits>

namespace RovoRodozoz {

// A round (or rounded-rectangle) button that doubles as a progress indicator: over a painted
// background (colour, pattern, gradient, image, centred title) a track circle, a progress ring
// that fills along the outline as progress rises, and a percent label shown once the track
// circle stops breathing. A click inside the outline sends the action.
class RoundButton : public DeterminateAnimation {
    Q_OBJECT
public:
    enum Style : quint64 { RoundedRectangle = 0, Circle = 1 };
    static constexpr quint64 radialAngle = std::numeric_limits<quint64>::max();

    explicit RoundButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // The target's slot or invokable of that name, taking the button (QObject*) or nothing.
    QObject* target() const { return m_target.data(); }
    void setTarget(QObject* target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray& action) { m_action = action; }

    quint64 buttonStyle() const { return m_buttonStyle; }
    // Rebuilds the three layers over the bounds.
    void setButtonStyle(quint64 style);
    // When the gradient's angle equals it, the gradient is drawn radially.
    quint64 backgroundViewGradientRadialAngle() const { return m_radialAngle; }
    void setBackgroundViewGradientRadialAngle(quint64 angle) { m_radialAngle = angle; }
    double backgroundCornerRadius() const { return m_backgroundCornerRadius; }
    void setBackgroundCornerRadius(double radius) { setAndUpdate(*this, m_backgroundCornerRadius, radius); }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { setAndUpdate(*this, m_backgroundColor, color); }
    double backgroundPatternAlpha() const { return m_patternAlpha; }
    void setBackgroundPatternAlpha(double alpha) { setBackgroundPattern(m_pattern, alpha); }
    QImage backgroundPattern() const { return m_pattern; }
    void setBackgroundPattern(const QImage& pattern) { setBackgroundPattern(pattern, m_patternAlpha); }
    void setBackgroundPattern(const QImage& pattern, double alpha);
    double backgroundGradientAngle() const { return m_gradientAngle; }
    void setBackgroundGradientAngle(double degrees) { setBackgroundGradient(m_gradient, degrees); }
    QGradientStops backgroundGradient() const { return m_gradient; }
    // The angle goes back to 90 degrees.
    void setBackgroundGradient(const QGradientStops& gradient) { setBackgroundGradient(gradient, 90.0); }
    void setBackgroundGradient(const QGradientStops& gradient, double degrees);
    double backgroundImageAlpha() const { return m_imageAlpha; }
    void setBackgroundImageAlpha(double alpha) { setBackgroundImage(m_image, alpha); }
    // 1 stretches, 3 fits keeping the aspect, 0 fits when the image is large enough, others
    // keep the natural size; all centred.
    quint64 backgroundImageScaleMode() const { return m_imageScaleMode; }
    void setBackgroundImageScaleMode(quint64 mode) { setBackgroundImage(m_image, m_imageAlpha, mode); }
    QImage backgroundImage() const { return m_image; }
    void setBackgroundImage(const QImage& image) { setBackgroundImage(image, m_imageAlpha); }
    void setBackgroundImage(const QImage& image, double alpha) { setBackgroundImage(image, alpha, m_imageScaleMode); }
    void setBackgroundImage(const QImage& image, double alpha, quint64 scaleMode);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { setBorderColor(m_borderColor, width); }
    // Kept and animatable; no drawing reads it.
    double borderColorAlpha() const { return m_borderColorAlpha; }
    void setBorderColorAlpha(double alpha) { setAndUpdate(*this, m_borderColorAlpha, alpha); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { setBorderColor(color, m_borderWidth); }
    void setBorderColor(const QColor& color, double width);
    QTextCharFormat textAttributes() const { return m_textAttributes; }
    void setTextAttributes(const QTextCharFormat& attributes) { m_textAttributes = attributes; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { setAndUpdate(*this, m_title, title); }

    // The track circle pulses until stopped; stopping shows the percent label.
    void startBreathingEffect();
    void stopBreathingEffect();
    // Empties the ring at once and hides the label.
    void removeProgress();
    // The animation the button runs on a change of "borderColorAlpha": endless, reversing.
    static std::shared_ptr<Platform::AppKit::Animation> defaultAnimationForKey(const QString& key);

    // The outline in the layers' y-up numbers.
    QPainterPath generatePath() const;
    Platform::AppKit::ShapeLayer* backgroundCircle() const { return m_backgroundCircle.get(); }
    Platform::AppKit::ShapeLayer* progressLayer() const { return m_progressLayer.get(); }
    Platform::AppKit::TextLayer* percentLabelLayer() const { return m_percentLabel.get(); }
    bool isHovered() const { return m_hovered; }

    void updateProgress() override;
    void notifyViewRedesigned() override;
    // The layers follow the bounds on every frame change.
    void configureLayers() override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void buildLayers();
    void placeLayers();
    bool hit(const QPointF& viewPoint) const;

    QPointer<QObject> m_target;
    QByteArray m_action;
    quint64 m_buttonStyle = RoundedRectangle;
    quint64 m_radialAngle = radialAngle;
    double m_backgroundCornerRadius = 0;
    QColor m_backgroundColor;
    double m_patternAlpha = 1.0;
    QImage m_pattern;
    double m_gradientAngle = 90.0;
    QGradientStops m_gradient;
    double m_imageAlpha = 1.0;
    quint64 m_imageScaleMode = 3;
    QImage m_image;
    double m_borderWidth = 2.0;
    double m_borderColorAlpha = 1.0;
    QColor m_borderColor;
    QTextCharFormat m_textAttributes;
    QString m_title;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundCircle;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
    std::shared_ptr<Platform::AppKit::TextLayer> m_percentLabel;
    bool m_showPercent = false;
    bool m_hovered = false;
    bool m_mouseDown = false;
};

} // namespace RovoRodozoz
