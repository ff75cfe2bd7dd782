/*
 * Checks the split-view controller with real panes, mouse events and grabbed pictures. Each test
 * builds a Split, a 300 by 100 view with two coloured panes and a 4-point divider, changes it
 * through the controller or by events sent to its split view, and reads back frames, notices and
 * colours. The side-by-side numbers follow from one sum: first pane, divider and second pane fill
 * the view, as in 120 + 4 + 176 = 300. Animated changes move on when the test advances the shared
 * animator.
 */
#include "ControlStates.h"

#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/View.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Palette/SplitViewChild.h"
#include "RovoRodozoz/Palette/SplitViewController.h"
#include "RovoRodozoz/Palette/SplitViewControllerView.h"
#include "RovoRodozoz/Window/LayerBackedView.h"
#include "support/HeldClock.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;
using Cursor = SplitViewControllerView::DividerCursor;

namespace {

// A pane of one colour with limits of its own.
class Pane : public AK::ViewController, public SplitViewChild {
public:
    Pane(QColor colour, double length, double min = 0, double max = std::numeric_limits<float>::max())
        : m_colour(colour)
        , m_length(length)
        , m_min(min)
        , m_max(max)
    {
    }
    double minimumLengthInSplitViewController(SplitViewController*) const override { return m_min; }
    double maximumLengthInSplitViewController(SplitViewController*) const override { return m_max; }
    bool canCollapseInSplitViewController(SplitViewController*) const override { return collapsible; }
    bool collapsible = true;
    AK::View* pane() { return static_cast<AK::View*>(view()); }

protected:
    void loadView() override
    {
        // The frame is a square, so the length holds along either axis: a pane of 120 starts both
        // 120 wide and 120 high.
        auto* v = new LayerBackedView(QRectF(0, 0, m_length, m_length));
        v->setBackgroundColor(m_colour);
        setView(v);
    }

private:
    QColor m_colour;
    double m_length, m_min, m_max;
};

// The pointers first and second are fixed at construction and do not follow later inserts or
// transitions: once the first child is replaced, first still points to the pane that was taken
// out.
struct Split {
    // The arguments go to the first pane alone. The second asks for 50 but gets what is left, 300
    // - 120 - 4 = 176 by default.
    explicit Split(double firstLength = 120, double min = 0, double max = std::numeric_limits<float>::max())
    {
        first = new Pane(Qt::red, firstLength, min, max);
        second = new Pane(Qt::blue, 50);
        controller.addChildViewController(first);
        controller.addChildViewController(second);
        root = static_cast<AK::View*>(controller.view());
        root->setFrame(QRectF(0, 0, 300, 100));
        controller.setDividerThickness(4);
    }
    SplitViewController controller;
    Pane* first;
    Pane* second;
    AK::View* root;
};

// Every notice of one name.
struct Notices {
    // A null object means that the sender does not matter. The handler captures this, so a Notices
    // must stay where it was built and not be copied or moved.
    explicit Notices(const QString& name)
    {
        token = Platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const Platform::Notification& n) { objects.push_back(n.object); });
    }
    ~Notices() { Platform::NotificationCenter::defaultCenter().removeObserver(token); }
    Platform::NotificationCenter::Token token;
    std::vector<QObject*> objects;
};

// Coordinates are the widget's own. sendEvent delivers at once, so frames and notices can be read
// as soon as this returns.
void drag(QWidget& w, QPointF from, QPointF to)
{
    ControlStates::press(w, from);
    QMouseEvent e(QEvent::MouseMove, to, w.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
    ControlStates::release(w, to);
}

} // namespace

// Side by side and stacked, the divider's colour between the panes; a first pane longer than
// the view is cut to leave room for the divider.
TEST(SplitViewController, PanesAndDividerAsPictures)
{
    Split s;
    EXPECT_EQ(s.first->pane()->frame(), QRectF(0, 0, 120, 100));
    EXPECT_EQ(s.second->pane()->frame(), QRectF(124, 0, 176, 100));
    s.controller.setDividerColor(Qt::green);
    QImage shot = ControlStates::grab(*s.root, QStringLiteral("SplitView-side-by-side"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(60, 50), QColor(Qt::red)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(122, 50), QColor(Qt::green)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(200, 50), QColor(Qt::blue)));

    // The panes now share the height. The first is 100 high from the side-by-side layout and can
    // keep 100 - 4 = 96 of it, which leaves the second at 100 with no height.
    s.controller.setVertical(true);
    EXPECT_EQ(s.first->pane()->frame(), QRectF(0, 0, 300, 96)) << "cut to the view less the divider";
    EXPECT_EQ(s.second->pane()->frame(), QRectF(0, 100, 300, 0));
    // The controller takes the first pane's present length as the wanted one. After the new layout
    // the divider lies at 40 to 44, so the samples at 20, 42 and 70 fall in red, green and blue.
    s.first->pane()->setFrame(QRectF(0, 0, 300, 40));
    s.controller.resizeChildViewcontrollers();
    shot = ControlStates::grab(*s.root, QStringLiteral("SplitView-stacked"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 20), QColor(Qt::red)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 42), QColor(Qt::green)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 70), QColor(Qt::blue)));
}

