/*
 * Checks TransitionAnimator in two ways: the frames it computes, given as a table, and whole
 * transitions in real view trees. The animations run on the shared AK::Animator, whose time the
 * tests move by hand with advance(), so a state half way can be examined without waiting. A
 * transition puts the destination beside the source, moves or fades them, takes the source out and
 * then tells the root or the controllers. Views taken out have no parent left, so the tests delete
 * them. The segues at the end wrap an animator with a preset transition.
 */
#include "Corvath/animation/TransitionAnimator.h"
#include "Corvath/animation/AnimatorSegue.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;
using AK::View;

namespace {

// A view that paints itself in one colour.
class Swatch : public View {
public:
    Swatch(const QColor& colour, const QRectF& frame = QRectF())
        : View(frame)
        , m_colour(colour)
    {
    }

protected:
    // Fills the whole bounds and not just the rectangle asked for, so any pixel inside the view
    // shows its colour.
    void drawRect(QPainter& painter, const QRectF&) override { painter.fillRect(bounds(), m_colour); }

private:
    QColor m_colour;
};

// Records each completion, so tests can check that it came, how often and with which identifier.
struct Root : RootViewController {
    QStringList told;
    void transitionCompletion(const QString& identifier) override { told << identifier; }
};

class Controller : public AK::ViewController {
public:
    // One entry for each call, holding its animated flag; comparing the whole list also shows that
    // the call came once.
    QList<bool> appeared, disappeared;
    void viewDidAppear(bool animated) override { appeared << animated; }
    void viewDidDisappear(bool animated) override { disappeared << animated; }
};

// Time is in seconds, and 1000 lies past the longest duration used here, 100, so whatever is
// running completes.
void settle() { AK::Animator::shared().advance(1000); }

} // namespace

TEST(TransitionAnimator, FramesByDirectionStyleAndPush)
{
    TransitionAnimator a;
    // The container's frame and the destination's own frame, which matters only in rows that keep
    // the size.
    const QRectF f(0, 0, 400, 300), o(10, 10, 150, 100);
    // The transition is a set of bits: 1 fade, 2 up, 4 down, 8 left, 16 right. Style 1 moves both
    // views; style 2 moves only the covering one, which is the destination on a push and the
    // source on a pop. Keeping the size applies along the movement only: "left kept" takes the
    // width 150 but the full height and stops at 400 - 150 = 250. The y axis points up, so "up"
    // enters from below at -100 and rests at 300 - 100 = 200.
    const struct {
        const char* name;
        std::uint64_t transition, style;
        bool keep, push;
        QRectF start, stop, sourceStop;
    } rows[] = {
        { "left both push", 9, 1, false, true, QRectF(400, 0, 400, 300), f, QRectF(-400, 0, 400, 300) },
        { "left both pop", 9, 1, false, false, QRectF(-400, 0, 400, 300), f, QRectF(400, 0, 400, 300) },
        { "left kept", 8, 1, true, true, QRectF(400, 0, 150, 300), QRectF(250, 0, 150, 300),
            QRectF(-400, 0, 400, 300) },
        { "right cover push", 16, 2, false, true, QRectF(-400, 0, 400, 300), f, f },
        { "right cover pop", 16, 2, false, false, QRectF(0, 0, 400, 300), f, QRectF(-400, 0, 400, 300) },
        { "down kept cover pop", 4, 2, true, false, QRectF(0, 0, 400, 100), QRectF(0, 0, 400, 100),
            QRectF(0, 300, 400, 300) },
        { "up both push kept", 2, 1, true, true, QRectF(0, -100, 400, 100), QRectF(0, 200, 400, 100),
            QRectF(0, 300, 400, 300) },
        { "left wins over up", 2 | 8, 1, false, true, QRectF(400, 0, 400, 300), f, QRectF(-400, 0, 400, 300) },
        { "no slide style", 9, 0, false, true, f, f, f },
        { "fade only", 1, 1, false, true, f, f, f },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a.slideStartFrame(r.transition, r.style, f, r.keep, o, r.push), r.start);
        // Takes neither style nor push: where the destination ends does not depend on them.
        EXPECT_EQ(a.slideStopFrame(r.transition, f, r.keep, o), r.stop);
        EXPECT_EQ(a.slideSourceStopFrame(r.transition, r.style, f, r.push), r.sourceStop);
    }
    // Leading follows the layout direction; an unknown direction moves nothing.
    const Qt::LayoutDirection was = QGuiApplication::layoutDirection();
    // The layout direction belongs to the whole application, so the old one is put back at the end
    // for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(a.slideStartFrame(32, 1, f, false, o, true), a.slideStartFrame(16, 1, f, false, o, true));
    EXPECT_EQ(a.slideStartFrame(64, 1, f, false, o, true), a.slideStartFrame(8, 1, f, false, o, true));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(a.slideStartFrame(32, 1, f, false, o, true), a.slideStartFrame(8, 1, f, false, o, true));
    QGuiApplication::setLayoutDirection(was);
}

