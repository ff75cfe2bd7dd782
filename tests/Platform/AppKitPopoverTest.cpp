#include "Platform/AppKit/Popover.h"
#include "Platform/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace Platform::AppKit;

TEST(AppKitPopover, ShowsItsContentBesideTheRectangleAndTellsOfItsLife)
{
    View anchor(QRectF(100, 100, 300, 200));
    anchor.show();
    Popover popover;
    auto* controller = new ViewController();
    popover.setContentViewController(controller);
    popover.setContentSize(QSizeF(80, 40));
    popover.setBehavior(Popover::Behavior::Transient);

    QStringList heard;
    auto& center = Platform::NotificationCenter::defaultCenter();
    const auto willShow
        = center.addObserver(Popover::WillShowNotification, &popover, [&](const Platform::Notification&) {
              heard << (popover.isShown() ? QStringLiteral("late") : QStringLiteral("will show"));
          });
    const auto didClose = center.addObserver(Popover::DidCloseNotification, &popover,
        [&](const Platform::Notification&) { heard << QStringLiteral("closed"); });

    const QRectF target(10, 20, 30, 10);
    popover.showRelativeToRect(target, &anchor, Popover::RectEdge::MaxY);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(controller->view()->parentWidget(), popover.frameView());
    EXPECT_EQ(popover.frameView()->windowType(), Qt::Popup);
    const QPointF below = anchor.mapToGlobal(QPointF(target.center().x() - 40, target.bottom()));
    EXPECT_EQ(popover.frameView()->frame(), QRectF(below, QSizeF(80, 40)));

    popover.close();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(heard, QStringList({ QStringLiteral("will show"), QStringLiteral("closed") }));

    // Shown again at the left: the same frame view, placed anew.
    popover.setBehavior(Popover::Behavior::ApplicationDefined);
    popover.showRelativeToRect(target, &anchor, Popover::RectEdge::MinX);
    EXPECT_EQ(popover.frameView()->frame().right(), anchor.mapToGlobal(target.topLeft()).x());
    EXPECT_EQ(popover.frameView()->windowType(), Qt::Tool);
    popover.close();
    center.removeObserver(willShow);
    center.removeObserver(didClose);
}
