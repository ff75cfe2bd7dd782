#include "ControlStates.h"
#include "LookDemoBands.h"

#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Sliders/Slider.h"
#include "RovoRodozoz/Sliders/SliderThumbView.h"
#include "RovoRodozoz/Sliders/ValueTrackingSlider.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;

// The sliders: a flat one with steps and its bubble up, a disabled one, and a
// value-tracking slider with its bubble on in the colour of a gradient.
static const bool registered = registerLookDemoBand(
    { "Sliders", 120, [](BackgroundView& window, QRectF area) {
         const QPointF o = area.topLeft();
         auto* stepped = new Slider(QRectF(o + QPointF(10, 10), QSizeF(170, 90)));
         stepped->setStep(2);
         stepped->setEnabledValueLabel(true);
         stepped->setValue(6);
         window.addSubview(stepped);
         stepped->thumbView()->focused();
         auto* off = new Slider(QRectF(o + QPointF(190, 10), QSizeF(150, 90)));
         off->setValue(3);
         off->setSliderEnabled(false);
         off->updateColors();
         window.addSubview(off);
         auto* tracking = new ValueTrackingSlider(QRectF(o + QPointF(350, 0), QSizeF(190, 110)));
         tracking->setMaxValue(100);
         tracking->setPopUpViewAnimatedColors(
             { QColor(0x27, 0xCE, 0x96), QColor(0x3F, 0x51, 0xB5), QColor(0xF5, 0x00, 0x57) });
         tracking->setDoubleValue(70);
         window.addSubview(tracking);
         tracking->showPopUpViewAnimated(false);
         const QRect bubble = tracking->popUpView()->geometry().translated(tracking->pos());
         return LookDemoBand::Check([o, bubble, tracking](const QImage& shot) {
             const QColor primary = CommonColors::shared().colorPrimary500();
             // The stepped slider's filled track left of its thumb (track at 20..150, y 69).
             EXPECT_TRUE(ControlStates::near(shot.pixelColor((o + QPointF(40, 79)).toPoint()), primary));
             const QColor body = shot.pixelColor(bubble.left() + 4, bubble.top() + 4);
             EXPECT_TRUE(ControlStates::near(body, tracking->popUpView()->opaqueColor(), 12))
                 << body.name().toStdString();
         });
     } });
