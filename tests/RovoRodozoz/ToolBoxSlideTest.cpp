#include "RovoRodozoz/PageKit/PageStep.h"
#include "ToolBoxFixture.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TransitionOverlay.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"
#include "support/HeldClock.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace RovoRodozoz::ToolBoxTest;
using Platform::AppKit::Animator;
using Platform::AppKit::TransitionOverlay;

namespace {

// Runs the box's transition to its end and lets the overlay go.
void finishSlides()
{
    Animator::shared().advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Detail slides the result tree in from the right over the selected line, Back
// slides the line in from the left; mid-way both panels are on screen, and each
// slide ends with the live panel alone. Where no panel changes, nothing slides.
TEST(ToolBoxSlides, DetailAndBackSlideThePanelsOnTheAnimationClock)
{
    ToolPage t;
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
    t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    // The tiles, the start panel and the steps change without a slide.
    EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
    t.page->onStartClick();
    EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
    // Detail before the scan has ended does nothing.
    t.page->onDetailClick();
    EXPECT_NE(t.page->contentShown(), t.page->detailPanel());
    EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    finishSlides();
    ASSERT_EQ(t.page->contentShown(), t.page->processPanel());

    const struct {
        const char* name;
        void (ToolBoxViewController::*click)();
        QWidget* shows;
        const char* side;
    } slides[] = {
        { "detail", &ToolBoxViewController::onDetailClick, t.page->detailPanel(), "fromRight" },
        { "back", &ToolBoxViewController::onBackClick, t.page->processPanel(), "fromLeft" },
        { "detail-again", &ToolBoxViewController::onDetailClick, t.page->detailPanel(), "fromRight" },
    };
    for (const auto& s : slides) {
        SCOPED_TRACE(s.name);
        HeldClock held;
        const QImage outgoing = t.page->contentBox()->grab().toImage();
        (t.page->*s.click)();
        EXPECT_EQ(t.page->contentShown(), s.shows);
        auto* overlay = TransitionOverlay::of(t.page->contentBox());
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->before(), outgoing) << "the panel going out is what slides away";
        const auto slide = t.page->contentBox()->layer()->runningTransition();
        ASSERT_TRUE(slide);
        EXPECT_EQ(slide->type(), QStringLiteral("moveIn"));
        EXPECT_EQ(slide->subtype(), QLatin1String(s.side));
        Animator::shared().advance(0.15);
        ASSERT_TRUE(t.page->contentBox()->layer()->runningTransition());
        const QImage midway = t.page->contentBox()->grab().toImage();
        t.shot((QStringLiteral("slide-") + QLatin1String(s.name)).toLatin1().constData());
        finishSlides();
        EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
        const QImage arrived = t.page->contentBox()->grab().toImage();
        EXPECT_NE(arrived, outgoing);
        EXPECT_NE(midway, outgoing) << "the slide is drawn";
        EXPECT_NE(midway, arrived) << "the slide is drawn";
    }
    ASSERT_EQ(t.page->contentShown(), t.page->detailPanel());

    // Back, then Back again while the line shows: the second slides nothing.
    t.page->onBackClick();
    finishSlides();
    const QImage line = t.page->contentBox()->grab().toImage();
    t.page->onBackClick();
    EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
    EXPECT_EQ(t.page->contentBox()->grab().toImage(), line);

    // Remove from the detail panel: the cleaning step takes the box at once,
    // whatever slide still runs, and the result follows.
    t.page->onDetailClick();
    t.page->onStartRemove();
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    finishSlides();
    EXPECT_FALSE(TransitionOverlay::of(t.page->contentBox()));
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    EXPECT_EQ(t.page->processShown(), t.page->resultPanel());
    EXPECT_TRUE(t.page->processPanel()->isVisible());
    EXPECT_FALSE(t.page->detailPanel()->isVisible());
    t.shot("slide-result");
}
