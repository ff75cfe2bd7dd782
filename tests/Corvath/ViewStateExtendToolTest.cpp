/*
 * Covers the helpers that depend on state: modifier keys, the enabled flag, the stacking order of
 * siblings and the layer that is dropped after an animation. The comparison behind the stacking
 * order is tested alone first and then as the sort that bringViewToFront must match. The animation
 * test changes a global time scale and puts it back.
 */
#include "Corvath/category/NSEventExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/View.h"
#include "Platform/Dispatch.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using Platform::AppKit::Control;
using Platform::AppKit::View;

TEST(ViewStateExtendTool, ModifierKeysByBit)
{
    using namespace ExtendTool;
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    EXPECT_TRUE(shiftKeyIsDown(all) && controlKeyIsDown(all) && optionKeyIsDown(all) && commandKeyIsDown(all));
    EXPECT_FALSE(shiftKeyIsDown(Qt::ControlModifier));
    EXPECT_FALSE(commandKeyIsDown(Qt::AltModifier));
    // Caps lock is not among the four modifiers combined above, so its helper stays false even
    // with all of them set.
    EXPECT_FALSE(capsLockKeyIsDown(all));
    EXPECT_FALSE(shiftKeyIsDown()); // no key event handled in this test run
}

TEST(ViewStateExtendTool, EnablingOrderAndAnimatorLayer)
{
    View root;
    // Children are declared after their parents, so they are destroyed first and leave the parent
    // before it would delete them.
    View inner(QRectF(), &root);
    Control deep(QRectF(), &inner);
    deep.setEnabled(false);
    ExtendTool::enableSubViews(&root);
    EXPECT_TRUE(deep.isEnabled());

    View a, b;
    // The third argument is the view to raise: it sorts after any other view, giving 1 on the left
    // and -1 on the right. If it is neither of the two, the result is 0.
    EXPECT_EQ(ExtendTool::compareViews(&a, &b, &a), 1);
    EXPECT_EQ(ExtendTool::compareViews(&a, &b, &b), -1);
    EXPECT_EQ(ExtendTool::bringToFront(&a, &b, &root), 0);

    const double scale = Platform::Dispatch::timeScale();
    // Shortens the wait: 0.5 seconds at a scale of 0.01 pass in about 5 milliseconds.
    Platform::Dispatch::setTimeScale(0.01);
    root.setWantsLayer(true);
    Platform::AppKit::AnimationContext::beginGrouping();
    // Set before viewAnimator is called, since the layer is dropped only after the duration of the
    // current group.
    Platform::AppKit::AnimationContext::currentContext()->setDuration(0.5);
    EXPECT_EQ(ExtendTool::viewAnimator(&root), &root);
    Platform::AppKit::AnimationContext::endGrouping();
    EXPECT_TRUE(root.wantsLayer()); // not before the duration has passed
    EXPECT_TRUE(waitFor([&] { return !root.wantsLayer(); }));
    Platform::Dispatch::setTimeScale(scale);

    ExtendTool::applyGaussianBlurWithRadius(&root, 4); // no window-server filters here: nothing happens
}

TEST(ViewStateExtendTool, BringViewToFrontIsTheSortByCompareViews)
{
    View root;
    auto* a = new View(QRectF(), &root);
    auto* b = new View(QRectF(), &root);
    auto* c = new View(QRectF(), &root);
    // Sorting with the receiver as context: only it moves, to the end; the rest keep their order.
    QList<QWidget*> sorted = root.subviews();
    // The sort must be stable: pairs without a compare as equal, and a plain sort could reorder
    // them.
    std::stable_sort(sorted.begin(), sorted.end(),
        [&](const QWidget* x, const QWidget* y) { return ExtendTool::compareViews(x, y, a) < 0; });
    ExtendTool::bringViewToFront(a);
    EXPECT_EQ(root.subviews(), sorted);
    EXPECT_EQ(root.subviews(), (QList<QWidget*> { b, c, a }));
    ExtendTool::bringViewToFront(c);
    EXPECT_EQ(root.subviews(), (QList<QWidget*> { b, a, c }));
    ExtendTool::bringViewToFront(&root); // no superview: nothing to sort
}
