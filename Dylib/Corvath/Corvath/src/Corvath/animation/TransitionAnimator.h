#pragma once
#include "Platform/AppKit/Animation.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>

namespace Platform::AppKit {
class View;
class ViewController;
} // namespace Platform::AppKit

// Told by a transition animator when a transition has ended.
class RootViewController {
public:
    RootViewController() = default;
    RootViewController(const RootViewController&) = default;
    RootViewController& operator=(const RootViewController&) = default;
    virtual ~RootViewController() = default;
    // The identifier of the view that was shown (may be empty).
    virtual void transitionCompletion(const QString& identifier) = 0;
};

// Replaces one view by another inside a container with a slide, cover or cross-fade.
// Frames are in the container's y-up numbers.
class TransitionAnimator : public QObject {
    Q_OBJECT
public:
    // Transition bits: one fade bit that joins a direction.
    enum Transition : std::uint64_t {
        Crossfade = 1,
        Up = 2,
        Down = 4,
        Left = 8,
        Right = 16,
        Leading = 32,
        Trailing = 64
    };
    // Styles: both views move, or one moves over the other; any other value slides nothing.
    enum Style : std::uint64_t { BothMove = 1, Cover = 2 };

    explicit TransitionAnimator(QObject* parent = nullptr);
    TransitionAnimator(
        double duration, Platform::AppKit::TimingFunction timing, std::uint64_t transition, QObject* parent = nullptr);

    RootViewController* rootViewController() const { return m_root; }
    void setRootViewController(RootViewController* root) { m_root = root; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    Platform::AppKit::TimingFunction mediaTimingFunction() const { return m_timing; }
    void setMediaTimingFunction(Platform::AppKit::TimingFunction timing) { m_timing = timing; }
    std::uint64_t transition() const { return m_transition; }
    void setTransition(std::uint64_t transition) { m_transition = transition; }
    std::uint64_t transitionStyle() const { return m_style; }
    void setTransitionStyle(std::uint64_t style) { m_style = style; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color) { m_background = color; }
    bool keepOriginalSize() const { return m_keepOriginalSize; }
    void setKeepOriginalSize(bool keep) { m_keepOriginalSize = keep; }
    QPointF origin() const { return m_origin; }
    // Only while the original size is kept (asserted).
    void setOrigin(const QPointF& origin);
    bool originSetted() const { return m_originSetted; }
    void setOriginSetted(bool set) { m_originSetted = set; }

    void animatePresentationToView(
        Platform::AppKit::View* destination, Platform::AppKit::View* source, bool fromIsRoot, bool isPush);
    void animatePresentationToViewController(Platform::AppKit::ViewController* destination,
        Platform::AppKit::ViewController* source, bool fromIsRoot, bool isPush);
    void notifyTransitionCompletion(const QString& identifier);

    QRectF slideStartFrame(std::uint64_t transition, std::uint64_t style, const QRectF& fromFrame,
        bool keepOriginalSize, const QRectF& originalFrame, bool isPush) const;
    QRectF slideStopFrame(
        std::uint64_t transition, const QRectF& fromFrame, bool keepOriginalSize, const QRectF& originalFrame) const;
    QRectF slideSourceStopFrame(
        std::uint64_t transition, std::uint64_t style, const QRectF& fromFrame, bool isPush) const;

private:
    // The direction bit that counts (8, 16, 4 or 2), leading and trailing resolved; 0 for none.
    static std::uint64_t direction(std::uint64_t transition);
    // The presentation on views; `done` runs when the group completes (with from-is-root or not).
    void present(Platform::AppKit::View* destination, Platform::AppKit::View* source, bool fromIsRoot, bool isPush,
        std::function<void(bool fromIsRoot)> done);

    RootViewController* m_root = nullptr;
    double m_duration = 0.3;
    Platform::AppKit::TimingFunction m_timing = Platform::AppKit::TimingFunction::EaseOut;
    std::uint64_t m_transition = 5;
    std::uint64_t m_style = 0;
    QColor m_background = Qt::transparent;
    bool m_keepOriginalSize = false;
    QPointF m_origin;
    bool m_originSetted = false;
};