// A drag of the divider resizes the first pane within its limits, framed by the two notices;
// at a limit the cursor is the one-way one. A double click, or a click with other than two
// children, starts nothing.
TEST(SplitViewController, DividerDragKeepsTheFirstPaneWithinItsLimits)
{
    Split s(120, 50, 200);
    auto* split = s.controller.splitView();
    Notices begin(SplitViewController::willBeginLiveResizeNotification());
    Notices end(SplitViewController::didFinishLiveResizeNotification());
    // The area that takes the mouse reaches 2 points beyond the divider on each side: it starts at
    // 120 - 2 = 118 and is 4 + 2 + 2 = 8 wide.
    EXPECT_EQ(split->splitterRect(), QRectF(118, 0, 8, 100));

    // The splitter starts at 118, so this press grabs it 121 - 118 = 3 points in. The move to 171
    // then gives a width of 171 - 3 = 168, not 120 + 50 = 170.
    ControlStates::press(*split, QPointF(121, 50));
    EXPECT_TRUE(s.controller.isResizingWithDivider());
    QMouseEvent moved(QEvent::MouseMove, QPointF(171, 50), split->mapToGlobal(QPointF(171, 50)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &moved);
    EXPECT_EQ(s.first->pane()->frame().width(), 168); // the grab stays 3 points into the splitter
    EXPECT_EQ(split->dividerCursor(), Cursor::LeftRight);
    ControlStates::release(*split, QPointF(171, 50));
    EXPECT_FALSE(s.controller.isResizingWithDivider());
    EXPECT_EQ(s.second->pane()->frame().left(), 172);
    ASSERT_EQ(begin.objects.size(), 1u);
    EXPECT_EQ(begin.objects.front(), &s.controller);
    EXPECT_EQ(end.objects.size(), 1u);

    // The splitter now starts at 166, so the grab is 4 points in and the drag asks for 290 - 4 =
    // 286, above the limit of 200.
    drag(*split, QPointF(170, 50), QPointF(290, 50));
    EXPECT_EQ(s.first->pane()->frame().width(), 200) << "held at the maximum";
    // Grabbed 2 points in from 198, this asks for 10 - 2 = 8, below the limit of 50.
    drag(*split, QPointF(200, 50), QPointF(10, 50));
    EXPECT_EQ(s.first->pane()->frame().width(), 50) << "held at the minimum";
    ControlStates::press(*split, QPointF(51, 50));
    QMouseEvent past(QEvent::MouseMove, QPointF(0, 50), split->mapToGlobal(QPointF(0, 50)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &past);
    // Read before the release, while the pane is held at its minimum and can only grow to the
    // right.
    EXPECT_EQ(split->dividerCursor(), Cursor::ResizeRight);
    ControlStates::release(*split, QPointF(0, 50));
    // One notice for each of the four drags, even the last, which left the width at 50.
    EXPECT_EQ(begin.objects.size(), 4u);

    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(51, 50), split->mapToGlobal(QPointF(51, 50)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &twice);
    EXPECT_EQ(begin.objects.size(), 4u) << "a double click starts no drag";

    s.controller.addChildViewController(new Pane(Qt::yellow, 10));
    // With a first pane of 50 points this spot lies on the splitter, so it is the child count that
    // keeps the drag from starting.
    ControlStates::press(*split, QPointF(51, 50));
    ControlStates::release(*split, QPointF(51, 50));
    EXPECT_EQ(begin.objects.size(), 4u) << "three children: no drag";
}

// Collapsing the second pane lets the first fill the view; expanding it with animation gives it
// back its former length; a child that may not collapse changes nothing and is not completed.
TEST(SplitViewController, CollapseAndExpandWithTheFormerLength)
{
    HeldClock held;
    Split s;
    int completed = 0;
    s.controller.collapseViewControllerAtIndex(1, false, [&] { ++completed; });
    EXPECT_TRUE(s.controller.isViewControllerCollapsedAtIndex(1));
    EXPECT_EQ(s.first->pane()->frame(), QRectF(0, 0, 300, 100));
    EXPECT_TRUE(s.second->pane()->isHidden());
    // The length of 176 is kept while the pane is hidden; expanding then leaves the first pane 300
    // - 4 - 176 = 120 again.
    EXPECT_EQ(s.controller.splitView()->vc2SizeBeforeCollpase(), 176);
    EXPECT_EQ(completed, 1);

    // The same call on a collapsed child expands it. The pane is shown at once, but the completion
    // waits for the end of the animation.
    s.controller.collapseViewControllerAtIndex(1, true, [&] { ++completed; });
    EXPECT_FALSE(s.second->pane()->isHidden());
    EXPECT_EQ(completed, 1) << "completed when the animation ends";
    AK::Animator::shared().advance(1.0);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(s.first->pane()->frame(), QRectF(0, 0, 120, 100));
    EXPECT_EQ(s.second->pane()->frame(), QRectF(124, 0, 176, 100));

    s.first->collapsible = false;
    // A refusal drops the completion too, so a caller must not wait for it: the count stays at 2.
    s.controller.collapseViewControllerAtIndex(0, false, [&] { ++completed; });
    EXPECT_FALSE(s.controller.isViewControllerCollapsedAtIndex(0));
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(s.controller.viewControllerAtIndex(2), nullptr);
}

// A child inserted at 0 puts its view first among the split view's subviews; removing it takes
// that view away; a transition puts the new controller in the old one's place and pane.
TEST(SplitViewController, InsertRemoveAndTransitionKeepPanesInChildOrder)
{
    Split s;
    auto* split = s.controller.splitView();
    auto* third = new Pane(Qt::yellow, 60);
    s.controller.insertChildViewController(third, 0);
    ASSERT_EQ(split->subviews().size(), 3);
    EXPECT_EQ(split->subviews().first(), third->pane());
    EXPECT_EQ(third->pane()->frame().width(), 60) << "laid out as the first pane";
    s.controller.removeChildViewControllerAtIndex(0);
    EXPECT_EQ(split->subviews().size(), 2);
    EXPECT_FALSE(third->pane()->parentWidget());
    // Removal leaves the controller to the caller, so the test frees it.
    delete third;

    auto* replacement = new Pane(Qt::magenta, 10);
    // Taken before the swap: the replacement must get this frame and not one made from its own
    // length of 10.
    const QRectF oldFrame = s.first->pane()->frame();
    s.controller.transitionFromViewControllerAtIndex(0, replacement);
    EXPECT_EQ(s.controller.viewControllerAtIndex(0), replacement);
    EXPECT_EQ(s.controller.childViewControllers().size(), 2);
    EXPECT_FALSE(s.controller.isInTransition());
    EXPECT_EQ(replacement->pane()->frame(), oldFrame);
    EXPECT_EQ(split->subviews().first(), replacement->pane()) << "in the old view's place";
    EXPECT_EQ(splitViewControllerOf(replacement), &s.controller);
    EXPECT_EQ(splitViewControllerOf(replacement->pane()), &s.controller);

    // The old controller only leaves its parent: a caller keeping it can show it again.
    QPointer<Pane> old = s.first;
    // Runs the deletions queued with deleteLater, which would otherwise wait for an event loop;
    // the QPointer turns null if the pane was among them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->parent());
    s.controller.transitionFromViewControllerAtIndex(0, old);
    EXPECT_EQ(s.controller.viewControllerAtIndex(0), old.data());
    EXPECT_EQ(split->subviews().first(), old->pane());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(old);
    // The replacement has now been swapped out in its turn, so it is the test's to free.
    delete replacement;
}

// A split-view controller nested in the pane of another lays out animated while the outer
// one makes its animated changes.
TEST(SplitViewController, NestedSplitAnimatesWithItsParent)
{
    HeldClock held;
    Split outer;
    auto* inner = new SplitViewController;
    auto* a = new Pane(Qt::cyan, 40);
    inner->addChildViewController(a);
    inner->addChildViewController(new Pane(Qt::black, 10));
    outer.controller.transitionFromViewControllerAtIndex(1, inner);
    EXPECT_EQ(splitViewControllerOf(inner), &outer.controller);
    static_cast<AK::View*>(inner->view())->setFrame(QRectF(124, 0, 176, 100));
    inner->splitView()->setFrame(QRectF(0, 0, 176, 100));
    EXPECT_EQ(a->pane()->frame(), QRectF(0, 0, 40, 100));

    AK::AnimationContext::runAnimationGroup([&](AK::AnimationContext& context) {
        context.setDuration(0.4);
        // The flag is raised on the outer controller but the change is made on the inner one, so
        // the inner split has to find the controller around it and take over its state.
        outer.controller.setIsInAnimation(true);
        inner->setVertical(true);
        outer.controller.setIsInAnimation(false);
    });
    // Half of the 0.4 has passed, so a jump straight to the final width of 176 would fail here.
    AK::Animator::shared().advance(0.2);
    EXPECT_GT(a->pane()->frame().width(), 40);
    EXPECT_LT(a->pane()->frame().width(), 176) << "moving with the outer animation";
    AK::Animator::shared().advance(0.5);
    // The inner split keeps its default divider, 1 point thick, so the height is 100 - 1 = 99; the
    // outer split's 4 points do not apply to it.
    EXPECT_EQ(a->pane()->frame(), QRectF(0, 0, 176, 99)) << "cut to leave the divider";
}
