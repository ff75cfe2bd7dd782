/*
 * Checks round check boxes and a pop-up button by their state, the actions they send and the
 * pixels they paint. Each control is put into a state, grabbed as an image and compared, then
 * pressed or clicked to see whether its state and the action count move. The check box tests share
 * one counter, so their order matters: each expected count includes the presses before it.
 */
#include "ControlStates.h"

#include "Platform/AppKit/Menu.h"
#include "RovoRodozoz/Buttons/CicleCheckBoxButton.h"
#include "RovoRodozoz/Buttons/NoClickCicleCheckBoxButton.h"
#include "RovoRodozoz/Buttons/PopUpButton.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace ControlStates;

TEST(CicleCheckBoxButton, RoundImagesMixedLooksCheckedClicksToggle)
{
    CicleCheckBoxButton b(QRectF(0, 0, 16, 16));
    EXPECT_EQ(b.checkImg().deviceIndependentSize(), QSizeF(16, 16));
    // Equal cache keys mean both are the same image, which is why the mixed and checked pictures
    // can be compared for equality below.
    EXPECT_EQ(b.mixImg().cacheKey(), b.checkImg().cacheKey());
    int actions = 0;
    b.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    const QImage off = grab(b, QStringLiteral("CicleCheckBox-off"));
    b.setState(Platform::AppKit::Button::MixedState);
    const QImage mixed = grab(b, QStringLiteral("CicleCheckBox-mixed"));
    // Grabbing the same state twice must give the same picture, otherwise the comparison with the
    // checked state would prove nothing.
    EXPECT_EQ(mixed, grab(b, QStringLiteral("CicleCheckBox-mixed")));
    b.setState(Platform::AppKit::Button::OnState);
    const QImage on = grab(b, QStringLiteral("CicleCheckBox-on"));
    EXPECT_EQ(mixed, on);
    EXPECT_TRUE(near(off.pixelColor(8, 8), QColor(Qt::white), 6));
    EXPECT_TRUE(near(on.pixelColor(3, 8), QColor(0x35, 0xDE, 0xC5), 12));
    // A press takes mixed to on, and the next takes on to off; each sends the action once.
    b.setState(Platform::AppKit::Button::MixedState);
    press(b, { 8, 8 });
    EXPECT_EQ(b.state(), Platform::AppKit::Button::OnState);
    EXPECT_EQ(actions, 1);
    press(b, { 8, 8 });
    EXPECT_EQ(b.state(), Platform::AppKit::Button::OffState);
    EXPECT_EQ(actions, 2);
    b.setEnabled(false);
    const QImage disabled = grab(b, QStringLiteral("CicleCheckBox-disabled"));
    EXPECT_FALSE(disabled.isNull());
    press(b, { 8, 8 });
    EXPECT_EQ(actions, 2);

    NoClickCicleCheckBoxButton fixed(QRectF(0, 0, 16, 16));
    // Uses the same counter, so a total still at 2 shows that the click sent no action.
    fixed.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    click(fixed, { 8, 8 });
    EXPECT_EQ(fixed.state(), Platform::AppKit::Button::OffState);
    EXPECT_EQ(actions, 2);
}

TEST(PopUpButton, ArrowAtTheRightEdge)
{
    PopUpButton b(QRectF(0, 0, 120, 24));
    // The arrow is 10 wide and ends 2 short of the right edge: 120 - 2 - 10 = 108.
    EXPECT_EQ(b.arrowRect(QSizeF(120, 24)), QRectF(108, 11, 10, 6));
    Platform::AppKit::Menu menu;
    menu.addItem(QStringLiteral("Name"));
    menu.addItem(QStringLiteral("Size"));
    b.setMenu(&menu);
    b.selectItemAtIndex(1);
    EXPECT_EQ(b.title(), QStringLiteral("Size"));
    const QImage shot = grab(b, QStringLiteral("PopUpButton"));
    // x = 113 is the middle of the arrow's 108 to 118 span, while x = 100 lies left of it and must
    // stay transparent.
    EXPECT_GT(shot.pixelColor(113, 12).alpha(), 100);
    EXPECT_EQ(shot.pixelColor(100, 12).alpha(), 0);
    // With this set, the arrow image assigned next is the one currentArrow() returns; the
    // mouse-down image serves as a ready-made one to recognise by its key.
    b.setIsPopupButton(true);
    b.setArrowImage(b.mouseDownImage());
    EXPECT_EQ(b.currentArrow().cacheKey(), b.mouseDownImage().cacheKey());
}
