/*
 * Registers a demo band of containers and choice controls during static initialisation, with a
 * small view controller that supplies plain coloured panes for the split view. The builder lays
 * the controls out from the area's corner, sets their colours and states, and returns a check that
 * compares single pixels of the picture with those settings. The sample points follow from the
 * frames and thicknesses given here, so both have to change together. The hover card, the waiting
 * dots and the field are drawn but not sampled.
 */
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Buttons/DividerView.h"
#include "RovoRodozoz/Cells/WaittingAnimation.h"
#include "RovoRodozoz/Fields/CustomTextFiled.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Palette/CustomBox.h"
#include "RovoRodozoz/Palette/HoverCard.h"
#include "RovoRodozoz/Palette/SelectOneSegmentedControl.h"
#include "RovoRodozoz/Palette/SplitViewController.h"
#include "RovoRodozoz/Window/LayerBackedView.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// A pane of one colour.
class Pane : public AK::ViewController {
public:
    // Colour and length are only stored here, since the view that uses them is built later in
    // loadView.
    Pane(QColor colour, double length)
        : m_colour(colour)
        , m_length(length)
    {
    }

protected:
    void loadView() override
    {
        // The length serves as both width and height of the starting frame.
        auto* v = new LayerBackedView(QRectF(0, 0, m_length, m_length));
        v->setBackgroundColor(m_colour);
        setView(v);
    }

private:
    QColor m_colour;
    double m_length;
};

} // namespace

// A titled box, a hover card, the segmented choice, a split view, a divider, the waiting dots
// and a centred white field.
static const bool registered = registerLookDemoBand(
    { "Boxes and choices", 130, [](BackgroundView& window, QRectF area) -> LookDemoBand::Check {
         const double x = area.x(), y = area.y();
         auto* box = new CustomBox(QRectF(x + 10, y + 8, 150, 110));
         box->setTitle(QStringLiteral("Leftovers"));
         // The outline sample in the check relies on this width: 2 points from x + 10 cover x + 10
         // to x + 12.
         box->setBorderWidth(2);
         box->setBorderRadius(6);
         box->setBorderColor(QColor(0x5B, 0xAE, 0xF0));
         box->setDrawsTitle(true);
         window.addSubview(box);
         auto* card = new HoverCard(QRectF(x + 170, y + 8, 80, 110));
         QImage icon(32, 32, QImage::Format_ARGB32);
         icon.fill(QColor(0x35, 0xDE, 0xC5));
         card->setIcon(icon);
         card->setName(QStringLiteral("Junk"));
         window.addSubview(card);
         auto* choice = new SelectOneSegmentedControl(QRectF(x + 260, y + 10, 180, 28));
         // Three segments over 180 points give 60 each, so the second, index 1, spans x + 320 to x
         // + 380.
         choice->setSegmentCount(3);
         choice->setLabel(QStringLiteral("Apps"), 0);
         choice->setLabel(QStringLiteral("Junk"), 1);
         choice->setLabel(QStringLiteral("Web"), 2);
         choice->setSelectedSegment(1, false);
         window.addSubview(choice);
         // The controller goes with the window: its view is in the window, the controller a child of it.
         auto* split = new SplitViewController(&window);
         split->addChildViewController(new Pane(QColor(0x2A, 0x2F, 0x3E), 60));
         split->addChildViewController(new Pane(QColor(0x44, 0x4B, 0x60), 60));
         // The cast is unchecked, so it holds only while the controller's view really is an
         // AK::View.
         auto* splitRoot = static_cast<AK::View*>(split->view());
         splitRoot->setFrame(QRectF(x + 260, y + 50, 180, 60));
         // The check expects the first pane to keep its 60 points, which puts the divider at x +
         // 320 to x + 322.
         split->setDividerThickness(2);
         split->setDividerColor(QColor(0x5B, 0xAE, 0xF0));
         window.addSubview(splitRoot);
         auto* divider = new DividerView(QRectF(x + 450, y + 10, 90, 8));
         divider->setNormalColor(QColor(0x80, 0x80, 0x80));
         divider->setHighlightColor(QColor(0x35, 0xDE, 0xC5));
         divider->setNormalHeight(2);
         divider->setHighlightHeight(4);
         divider->setEnabled(true);
         // The state is set directly, so the picture shows the highlight colour rather than the
         // normal grey.
         divider->setState(DividerView::Highlighted);
         window.addSubview(divider);
         auto* dots = new WaittingAnimation(QRectF(x + 450, y + 30, 32, 20));
         window.addSubview(dots);
         dots->startAnimation();
         auto* field = new CustomTextFiled(QRectF(x + 450, y + 60, 90, 30));
         field->setStringValue(QStringLiteral("Ready"));
         window.addSubview(field);
         // Captures the coordinates by value and no control pointers, as it runs after the builder
         // has returned.
         return [x, y](const QImage& shot) {
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 85), int(y + 90)), QColor(0x39, 0x3E, 0x4F), 6))
                 << "box ground";
             // Column x + 11 is the second of the outline's two, and y + 60 is well clear of the
             // rounded corners.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 11), int(y + 60)), QColor(0x5B, 0xAE, 0xF0), 40))
                 << "box outline";
             // The middle of the divider: 260 + 60 + 1 across, and half of the 60-point height
             // down.
             EXPECT_TRUE(
                 ControlStates::near(shot.pixelColor(int(x + 321), int(y + 50 + 30)), QColor(0x5B, 0xAE, 0xF0), 6))
                 << "split view's divider";
             // Halfway along the 90-point width, in the bottom pixel row of a view that spans y +
             // 10 to y + 18.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x + 495), int(y + 17)), QColor(0x35, 0xDE, 0xC5), 6))
                 << "highlighted divider";
             // 10 points into the second segment and 4 below the control's top edge.
             EXPECT_TRUE(ControlStates::near(
                 shot.pixelColor(int(x + 330), int(y + 14)), CommonColors::shared().buttonNormalColor(), 8))
                 << "segmented knob under the second segment";
         };
     } });
