/*
 * Drives the switch and the ripple and reads back their state, layer geometry and drawn pixels.
 * Fixture puts one switch in a shown window and counts the actions it sends, which the switch
 * tests compare after setOn, clicks and drags. The ripple test starts and stops the effect itself
 * and moves the shared Animator's clock by hand, so its checks depend on the order of the steps
 * before them.
 */
#include "RovoRodozoz/Buttons/SwitchView.h"
#include "RovoRodozoz/Buttons/RippleLayer.h"

#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/View.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

struct Counter : QObject {
    int actions = 0;
};

// A switch of 100 x 40 (the switch area is 30..70 x 10..30 in y-up numbers).
struct Fixture {
    // Declared before view, whose initialiser takes this window's address as the parent.
    QWidget window;
    SwitchView* view = new SwitchView(QRectF(0, 0, 100, 40), &window);
    int actions = 0;
    Fixture()
    {
        window.resize(100, 40);
        // The lambda holds this, so a Fixture has to stay at the address where it was built.
        view->setAction([this](Platform::AppKit::Control*) { ++actions; });
        window.show(); // the switch is laid out when the view first gets its size
    }
};

} // namespace

TEST(MaterialSwitch, LayoutAndColoursOfEachState)
{
    Fixture f;
    EXPECT_EQ(f.view->switchLayer()->frame(), QRectF(30, 10, 40, 20));
    // The track sits centred in the 40 x 20 switch layer: (40 - 34) / 2 = 3 and (20 - 12) / 2 = 4.
    EXPECT_EQ(f.view->switchLayer()->trackLayer()->frame(), QRectF(3, 4, 34, 12));
    // In the picture (y down): the track's left end and the thumb's centre.
    const QImage off = ControlStates::grab(f.view[0], QStringLiteral("switch-off"));
    EXPECT_TRUE(ControlStates::near(off.pixelColor(40, 20), QColor(0xFA, 0xFA, 0xFA))) << "white thumb at the left";
    f.view->setOn(true);
    const QImage on = ControlStates::grab(f.view[0], QStringLiteral("switch-on"));
    EXPECT_TRUE(ControlStates::near(on.pixelColor(60, 20), QColor(0x3F, 0x51, 0xB5))) << "primary thumb at the right";
    f.view->setSwitchEnabled(false);
    const QImage disabled = ControlStates::grab(f.view[0], QStringLiteral("switch-disabled"));
    EXPECT_TRUE(ControlStates::near(disabled.pixelColor(60, 20), QColor(0xBD, 0xBD, 0xBD)));
    // The one action came from setOn(true); disabling added none, and the click below must not add
    // one either.
    EXPECT_EQ(f.actions, 1);
    ControlStates::click(*f.view, QPointF(50, 20));
    EXPECT_TRUE(f.view->isOn()) << "a disabled switch ignores presses";
    EXPECT_EQ(f.actions, 1);
}

TEST(MaterialSwitch, ClicksAndDragsDecideTheState)
{
    // A click flips the state, while a drag sets it by its direction: 4 points still count as a
    // click, 6 as a drag. A left drag on an off switch therefore changes nothing and sends
    // nothing.
    const struct {
        const char* name;
        bool startOn;
        QPointF press, release;
        bool want;
        int actions;
    } cases[] = {
        { "click outside the switch area", false, { 5, 5 }, { 5, 5 }, true, 1 },
        { "move of 4 is a click", false, { 40, 20 }, { 44, 20 }, true, 1 },
        { "drag right turns on", false, { 40, 20 }, { 46, 20 }, true, 1 },
        { "drag left on an off switch", false, { 40, 20 }, { 34, 20 }, false, 0 },
        { "drag left turns off", true, { 60, 20 }, { 54, 20 }, false, 1 },
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.startOn) {
            f.view->setOn(true);
            // The setOn that prepares the case sends an action too, so the count restarts before
            // the gesture.
            f.actions = 0;
        }
        ControlStates::press(*f.view, c.press);
        ControlStates::move(*f.view, c.release);
        ControlStates::release(*f.view, c.release);
        EXPECT_EQ(f.view->isOn(), c.want) << c.name;
        EXPECT_EQ(f.actions, c.actions) << c.name;
    }
    Fixture again;
    again.view->setOn(false);
    again.view->setOn(false);
    EXPECT_EQ(again.actions, 2) << "every setOn sends the action";
}

TEST(RippleEffect, GeometryPressAndRelease)
{
    QWidget window;
    auto* host = new Platform::AppKit::View(QRectF(0, 0, 120, 50), &window);
    window.show();
    auto ripple = RippleLayer::initWithSuperView(host);
    ripple->setEffectColor(Qt::blue, 0.2, 0.1);
    // The circle is as wide as the host's diagonal, so that it can cover the corners: sqrt(120 *
    // 120 + 50 * 50) = 130.
    EXPECT_NEAR(ripple->rippleLayer()->frame().width(), 130.0, 0.01);
    EXPECT_NEAR(ripple->rippleLayer()->fillColor().alphaF(), 0.2, 0.01);
    EXPECT_NEAR(ripple->backgroundLayer()->fillColor().alphaF(), 0.1, 0.01);

    ripple->setRippleScaleRatio(0.5);
    const QPointF inner = ripple->nearestInnerPoint(QPointF(0, 0));
    // At half scale the radius is 130 * 0.5 / 2 = 32.5 around the host's centre (60, 25). The
    // corner asked about is 65 away from it, so the point has to be pulled inwards.
    EXPECT_NEAR(std::hypot(inner.x() - 60, inner.y() - 25), 32.5, 0.01) << "on the smaller circle";

    // Pressed: the shadow rises; released after growing: the layer fades out.
    ripple->setRippleScaleRatio(1.0);
    ripple->startEffectsAtLocation(QPointF(10, 10));
    EXPECT_TRUE(ripple->effectIsRunning());
    Animator::shared().advance(0.35);
    EXPECT_NEAR(host->layer()->presentationDouble(QStringLiteral("shadowRadius")), 2.0, 0.01);
    ripple->stopEffects();
    EXPECT_EQ(ripple->rippleLayer()->speed(), 4.0) << "a release during growth finishes it faster";
    // The release gets 1.5 seconds in two steps; after them the effect must be over and the shadow
    // radius back from 2.0 to 0.5.
    Animator::shared().advance(1.0);
    Animator::shared().advance(0.5);
    EXPECT_FALSE(ripple->effectIsRunning());
    EXPECT_EQ(ripple->opacity(), 0.0);
    EXPECT_NEAR(host->layer()->presentationDouble(QStringLiteral("shadowRadius")), 0.5, 0.01);

    // Host changes follow without a press.
    host->setFrame(QRectF(0, 0, 60, 80));
    EXPECT_EQ(ripple->frame(), QRectF(0, 0, 60, 80));
    // The new diagonal is sqrt(60 * 60 + 80 * 80) = 100.
    EXPECT_NEAR(ripple->rippleLayer()->frame().width(), 100.0, 0.01);
}
