/*
 * Checks that a scroll view keeps its document within bounds and that its scroller agrees with the
 * position. Scrolling is driven in three ways, by direct calls, wheel events and a drag of the
 * knob, and is read back through the visible rectangle, the document's frame and the scroller's
 * value. The last test nests one scroll view in another to see which of them takes the wheel.
 */
#include "Platform/AppKit/ScrollView.h"

#include "support/WheelAt.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

TEST(AppKitScrollView, ScrollsTheDocumentInsideItsBoundsAndTheScrollerFollows)
{
    ScrollView scroll(QRectF(0, 0, 200, 100));
    auto* doc = new View(QRectF(0, 0, 185, 1000));
    scroll.setDocumentView(doc);
    ASSERT_EQ(scroll.documentView(), doc);
    EXPECT_FALSE(scroll.verticalScroller()->isHidden());
    EXPECT_DOUBLE_EQ(scroll.contentView()->frame().width(), 200 - scroll.verticalScroller()->scrollerWidth());
    // The view shows 100 of 1000 points, hence a knob of 0.1.
    EXPECT_DOUBLE_EQ(scroll.verticalScroller()->knobProportion(), 0.1);

    struct Case {
        double askY, shownY, value;
    };
    // The top can go from 0 to 1000 - 100 = 900. Asking for 450 gives 450 / 900 = 0.5, while -30
    // and 5000 are held at the two ends. The document itself moves the opposite way, to a negative
    // top.
    for (const Case& c : { Case { 450, 450, 0.5 }, Case { -30, 0, 0.0 }, Case { 5000, 900, 1.0 } }) {
        scroll.scrollToPoint(QPointF(0, c.askY));
        EXPECT_DOUBLE_EQ(scroll.documentVisibleRect().top(), c.shownY) << c.askY;
        EXPECT_DOUBLE_EQ(doc->frame().top(), -c.shownY);
        EXPECT_DOUBLE_EQ(scroll.verticalScroller()->doubleValue(), c.value);
    }

    // A wheel step scrolls by the line amount; a drag of the knob to the middle scrolls halfway.
    scroll.scrollToPoint(QPointF(0, 0));
    // An angle delta of -120 is one notch of a common wheel, turned towards the end of the
    // document.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&scroll, &wheel);
    EXPECT_DOUBLE_EQ(scroll.documentVisibleRect().top(), scroll.lineScroll());

    Scroller* bar = scroll.verticalScroller();
    const QRectF knob = bar->rectForKnob();
    QTest::mousePress(bar, Qt::LeftButton, {}, knob.center().toPoint());
    QTest::mouseMove(bar, QPoint(int(knob.center().x()), int(knob.center().y() + (100 - knob.height()) / 2)));
    // This move names the left button as held, which marks it as part of a drag. The knob can
    // travel 100 less its own height, so half of that should land near 450. One pixel of the bar
    // stands for many points of the document, hence the wide tolerance of 30.
    QMouseEvent move(QEvent::MouseMove, QPointF(knob.center().x(), knob.center().y() + (100 - knob.height()) / 2),
        bar->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton);
    EXPECT_NEAR(scroll.documentVisibleRect().top(), 450, 30);
}

// An 80-point document in a 100-point view leaves no range: the clip gets the full width, and a
// request for 50 stays at 0.
TEST(AppKitScrollView, ShortDocumentShowsNoScroller)
{
    ScrollView scroll(QRectF(0, 0, 200, 100));
    scroll.setDocumentView(new View(QRectF(0, 0, 200, 80)));
    EXPECT_TRUE(scroll.verticalScroller()->isHidden());
    EXPECT_DOUBLE_EQ(scroll.contentView()->frame().width(), 200);
    scroll.scrollToPoint(QPointF(0, 50));
    EXPECT_DOUBLE_EQ(scroll.documentVisibleRect().top(), 0);
}

// A small scroll view inside a list's row takes the wheel only while it has something
// to scroll that way; otherwise the list around it scrolls, as a user expects.
TEST(AppKitScrollView, WheelOverANestedScrollViewWithNothingToScrollMovesTheOuterOne)
{
    struct Case {
        const char* name;
        double innerDocument, innerStart;
        double innerAfter, outerAfter;
    };
    // The inner view is 40 high, so a 200-point document scrolls as far as 160. A step is 20
    // points, and in each case exactly one of the two views moves by it.
    const Case cases[] = {
        { "inner fits", 40, 0, 0, 20 },
        { "inner can scroll", 200, 0, 20, 0 },
        { "inner at its end", 200, 160, 160, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 100);
        auto* outer = new ScrollView(QRectF(0, 0, 200, 100), &window);
        auto* doc = new View(QRectF(0, 0, 185, 1000));
        outer->setDocumentView(doc);
        auto* inner = new ScrollView(QRectF(0, 30, 150, 40));
        inner->setHasVerticalScroller(false);
        doc->addSubview(inner);
        inner->setDocumentView(new View(QRectF(0, 0, 150, c.innerDocument)));
        inner->scrollToPoint(QPointF(0, c.innerStart));
        window.show();
        // The inner view covers y 30 to 70 of the window while the outer one is at its top, so
        // this point lies over the inner one.
        wheelAt(&window, QPoint(50, 50));
        EXPECT_DOUBLE_EQ(inner->documentVisibleRect().top(), c.innerAfter);
        EXPECT_DOUBLE_EQ(outer->documentVisibleRect().top(), c.outerAfter);
    }
}
