/*
 * Registers one band of the look demo during static initialisation, before main runs. The builder
 * places its controls in the window it is handed, all offset from the area's top-left corner, and
 * returns a check that later reads pixels from the finished picture. That check reuses the offsets
 * as pixel coordinates, so moving a control means moving its sample point too.
 */
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "RovoRodozoz/Buttons/AnimateSwitch.h"
#include "RovoRodozoz/Buttons/AnimatedCheckView.h"
#include "RovoRodozoz/Buttons/RippleButton.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

// The animated controls: a checked and an unchecked round check, a raised and a round
// ripple button, and the pill switch off and on.
static const bool registered = registerLookDemoBand(
    { "AnimatedControls", 60, [](BackgroundView& window, QRectF area) {
         const QPointF o = area.topLeft();
         const CommonColors& p = CommonColors::shared();
         // The frames start at x -4 and 46, so the 68-point boxes are centred at (30, 30) and (80,
         // 30); the first is the checked one.
         for (int i = 0; i < 2; ++i) {
             // Made from the 68-point design, centred where the 40-point check stands.
             auto* check = new AnimatedCheckView(QRectF(o + QPointF(-4 + 50 * i, -4), QSizeF(68, 68)));
             check->setColor(p.animationCheckedColor());
             check->setSkeletonColor(QColor(0, 0, 0, 40));
             check->setChecked(i == 0);
             // The change waits on the main queue: let it start before the picture's clock runs.
             QCoreApplication::sendPostedEvents(check, QEvent::MetaCall);
             window.addSubview(check);
         }
         window.addSubview(new RippleButton(QRectF(o + QPointF(120, 12), QSizeF(110, 36))));
         QImage plus(16, 16, QImage::Format_ARGB32_Premultiplied);
         // A QImage created by size starts with undefined pixels, so it is cleared before the two
         // bars are drawn.
         plus.fill(Qt::transparent);
         {
             // The inner block ends the painter before the image is handed to the button.
             QPainter painter(&plus);
             painter.fillRect(QRectF(7, 2, 2, 12), Qt::white);
             painter.fillRect(QRectF(2, 7, 12, 2), Qt::white);
         }
         auto* round = new RippleButton(QRectF(o + QPointF(250, 10), QSizeF(40, 40)), RippleButton::Circular, QColor());
         round->layer()->setBackgroundColor(p.colorAccent400());
         round->setImageNormal(plus);
         window.addSubview(round);
         auto* off = AnimateSwitch::initWithHeight(24);
         // Only the position changes; the size stays as initWithHeight made it.
         off->setFrame(QRectF(o + QPointF(320, 18), off->frame().size()));
         window.addSubview(off);
         auto* on = AnimateSwitch::initWithHeight(24);
         on->setFrame(QRectF(o + QPointF(380, 18), on->frame().size()));
         on->setIsOn(true);
         window.addSubview(on);
         // The origin is captured by value because the check outlives this call.
         return LookDemoBand::Check([o](const QImage& shot) {
             const CommonColors& c = CommonColors::shared();
             // Just right of and above the first check's centre at (30, 30).
             EXPECT_TRUE(
                 ControlStates::near(shot.pixelColor((o + QPointF(35, 28)).toPoint()), c.animationCheckedColor(), 40))
                 << "the checked mark";
             EXPECT_TRUE(
                 ControlStates::near(shot.pixelColor((o + QPointF(125, 30)).toPoint()), c.buttonBackgroundColor()));
             // 6 points inside the left end of the switch at x 380, halfway down its 24-point
             // height.
             EXPECT_TRUE(ControlStates::near(
                 shot.pixelColor((o + QPointF(386, 30)).toPoint()), c.buttonNormalBackgroundColor()))
                 << "the switch that is on";
         });
     } });
