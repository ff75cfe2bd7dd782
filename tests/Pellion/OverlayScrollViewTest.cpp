/*
 * Checks a scroll view whose bars lie over its content, and the bar itself. Wheel and pointer
 * events go straight to the widgets, a recording listener shows which notices come back, and
 * pictures show the borders. For the fades the test moves the shared animator's clock by hand
 * instead of waiting in real time.
 */
#include "Pellion/scrollview/OverlayScrollView.h"
#include "Platform/AppKit/Animator.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using Platform::AppKit::Animator;
using Platform::AppKit::View;

namespace {

struct Listener : CollectionListener {
    bool answersAll = true;
    int draws = 0;
    QList<QRectF> frames;
    QList<QPointF> wheels;
    bool answers(Operation) const override { return answersAll; }
    void showVisibleRect() override { ++draws; }
    void frameChanged(const QRectF& frame) override { frames << frame; }
    void scrollView(const QPointF& point) override { wheels << point; }
};

void wheel(QWidget* view, int dy)
{
    // Only the angle delta is filled: 120 is one notch of a common wheel, and a negative value
    // scrolls towards the end. sendEvent() returns after the event was handled, so results can be
    // read at once.
    QWheelEvent e(QPointF(30, 40), QPointF(30, 40), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
}

} // namespace

TEST(OverlayScrollView, ScrollersFloatAboveTheWholeContentAndScrollingCanBeSwitchedOff)
{
    OverlayScrollView scroll(QRectF(0, 0, 200, 100));
    auto listener = std::make_shared<Listener>();
    scroll.setListener(listener);
    auto* doc = new View(QRectF(0, 0, 200, 1000));
    scroll.setDocumentView(doc);
    EXPECT_EQ(scroll.contentView()->frame(), QRectF(0, 0, 200, 100));
    Platform::AppKit::Scroller* bar = scroll.verticalScroller();
    EXPECT_EQ(bar->frame(), QRectF(200 - bar->scrollerWidth(), 0, bar->scrollerWidth(), 100));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(scroll.children().last(), bar); // above the content
    EXPECT_EQ(scroll.headerOffset(), 0);

    wheel(&scroll, -120);
    EXPECT_GT(scroll.documentVisibleRect().top(), 0);
    ASSERT_EQ(listener->wheels.size(), 1);
    EXPECT_EQ(listener->wheels[0], QPointF(30, 40));

    scroll.setEnable(false);
    EXPECT_TRUE(bar->isHidden());
    // The earlier notch has already moved the content, so the position is noted here and not taken
    // to be 0.
    const double at = scroll.documentVisibleRect().top();
    wheel(&scroll, -120);
    EXPECT_EQ(scroll.documentVisibleRect().top(), at);
    EXPECT_EQ(listener->wheels.size(), 1);
    scroll.setEnable(true);
    EXPECT_FALSE(scroll.verticalScroller()->isHidden());

    (void)scroll.grab();
    // grab() paints the view at once, and that painting is what has to reach showVisibleRect().
    EXPECT_GE(listener->draws, 1);
}

TEST(OverlayScrollView, BordersNeedAColourAndFrameNoticesNeedTheInterfaceSetUp)
{
    OverlayScrollView scroll(QRectF(0, 0, 120, 80));
    scroll.setBackgroundColor(Qt::white);
    scroll.setHasBorderOptions(15);
    const QImage bare = scroll.grab().toImage();
    EXPECT_EQ(bare.pixelColor(60, 0), QColor(Qt::white));

    scroll.setBorderColor(QColor(255, 0, 0));
    const QImage framed = scroll.grab().toImage();
    framed.save(QDir::tempPath() + QStringLiteral("/rrz-overlay-borders.png"));
    // The middles of the four sides of a 120 x 80 view, whose last column is 119 and last row 79.
    for (const QPoint p : { QPoint(60, 0), QPoint(60, 79), QPoint(0, 40), QPoint(119, 40) })
        EXPECT_EQ(framed.pixelColor(p), QColor(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(framed.pixelColor(60, 40), QColor(Qt::white));
    EXPECT_FALSE(OverlayScrollView::generateBorderPath(QRectF(0, 0, 10, 10), 3).has_value());

    auto listener = std::make_shared<Listener>();
    scroll.setListener(listener);
    scroll.setFrame(QRectF(0, 0, 130, 80));
    EXPECT_TRUE(listener->frames.isEmpty()); // made in code: no frame notices
    scroll.awakeFromNib();
    // awakeFromNib() replaces the red set above by this grey, and frame notices come from then on.
    // Setting 130 x 80 again changes nothing and sends none, so 140 x 90 is the single entry.
    EXPECT_EQ(scroll.borderColor(), QColor(0xE5, 0xE5, 0xE5));
    scroll.setFrame(QRectF(0, 0, 130, 80));
    scroll.setFrame(QRectF(0, 0, 140, 90));
    EXPECT_EQ(listener->frames, QList<QRectF>({ QRectF(0, 0, 140, 90) }));
}

TEST(OverlayScrollView, ScrollerShowsOnChangeAndFadesWithOneAnimation)
{
    OverlayScroller bar(QRectF(0, 0, 15, 100));
    EXPECT_TRUE(bar.isCompatibleWithOverlayScrollers());
    // A subclass does not inherit the yes: the answer holds for the exact class.
    struct Sub : OverlayScroller { };
    EXPECT_FALSE(Sub().isCompatibleWithOverlayScrollers());

    bar.setDoubleValue(0.5);
    EXPECT_EQ(bar.shownOpacity(), 1.0);
    EXPECT_TRUE(bar.fadeOutPending());
    bar.fadeOut();
    // A second call while the first fade is under way must not add another animation, so FadeKey
    // is the one key on the layer.
    bar.fadeOut();
    EXPECT_EQ(bar.layer()->animationKeys(), QStringList({ OverlayScroller::FadeKey }));
    Animator::shared().advance(0.3);
    EXPECT_EQ(bar.shownOpacity(), 0.0);

    // The pointer over it keeps it shown; leaving fades it at once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&bar, &enter);
    EXPECT_TRUE(bar.isPointerInside());
    EXPECT_FALSE(bar.fadeOutPending());
    Animator::shared().advance(0.2);
    EXPECT_EQ(bar.shownOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_FALSE(bar.isPointerInside());
    Animator::shared().advance(0.3);
    EXPECT_EQ(bar.shownOpacity(), 0.0);
}
