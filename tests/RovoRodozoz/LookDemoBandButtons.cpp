/*
 * Registers a demo band of buttons and one colour block, then checks a few of its pixels. The
 * static initialiser hands over a name, a height and a placing function before the test runs. The
 * placing function adds the controls at fixed offsets from the band's top left corner and returns
 * a check. That check runs later on the finished picture, so it probes the same offsets the frames
 * were given.
 */
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "RovoRodozoz/Buttons/ColorButton.h"
#include "RovoRodozoz/Buttons/MenuToCloseButton.h"
#include "RovoRodozoz/Buttons/RemarkTextButton.h"
#include "RovoRodozoz/Buttons/RoundButton.h"
#include "RovoRodozoz/Buttons/TextButton.h"
#include "RovoRodozoz/Lists/DropListButton.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/ColorBlock.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;

// Text, colour, round progress, drop-list and menu-to-close buttons, and a colour block.
static const bool registered = registerLookDemoBand(
    { "Buttons of text and colour", 80, [](BackgroundView& window, QRectF area) -> LookDemoBand::Check {
         // The offsets stay inside the band: the block ends at 510 + 30 = 540 across and 8 + 60 =
         // 68 down, under the height of 80.
         const double x = area.x(), y = area.y();
         auto* text = new TextButton(QRectF(x + 10, y + 8, 100, 22));
         text->setTitle(QStringLiteral("Learn more"));
         window.addSubview(text);
         auto* remark = new RemarkTextButton(QRectF(x + 10, y + 40, 100, 26));
         remark->setRemark(QStringLiteral("Pro"));
         remark->setRemarkColor(CommonColors::shared().textImportColor());
         remark->setRemarkFontSize(18);
         remark->setTitle(QStringLiteral("Get Pro now"));
         window.addSubview(remark);
         auto* colour = new ColorButton(QRectF(x + 130, y + 10, 110, 36));
         colour->setTitle(QStringLiteral("Clean"));
         window.addSubview(colour);
         auto* round = new RoundButton(QRectF(x + 260, y + 6, 60, 60));
         round->setButtonStyle(RoundButton::Circle);
         round->setBackgroundColor(QColor(0x2A, 0x2F, 0x3E));
         round->setBorderColor(QColor(0x60, 0x66, 0x7A));
         // Animation goes off before the progress is given, so 0.65 is set on a control already
         // told not to animate.
         round->setAnimated(false);
         round->setProgress(0.65);
         window.addSubview(round);
         auto* drop = new DropListButton(QRectF(x + 340, y + 14, 110, 30));
         drop->setTitle(QStringLiteral("Sort by"));
         window.addSubview(drop);
         auto* menu = new MenuToCloseButton(QRectF(x + 465, y + 14, 33, 33));
         window.addSubview(menu);
         auto* block = new ColorBlock(QRectF(x + 510, y + 8, 30, 60));
         block->setColor(Qt::black);
         block->setColors({ QColor(0x35, 0xDE, 0xC5), QColor(0x5B, 0xAE, 0xF0) });
         window.addSubview(block);
         // The corner is captured by value because the check runs after this placing function has
         // returned.
         return [x, y](const QImage& shot) {
             const CommonColors& p = CommonColors::shared();
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 140), int(y + 28)), p.buttonNormalColor(), 6))
                 << "colour button";
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 350), int(y + 18)), p.buttonNormalColor(), 6))
                 << "drop-list body";
             // Two points above the block's lower edge (8 + 60 = 68), where the first of the two
             // gradient colours is expected.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 525), int(y + 66)), QColor(0x35, 0xDE, 0xC5), 8))
                 << "colour block's gradient from the bottom";
         };
     } });
