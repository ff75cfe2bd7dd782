/*
 * Checks views, layers and their drawing by building small view trees and comparing frames,
 * recorded hooks or rendered pixels with worked numbers. FlippedView and HookView subclass View to
 * reverse the y axis and to log hooks, and render() gives the drawing tests an image to sample.
 * Those tests share one order: turn the view's layer on, set up a sublayer, add it, render. The
 * last two tests use a worker thread to check that views are created and deleted on the main
 * thread, with deletion completed by its event loop.
 */
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/OwnedView.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/View.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Platform::AppKit;

namespace {

class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// Records the hooks a view receives, in order.
class HookView : public View {
public:
    using View::View;
    QStringList calls;

protected:
    void viewFrameDidChange() override { calls << QStringLiteral("frame"); }
    void performLayout() override { calls << QStringLiteral("layout"); }
    void viewWillMoveToSuperview(QWidget* s) override
    {
        calls << (s ? QStringLiteral("super") : QStringLiteral("nosuper"));
    }
    void viewWillMoveToWindow(QWidget* w) override
    {
        calls << (w ? QStringLiteral("window") : QStringLiteral("nowindow"));
    }
};

// Passing DrawChildren alone leaves out the window background, so pixels nothing painted keep
// alpha 0 and can be told from drawn ones. The fill is needed because a new QImage starts with
// undefined contents.
QImage render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(AppKitView, SystemFrameIsYUpInsideUnflippedViews)
{
    View unflipped(QRectF(0, 0, 100, 50));
    FlippedView flipped(QRectF(0, 0, 100, 50));
    struct Case {
        // Null stands for no superview. Anything else must point to a View, since the loop
        // downcasts it with static_cast.
        QWidget* parent;
        QRectF system;
        QRectF qt;
    };
    // In the unflipped parent, y is measured from the bottom edge to the child's bottom: 50 - 5 -
    // 10 = 35 in Qt's numbers.
    const Case cases[] = {
        { &unflipped, QRectF(10, 5, 20, 10), QRectF(10, 35, 20, 10) },
        { &flipped, QRectF(10, 5, 20, 10), QRectF(10, 5, 20, 10) },
        { nullptr, QRectF(-10, -5, 20, 10), QRectF(-10, -5, 20, 10) }, // centred on the origin both ways
    };
    for (const Case& c : cases) {
        View child;
        if (c.parent)
            static_cast<View*>(c.parent)->addSubview(&child);
        // Set only after addSubview, because the conversion depends on the superview's height and
        // on whether it is flipped.
        child.setSystemFrame(c.system);
        EXPECT_EQ(child.frame(), c.qt);
        EXPECT_EQ(child.systemFrame(), c.system);
        child.removeFromSuperview();
    }
}

TEST(AppKitView, HooksAndSubviewOrder)
{
    View super(QRectF(0, 0, 100, 100));
    // Declared after super so that they are destroyed first: a QWidget deletes the children it
    // still has, which must not happen to objects on the stack.
    HookView a(QRectF(0, 0, 10, 10)), b;
    a.setFrame(QRectF(5, 0, 10, 10)); // moved only
    a.setFrame(QRectF(5, 0, 20, 10)); // resized
    a.setFrame(QRectF(5, 0, 20, 10)); // unchanged
    // The move logs "frame", the resize "frame" then "layout", and the repeated frame nothing.
    EXPECT_EQ(a.calls, (QStringList { QStringLiteral("frame"), QStringLiteral("frame"), QStringLiteral("layout") }));

    a.calls.clear();
    super.addSubview(&a);
    super.addSubview(&b);
    // The window hook gets a non-null widget although super has not been shown.
    EXPECT_EQ(a.calls, (QStringList { QStringLiteral("super"), QStringLiteral("window") }));
    EXPECT_EQ(super.subviews(), (QList<QWidget*> { &a, &b }));
    super.addSubview(&a); // already here: to the front, no hooks
    EXPECT_EQ(super.subviews(), (QList<QWidget*> { &b, &a }));
    EXPECT_EQ(a.calls.size(), 2);
    EXPECT_EQ(a.frame(), QRectF(5, 0, 20, 10));

    a.removeFromSuperview();
    EXPECT_EQ(a.superview(), nullptr);
    // mid(2) skips the "super" and "window" entries left from the first addSubview.
    EXPECT_EQ(a.calls.mid(2), (QStringList { QStringLiteral("nosuper"), QStringLiteral("nowindow") }));
}

TEST(AppKitView, HiddenIsTheViewsOwnFlag)
{
    View loose(QRectF(0, 0, 10, 10));
    loose.setHidden(true);
    loose.setHidden(false);
    EXPECT_FALSE(loose.isHidden());
    EXPECT_FALSE(loose.isVisible()); // showing a view without superview opens no window

    View super(QRectF(0, 0, 50, 50));
    View child(QRectF(0, 0, 10, 10));
    child.setHidden(true);
    super.addSubview(&child);
    // isVisible() is true only when the ancestors are visible too, so super must be shown before
    // the child's own flag can decide the result.
    super.show();
    EXPECT_FALSE(child.isVisible()); // stays hidden when added
    child.setHidden(false);
    EXPECT_TRUE(child.isVisible());
}

TEST(AppKitView, LayersPaintYUpUnlessFlipped)
{
    // A filled square at the layer origin lands at the bottom of an unflipped view and
    // at the top of a flipped one.
    for (bool flip : { false, true }) {
        std::unique_ptr<View> view(flip ? new FlippedView(QRectF(0, 0, 40, 40)) : new View(QRectF(0, 0, 40, 40)));
        view->setWantsLayer(true);
        auto square = Layer::make();
        square->setFrame(QRectF(0, 0, 10, 10));
        square->setBackgroundColor(Qt::red);
        view->layer()->addSublayer(square);
        const QImage image = render(*view);
        // The 10-point square fills rows 30 to 39 of 40 when y runs up and rows 0 to 9 when
        // flipped, so rows 34 and 5 swap roles between the two passes.
        EXPECT_EQ(image.pixelColor(5, flip ? 5 : 34), QColor(Qt::red)) << flip;
        EXPECT_EQ(image.pixelColor(5, flip ? 34 : 5).alpha(), 0) << flip;
    }
}

TEST(AppKitView, StrokeCoversOnlyItsPartOfThePath)
{
    View view(QRectF(0, 0, 100, 20));
    view.setWantsLayer(true);
    auto line = ShapeLayer::make();
    line->setFrame(view.bounds());
    QPainterPath path;
    path.moveTo(0, 10);
    path.lineTo(100, 10);
    line->setPath(path);
    line->setStrokeColor(Qt::blue);
    line->setLineWidth(4);
    line->setStrokeStart(0.25);
    line->setStrokeEnd(0.5);
    view.layer()->addSublayer(line);
    const QImage image = render(view);
    // The path is 100 long, so 0.25 to 0.5 leaves x from 25 to 50: 40 is inside, 10 and 75 are
    // outside. The line sits at half the height, so the direction of y does not matter.
    EXPECT_EQ(image.pixelColor(40, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(75, 10).alpha(), 0);
}

TEST(AppKitView, PartOfACurvedStrokeFollowsThePathByLength)
{
    // Each part drawn against the same part traced point by point with
    // pointAtPercent; the two paths alternate so a remembered one is not reused.
    QPainterPath ring = arcPath(QPointF(30, 30), 20, 30, 330, false);
    QPainterPath hook;
    hook.moveTo(5, 5);
    hook.lineTo(50, 5);
    hook.cubicTo(60, 5, 60, 55, 20, 55);
    // Builds the expected part as a polyline with about one segment per unit of length, and at
    // least 8. The ring's 300 degrees at radius 20 are about 104.7 long, so 0.1 to 0.6 takes 53
    // steps.
    const auto traced = [](const QPainterPath& path, double from, double to) {
        const int steps = std::max(8, int(std::ceil((to - from) * path.length())));
        QPainterPath part;
        part.moveTo(path.pointAtPercent(from));
        for (int i = 1; i <= steps; ++i)
            part.lineTo(path.pointAtPercent(from + (to - from) * i / steps));
        return part;
    };
    const auto draw = [](const QPainterPath& path, double from, double to) {
        View view(QRectF(0, 0, 64, 64));
        view.setWantsLayer(true);
        auto shape = ShapeLayer::make();
        shape->setFrame(view.bounds());
        shape->setPath(path);
        // With no fill, only the stroke contributes to the alpha compared below.
        shape->setFillColor(Qt::transparent);
        shape->setStrokeColor(Qt::blue);
        shape->setLineWidth(3);
        shape->setStrokeStart(from);
        shape->setStrokeEnd(to);
        view.layer()->addSublayer(shape);
        return render(view);
    };
    struct Case {
        const QPainterPath* path;
        double from, to;
    };
    for (const Case& c : { Case { &ring, 0.1, 0.6 }, Case { &hook, 0.0, 0.8 }, Case { &ring, 0.5, 0.95 },
             Case { &hook, 0.3, 0.9 }, Case { &hook, 0.3, 0.9 } }) {
        const QImage part = draw(*c.path, c.from, c.to);
        // The traced path is already the cut part, so it is stroked from 0 to 1.
        const QImage expected = draw(traced(*c.path, c.from, c.to), 0, 1);
        int off = 0, covered = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const int a = part.pixelColor(x, y).alpha(), b = expected.pixelColor(x, y).alpha();
                // Counting the expected pixels keeps two blank images from passing as equal. The
                // tolerance of 8 in 255 allows for edge smoothing that differs slightly between a
                // curve and its polyline.
                covered += b > 0;
                off += std::abs(a - b) > 8;
            }
        EXPECT_GT(covered, 50) << c.from;
        EXPECT_EQ(off, 0) << c.from << " " << c.to;
    }
}

TEST(AppKitView, ArcPathRunsCounterClockwiseInYUpNumbers)
{
    const QPainterPath arc = arcPath(QPointF(0, 0), 10, 0, 90, false);
    const QPointF mid = arc.pointAtPercent(0.5);
    // Halfway along the quarter circle is 45 degrees, so x and y are both about 7.07.
    EXPECT_NEAR(mid.x(), 10 * std::cos(M_PI / 4), 1e-3);
    EXPECT_NEAR(mid.y(), 10 * std::sin(M_PI / 4), 1e-3);
    const QPainterPath circle = arcPath(QPointF(14, 14), 10.5, 0, 360, false);
    EXPECT_NEAR(circle.boundingRect().width(), 21, 1e-6);
    EXPECT_NEAR(circle.pointAtPercent(0.25).y(), 24.5, 1e-3); // a quarter on: straight up
}

TEST(AppKitView, ViewsAreMadeOnlyOnTheMainThread)
{
    EXPECT_TRUE(View::canCreateViews());
    // Starts true, so the false expected at the end can only have been written by the worker.
    std::atomic<bool> elsewhere { true };
    QThread* worker = QThread::create([&] { elsewhere = View::canCreateViews(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(elsewhere);
}

TEST(AppKitView, OwnedViewIsDeletedOnTheMainThread)
{
    // Allocated on the heap so that the worker can run the destructor itself.
    auto* owner = new OwnedView<View>;
    owner->reset(new View(QRectF(0, 0, 5, 5)));
    QPointer<View> watched = owner->get();
    QThread* worker = QThread::create([owner] { delete owner; });
    worker->start();
    // Blocking here runs no events on the main thread, so the view is still alive at the first
    // check. QPointer turns null once the view is destroyed, which takes the processEvents() call.
    // The wait also matters for the next line, as a running QThread must not be deleted.
    worker->wait();
    delete worker;
    EXPECT_FALSE(watched.isNull()); // not deleted on the worker
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
}
