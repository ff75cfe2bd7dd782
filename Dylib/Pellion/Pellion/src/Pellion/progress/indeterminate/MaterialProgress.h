/*
 * Holds the state of an endless ring: the stroke range, the angle reached so far, and the layers
 * and animations that use them. The view is its own animation delegate, which is how the end of
 * one stroke cycle leads to the next. Several setters only store a number, which takes effect when
 * the strokes are rebuilt or the next cycle ends.
 */
#pragma once
#include "Pellion/progress/IndeterminateAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"

#include <memory>

// The busy ring: an arc that shrinks and grows while the whole ring turns, with an
// optional text in its middle. Main thread only.
class MaterialProgress : public IndeterminateAnimation, public Platform::AppKit::AnimationDelegate {
public:
    explicit MaterialProgress(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    double strokeStart() const { return m_strokeStart; }
    void setStrokeStart(double value) { m_strokeStart = value; }
    double strokeEnd() const { return m_strokeEnd; }
    // Besides the length of the arc, this sets how far the ring moves on after each cycle: 0.9
    // means nine tenths of a turn.
    void setStrokeEnd(double value) { m_strokeEnd = value; }
    // -1.0 is automatic: a tenth of the ring's radius.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    bool isClockwise() const { return m_isClockwise; }
    void setIsClockwise(bool clockwise);
    double currentRotation() const { return m_currentRotation; }
    // The layer is not turned here; the next finished cycle adds its step to this angle and
    // applies the sum.
    void setCurrentRotation(double radians) { m_currentRotation = radians; }
    double pi2() const { return m_pi2; }
    // The length of a full turn in radians, used both as a factor and as a divisor for the
    // remainder. It must not be 0, which would make the rotation not a number.
    void setPi2(double turn) { m_pi2 = turn; }

    const std::shared_ptr<Platform::AppKit::ShapeLayer>& backgroundRotationLayer() const
    {
        return m_backgroundRotationLayer;
    }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& progressLayer() const { return m_progressLayer; }
    const std::shared_ptr<Platform::AppKit::TextLayer>& percentLabelLayer() const { return m_percentLabelLayer; }
    const std::shared_ptr<Platform::AppKit::AnimationGroup>& animationGroup() const { return m_animationGroup; }
    const std::shared_ptr<Platform::AppKit::BasicAnimation>& rotationAnimation() const { return m_rotationAnimation; }

    // The text in the ring; null clears it.
    void updateText(const QString& text);
    bool isFlipped() const override { return m_isClockwise; }

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void startAnimation() override;
    void stopAnimation() override;
    // An override has to call this version, since it starts the next cycle.
    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

protected:
    // Gives the group its two strokes and its delegate, so it has to run before the group is added
    // to a layer.
    void makeStrokeAnimationGroup();
    std::shared_ptr<Platform::AppKit::BasicAnimation> makeAnimationforKeyPath(const QString& keyPath) const;

private:
    double m_duration = 1.5;
    double m_strokeStart = 0.0;
    double m_strokeEnd = 0.9;
    double m_lineWidth = -1.0;
    bool m_isClockwise = false;
    double m_currentRotation = 0.0;
    double m_pi2 = 2 * M_PI;
    // Parent of m_progressLayer, so its steady turning adds to the step that the inner layer makes
    // after each cycle.
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundRotationLayer;
    // Made in the constructor; while it is null, configureLayers and notifyViewRedesigned stop
    // after their base call.
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
    std::shared_ptr<Platform::AppKit::TextLayer> m_percentLabelLayer;
    std::shared_ptr<Platform::AppKit::AnimationGroup> m_animationGroup;
    std::shared_ptr<Platform::AppKit::BasicAnimation> m_rotationAnimation;
};
