/*
 * Checks that a popover gets one lasting background view, which can be coloured before the popover
 * is shown and is placed inside its frame view on show. Colour and corner radius are set up first;
 * parent, position and stacking can be checked only after showRelativeToRect, when the frame view
 * is available.
 */
#include "Corvath/category/NSPopoverExtendTool.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

#include <QPointer>

#include <gtest/gtest.h>

using Platform::AppKit::Popover;
using Platform::AppKit::View;

TEST(PopoverBackground, KeptWithThePopoverAndPlacedBehindTheContentOnShow)
{
    View anchor(QRectF(0, 0, 200, 40));
    anchor.show();
    Popover popover;
    auto* controller = new Platform::AppKit::ViewController();
    controller->setView(new View(QRectF(0, 0, 120, 60)));
    popover.setContentViewController(controller);
    popover.setContentSize(QSizeF(120, 60));

    EXPECT_FALSE(ExtendTool::backgroundColor(&popover).isValid()); // made on first use, no colour yet
    View* back = ExtendTool::backgroundView(&popover);
    ASSERT_TRUE(back);
    // A second request returns the same view, so a colour set earlier is not lost to a new one.
    EXPECT_EQ(ExtendTool::backgroundView(&popover), back);
    ExtendTool::setBackgroundColor(&popover, Qt::darkCyan);
    EXPECT_EQ(ExtendTool::backgroundColor(&popover), QColor(Qt::darkCyan));
    EXPECT_EQ(back->layer()->cornerRadius(), 6.0);

    popover.showRelativeToRect(QRectF(0, 0, 200, 40), &anchor, Popover::RectEdge::MaxY);
    View* frame = popover.frameView();
    ASSERT_TRUE(frame);
    EXPECT_EQ(back->parentWidget(), frame);
    // Inset by 10 on each side: a frame of 140 by 80 would give a background of 120 by 60.
    EXPECT_EQ(back->frame(), frame->frame().adjusted(10, 10, -10, -10));
    // Below the content: earlier among the frame view's children.
    const QObjectList children = frame->children();
    // Qt paints later siblings on top. indexOf gives -1 for a view that is not a child, so the
    // check also fails if the content sits elsewhere.
    EXPECT_LT(children.indexOf(back), children.indexOf(controller->view()));
    popover.close();
}
