#pragma once
// Pause and the Stop question hold a page's removal where it stands, inside one large
// item too: the cases every page that removes is put through, each on a fresh page.
#include "Platform/Localization.h"
#include "support/HoldInsideItem.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace HeldRemoval {

// One page with a large item (a folder of many files) scanned and ticked.
struct Rig {
    QString item;
    // Starts the removal (Remove, or Process at the review).
    std::function<void()> start;
    // The big button while removing: Pause, then Resume.
    std::function<void()> pressProcess;
    std::function<QString()> processTitle;
    std::function<void()> pressStop;
    // Sets what answers the page's questions from now on.
    std::function<void(std::function<int32_t()>)> answer;
    // The page still shows the removal.
    std::function<bool()> removing;
    // After a confirmed Stop: the page reviews what is still on disk.
    std::function<void()> reviewsWhatIsLeft;
};

// The controls a removing page has alike: its big button, Stop, its questions and its step.
template <class Page> void wirePageControls(Rig& r, Page* page)
{
    r.pressProcess = [page] { page->onProcessClick(); };
    r.processTitle = [page] { return page->btnProcess()->title(); };
    r.pressStop = [page] { page->onStopClick(); };
    r.answer = [page](std::function<int32_t()> answer) {
        page->alerts().setRunner(
            [answer](QWidget*, const QString&, const QString&, const QString&, const QString&) { return answer(); });
    };
    r.removing = [page] { return page->step() == decltype(page->step())::Removing; };
}

enum class By { Pause, QuestionCancel, QuestionOk };

inline const char* name(By by)
{
    switch (by) {
    case By::Pause:
        return "Pause";
    case By::QuestionCancel:
        return "Stop question, Cancel";
    default:
        return "Stop question, OK";
    }
}

inline qsizetype filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
}

// Runs the event loop for a moment: long enough for a removal that is not held to take
// several small files, short beside the tests' limits.
inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// The walk, held inside the item by the test, is let go while the page holds it: it
// takes at most the entry at hand and waits in its pause gate at the next. Returns the
// files then left.
inline qsizetype letGoAndExpectHeld(HoldInsideItem& hold, const QString& item, const char* by)
{
    const qsizetype atHold = filesIn(item);
    const Platform::WalkContext::Gate* gate = hold.gateAtHold();
    hold.release();
    EXPECT_TRUE(gate) << by << ": the removal answers to no pause";
    // Ends too when the removal runs on (the fault), so that it fails at once.
    EXPECT_TRUE(waitFor([&] { return (gate && gate->heldCount() > 0) || filesIn(item) < atHold - 1; }, kShortWaitMs));
    const qsizetype held = filesIn(item);
    EXPECT_TRUE(gate && gate->heldCount() > 0) << by << ": the removal is not held";
    EXPECT_GE(held, atHold - 1) << by << ": the removal went on past the entry at hand";
    spin(50);
    EXPECT_EQ(filesIn(item), held) << by << ": files went while the removal was held";
    return held;
}

// Starts the removal, holds it 20 entries inside the item, then holds it by the page
// (Pause, or the Stop question) and lets the test's hold go: nothing more leaves the disk
// until Resume or Cancel, after which the removal ends with the whole item gone; after
// OK it stops where it was held and the page reviews what is left.
inline void run(Rig& r, By by)
{
    SCOPED_TRACE(name(by));
    const qsizetype all = filesIn(r.item);
    ASSERT_GT(all, 100);
    // Held once, at the 20th entry, until let go.
    HoldInsideItem hold(
        r.item, { 20, std::numeric_limits<int>::max() }, [] { return Platform::WalkContext::stopRequested(); });
    qsizetype held = -1;
    int asked = 0;
    r.answer([&]() -> int32_t {
        ++asked;
        held = letGoAndExpectHeld(hold, r.item, "while the question is up");
        return by == By::QuestionOk ? 1 : 0;
    });
    r.start();
    ASSERT_TRUE(hold.waitHeld()) << "the removal never reached the item";
    if (by == By::Pause) {
        r.pressProcess();
        EXPECT_EQ(r.processTitle(), Platform::localized(QStringLiteral("Button_Id5"))) << "Resume is offered";
        held = letGoAndExpectHeld(hold, r.item, "while paused");
        EXPECT_TRUE(r.removing());
        r.pressProcess();
        EXPECT_EQ(r.processTitle(), Platform::localized(QStringLiteral("Button_Id9"))) << "Pause is offered again";
    } else {
        r.pressStop();
        EXPECT_EQ(asked, 1) << "the question was asked and answered";
    }
    ASSERT_GT(held, 0);
    ASSERT_TRUE(waitFor([&] { return !r.removing(); }));
    if (by == By::QuestionOk) {
        EXPECT_EQ(filesIn(r.item), held) << "OK stops the removal where it was held";
        r.reviewsWhatIsLeft();
    } else {
        EXPECT_FALSE(QFileInfo::exists(r.item)) << "resumed, the removal took the whole item";
    }
}

} // namespace HeldRemoval
