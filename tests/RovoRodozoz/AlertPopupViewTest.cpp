#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Lists/AlertPopupView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CountDownCircleView.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

void settle()
{
    Animator::shared().advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
}

// A shown white host of 400 x 300. The timer's seconds are stretched so that only the
// test's own ticks count, unless a test scales them down.
struct AlertPopupHost : ::testing::Test {
    BackgroundView host { QRectF(0, 0, 400, 300) };
    void SetUp() override
    {
        Platform::Dispatch::setTimeScale(1000);
        host.setBackgroundColor(Qt::white);
        host.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        AlertPopupView::dismiss();
        settle();
        AlertPopupView::setBackgroundAlpha(0.4, false);
        Platform::Dispatch::setTimeScale(1);
    }
    AlertPopupView& popup() { return AlertPopupView::shared(); }
};

} // namespace

TEST_F(AlertPopupHost, PanelIsCircleSizedWithoutTextAndPutsTheTextUnderTheCircle)
{
    AlertPopupView::showStatus(QString(), &host, 3);
    settle();
    EXPECT_EQ(popup().pSize(), QSizeF(60, 60));
    EXPECT_EQ(popup().mainHUD()->frame(), QRectF(170, 120, 60, 60));
    AlertPopupView::showStatus(QStringLiteral("Cache cleaned"), &host, 3);
    settle();
    const QRectF circle = popup().circle()->frame();
    const QRectF label = popup().label()->frame();
    EXPECT_GT(label.height(), 0);
    EXPECT_LE(circle.bottom(), label.top());
    EXPECT_GT(popup().pSize().height(), 60);
    EXPECT_NEAR(popup().mainHUD()->frame().center().x(), 200, 0.5);
    EXPECT_NEAR(popup().mainHUD()->frame().center().y(), 150, 0.5);
}

// Three seconds: 3 at the showing and at the first tick, then 2, 1, 0; the next tick hides.
// One pop-up for the whole program: a host that goes while it shows does not take it along.
TEST_F(AlertPopupHost, OneSharedPopUpOutlivesItsHost)
{
    // Guarded: a pop-up made anew may well come at the old one's address.
    const QPointer<AlertPopupView> first = &popup();
    auto* doomed = new BackgroundView(QRectF(0, 0, 300, 200));
    doomed->show();
    AlertPopupView::showStatus(QStringLiteral("Gone soon"), doomed, 3);
    settle();
    ASSERT_EQ(popup().parentWidget(), doomed);
    delete doomed;
    ASSERT_FALSE(first.isNull()) << "deleted with its host";
    EXPECT_EQ(&popup(), first.data()) << "still the same one";
    EXPECT_EQ(popup().parentWidget(), nullptr);
    EXPECT_FALSE(popup().displaying());
    AlertPopupView::showStatus(QStringLiteral("Again"), &host, 3);
    settle();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(&popup(), first.data());
    EXPECT_EQ(popup().parentWidget(), &host);
    EXPECT_TRUE(popup().displaying());
}

TEST_F(AlertPopupHost, CountsDownOncePerTickAndHidesAfterZero)
{
    AlertPopupView::showStatus(QStringLiteral("Done"), &host, 3);
    settle();
    CountDownCircleView* circle = AlertPopupView::countDown();
    QList<qint64> seen { circle->secondsDigit() };
    for (int i = 0; i < 4; ++i) {
        popup().tick();
        QCoreApplication::processEvents();
        seen.append(circle->secondsDigit());
    }
    EXPECT_EQ(seen, QList<qint64>({ 3, 3, 2, 1, 0 }));
    EXPECT_TRUE(popup().displaying());
    popup().tick();
    settle();
    EXPECT_FALSE(popup().displaying());
    EXPECT_EQ(popup().parentWidget(), nullptr);
    EXPECT_EQ(popup().backgroundMask()->parentWidget(), nullptr);

    // The same on the running clock, with seconds made short.
    Platform::Dispatch::setTimeScale(0.01);
    AlertPopupView::showStatus(QStringLiteral("Done"), &host, 2);
    EXPECT_TRUE(waitFor([&] {
        Animator::shared().advance(0.05);
        return !popup().displaying();
    }));
}

TEST_F(AlertPopupHost, SecondStatusReplacesTheTextAndKeepsTheCountDown)
{
    AlertPopupView::showStatus(QStringLiteral("First"), &host, 5);
    settle();
    popup().tick();
    popup().tick();
    QCoreApplication::processEvents();
    AlertPopupView::showStatus(QStringLiteral("Second"), &host, 9);
    settle();
    EXPECT_EQ(popup().label()->stringValue(), QStringLiteral("Second"));
    EXPECT_EQ(AlertPopupView::countDown()->maxSeconds(), 5);
    EXPECT_EQ(AlertPopupView::countDown()->secondsDigit(), 4);
}

TEST_F(AlertPopupHost, ResizedHostKeepsThePanelCentredPlusItsOffset)
{
    popup().setPOffset(QPointF(10, -20));
    AlertPopupView::showStatus(QString(), &host, 3);
    settle();
    EXPECT_EQ(popup().mainHUD()->frame(), QRectF(180, 100, 60, 60));
    host.setFrame(QRectF(0, 0, 600, 500));
    QCoreApplication::processEvents();
    EXPECT_EQ(popup().mainHUD()->frame(), QRectF(280, 200, 60, 60));
    EXPECT_EQ(popup().frame(), QRectF(0, 0, 600, 500));
    popup().setPOffset(QPointF());
}

// The mask reads the flag each time it is laid: enabled actions let clicks through.
TEST_F(AlertPopupHost, MaskSwallowsClicksUnlessActionsAreEnabled)
{
    for (bool enabled : { true, false }) {
        AlertPopupView::setBackgroundAlpha(0.4, enabled);
        AlertPopupView::showStatus(QStringLiteral("Status"), &host, 3);
        settle();
        MaskView* mask = popup().backgroundMask();
        EXPECT_EQ(mask->parentWidget(), &host);
        EXPECT_EQ(mask->enabled(), !enabled);
        AlertPopupView::dismiss();
        settle();
    }
}

// The shown pop-up as a picture: the host dimmed, the dark panel, the grey ring.
TEST_F(AlertPopupHost, PictureShowsDimmedHostAndDarkPanel)
{
    AlertPopupView::showStatus(QStringLiteral("Junk cleaned"), &host, 3);
    settle();
    const QImage shot = ControlStates::grab(host, QStringLiteral("AlertPopup"));
    const QRect panel = popup().mainHUD()->geometry();
    // White under black at 0.4.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(5, 5), QColor(153, 153, 153), 4));
    const QColor inside = shot.pixelColor(panel.left() + 6, panel.center().y());
    EXPECT_LT(inside.red(), 60);
    EXPECT_TRUE(popup().displaying());
    EXPECT_EQ(popup().activityCount() > 0, true);
}