TEST(TransitionAnimator, SlideMovesBothViewsAndTellsTheRoot)
{
    QTemporaryDir dir;
    View container(QRectF(0, 0, 400, 300));
    auto* source = new Swatch(Qt::red, QRectF(0, 0, 400, 300));
    container.addSubview(source);
    auto* destination = new Swatch(Qt::blue, QRectF(0, 0, 100, 100));
    destination->setIdentifier(QStringLiteral("next"));
    Root root;
    // With linear timing and a duration of 100, advancing by 50 is exactly half the way.
    TransitionAnimator a(100, AK::TimingFunction::Linear, TransitionAnimator::Left);
    a.setTransitionStyle(TransitionAnimator::BothMove);
    a.setRootViewController(&root);
    a.animatePresentationToView(destination, source, false, true);
    EXPECT_EQ(destination->superview(), &container);
    // Checked before any time has passed: the destination already has the container's size instead
    // of its own 100 by 100 and waits just outside the right edge.
    EXPECT_EQ(destination->systemFrame(), QRectF(400, 0, 400, 300));
    EXPECT_TRUE(destination->wantsLayer());
    // The AppKit mask for a flexible width (2) and a flexible height (16).
    EXPECT_EQ(destination->autoresizingMask(), 18u);

    // Half way: the source is on the left half, the destination on the right.
    AK::Animator::shared().advance(50);
    const QImage half = container.grab().toImage();
    half.save(dir.filePath(QStringLiteral("slide-half.png")));
    // The seam is at x = 200 now, so both samples lie well inside their views.
    EXPECT_EQ(QColor(half.pixel(20, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(half.pixel(380, 150)), QColor(Qt::blue));
    EXPECT_EQ(source->superview(), &container) << "no fade: the source stays until the end";
    EXPECT_TRUE(root.told.isEmpty());

    // The transition may delete the source or only detach it. The guarded pointer accepts both,
    // and deleting a null pointer at the end does nothing.
    QPointer<View> gone(source);
    settle();
    EXPECT_EQ(destination->systemFrame(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(gone ? gone->superview() : nullptr, nullptr);
    // The layer is needed only during the animation and is switched off afterwards.
    EXPECT_FALSE(destination->wantsLayer());
    EXPECT_EQ(root.told, QStringList { QStringLiteral("next") });
    // Autoresizing: the destination follows the container.
    container.setFrame(QRectF(0, 0, 500, 320));
    EXPECT_EQ(destination->frame().size(), QSizeF(500, 320));
    delete gone.data();
}

TEST(TransitionAnimator, DefaultFadeRemovesTheSourceEarlyAndANoneTransitionStillCompletes)
{
    View container(QRectF(0, 0, 200, 100));
    auto* source = new Swatch(Qt::red, QRectF(0, 0, 200, 100));
    container.addSubview(source);
    auto* destination = new Swatch(Qt::blue);
    Root root;
    TransitionAnimator a;
    // 4 for down plus 1 for fade. With the default style nothing slides, so the frame checked
    // below is the final one from the start.
    EXPECT_EQ(a.transition(), 5u);
    a.setDuration(100);
    a.setRootViewController(&root);
    a.animatePresentationToView(destination, source, false, true);
    EXPECT_EQ(destination->alphaValue(), 0.0);
    EXPECT_EQ(destination->systemFrame(), QRectF(0, 0, 200, 100));
    // Just past the 60 ms at which the source goes, while the fade itself takes 100 seconds: the
    // removal does not depend on the duration.
    AK::Animator::shared().advance(0.07);
    EXPECT_EQ(source->superview(), nullptr) << "gone 60 ms after the start";
    EXPECT_TRUE(root.told.isEmpty());
    settle();
    EXPECT_EQ(destination->alphaValue(), 1.0);
    EXPECT_EQ(root.told.size(), 1);
    delete source;

    // Transition 0: nothing fades or moves, the completion comes.
    auto* next = new Swatch(Qt::green, QRectF(0, 0, 10, 10));
    a.setTransition(0);
    a.setTransitionStyle(1);
    a.animatePresentationToView(next, destination, false, false);
    // Without the fade bit the view is opaque from the first moment instead of starting at 0.
    EXPECT_EQ(next->alphaValue(), 1.0);
    settle();
    EXPECT_EQ(next->systemFrame(), QRectF(0, 0, 200, 100));
    // The outgoing view was not faded either, so it can be used again as it is.
    EXPECT_EQ(destination->alphaValue(), 1.0);
    EXPECT_EQ(root.told.size(), 2);
    delete destination;

    // A source without a superview: nothing happens.
    Swatch lone(Qt::red);
    auto* orphan = new Swatch(Qt::blue);
    a.animatePresentationToView(orphan, &lone, false, true);
    settle();
    EXPECT_EQ(orphan->superview(), nullptr);
    // Still two: a transition that could not begin sends no completion.
    EXPECT_EQ(root.told.size(), 2);
    delete orphan;
}

TEST(TransitionAnimator, RootPresentationKeepsSizeAtAnOriginAndControllersAreTold)
{
    View host(QRectF(0, 0, 400, 300));
    auto* destination = new Swatch(Qt::blue, QRectF(0, 0, 150, 80));
    TransitionAnimator a(0.3, AK::TimingFunction::EaseInEaseOut, TransitionAnimator::Left);
    a.setOrigin(QPointF()); // the stored origin: no change, no assertion
    EXPECT_FALSE(a.originSetted());
    a.setKeepOriginalSize(true);
    a.setOrigin(QPointF(20, 30));
    // With the third argument true the second view is the host itself, and the destination goes
    // into it rather than beside it.
    a.animatePresentationToView(destination, &host, true, true);
    EXPECT_EQ(destination->superview(), &host);
    settle();
    // The origin is the one set above and the width is the view's own 150. The height is the
    // host's 300, because a move to the left keeps only the width.
    EXPECT_EQ(destination->systemFrame(), QRectF(20, 30, 150, 300));

    // Controllers with a duration of 0 hear of it not animated.
    View container(QRectF(0, 0, 200, 100));
    Controller from, to;
    from.setView(new View(QRectF(0, 0, 200, 100)));
    container.addSubview(from.view());
    to.setView(new View());
    // A duration of 0 is what makes the controllers hear "not animated".
    TransitionAnimator b(0, AK::TimingFunction::EaseOut, 9);
    b.animatePresentationToViewController(&to, &from, false, true);
    settle();
    EXPECT_EQ(to.appeared, QList<bool> { false });
    EXPECT_EQ(from.disappeared, QList<bool> { false });
    EXPECT_EQ(from.view()->parentWidget(), nullptr);
    EXPECT_EQ(to.view()->parentWidget(), &container);
    // A parent widget deletes its children, so the view leaves the container before that goes out
    // of scope.
    to.view()->setParent(nullptr);
}

TEST(AnimatorSegue, PresetsAndPerformOnMatchingEndsOnly)
{
    // Each preset is its direction bit plus 1 for the fade: 4 + 1, 2 + 1, 8 + 1 and 16 + 1.
    // Crossfade has the fade alone.
    EXPECT_EQ(SlideDownSegue::shared()->animator()->transition(), 5u);
    EXPECT_EQ(SlideUpSegue::shared()->animator()->transition(), 3u);
    EXPECT_EQ(SlideLeftSegue::shared()->animator()->transition(), 9u);
    EXPECT_EQ(SlideRightSegue::shared()->animator()->transition(), 17u);
    EXPECT_EQ(CrossfadeSegue::shared()->animator()->transition(), 1u);
    // One shared object per segue class, so a change made to its animator is seen by everyone who
    // uses it.
    EXPECT_EQ(SlideUpSegue::shared(), SlideUpSegue::shared());

    View container(QRectF(0, 0, 100, 100));
    auto* source = new View(QRectF(0, 0, 100, 100));
    container.addSubview(source);
    auto* destination = new View();
    AK::ViewController controller;
    AnimatorSegue segue;
    segue.setDuration(0);
    // One end is a view and the other a controller, a pair that perform() does not act on.
    segue.configuration(source, &controller);
    segue.perform(false, true);
    EXPECT_EQ(destination->superview(), nullptr);
    // Two views match, and the same segue can be configured again and performed.
    segue.configuration(source, destination);
    segue.perform(false, true);
    settle();
    EXPECT_EQ(destination->superview(), &container);
    EXPECT_EQ(source->superview(), nullptr);
    delete source;
}
