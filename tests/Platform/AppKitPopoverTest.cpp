#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/Popover.h"
#include "Platform/NotificationCenter.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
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

    const QRectF target(60, 20, 30, 10);
    popover.showRelativeToRect(target, &anchor, Popover::RectEdge::MaxY);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(controller->view()->parentWidget(), popover.frameView());
    EXPECT_EQ(popover.frameView()->windowType(), Qt::Popup);
    const QPointF below = anchor.mapToGlobal(QPointF(target.center().x() - 40, target.bottom()));
    EXPECT_EQ(popover.frameView()->frame(), QRectF(below, QSizeF(80, 40)));

    popover.close();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(heard, QStringList({ QStringLiteral("will show"), QStringLiteral("closed") }));

    // Shown again at the left of a rectangle with room there: the same frame view, placed anew.
    popover.setBehavior(Popover::Behavior::ApplicationDefined);
    const QRectF right(200, 20, 30, 10);
    popover.showRelativeToRect(right, &anchor, Popover::RectEdge::MinX);
    EXPECT_EQ(popover.frameView()->frame().right(), anchor.mapToGlobal(right.topLeft()).x());
    EXPECT_EQ(popover.frameView()->windowType(), Qt::Tool);
    popover.close();
    center.removeObserver(willShow);
    center.removeObserver(didClose);
}

// A press goes to the window under the pointer; while a pop-up is open Qt hands it to the pop-up.
TEST(AppKitPopover, APressOutsideClosesAPopUpPopoverOnly)
{
    struct Case {
        Popover::Behavior behavior;
        bool inside;
        bool staysShown;
    };
    const Case cases[] = {
        { Popover::Behavior::SemiTransient, false, false },
        { Popover::Behavior::Transient, false, false },
        { Popover::Behavior::SemiTransient, true, true },
        { Popover::Behavior::ApplicationDefined, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.behavior) << (c.inside ? " inside" : " outside"));
        View anchor(QRectF(100, 100, 300, 200));
        anchor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
        Popover popover;
        auto* controller = new ViewController();
        popover.setContentViewController(controller);
        popover.setContentSize(QSizeF(80, 40));
        popover.setBehavior(c.behavior);
        int closed = 0;
        QObject::connect(&popover, &Popover::closed, &popover, [&closed] { ++closed; });
        popover.showRelativeToRect(QRectF(10, 20, 30, 10), &anchor, Popover::RectEdge::MaxY);
        ASSERT_TRUE(popover.isShown());

        QWindow* window = c.inside ? popover.frameView()->windowHandle() : anchor.windowHandle();
        const QPoint at = c.inside ? QPoint(40, 20) : QPoint(250, 150);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        EXPECT_EQ(popover.isShown(), c.staysShown);
        EXPECT_EQ(closed, c.staysShown ? 0 : 1);
        popover.close();
    }
}

// Along the edge it hangs from, a popover stays inside its anchor's window when it fits there:
// a list opened from a chevron at the window's right end does not reach past it. Across the
// edge it keeps its side while the window has room for it there, takes the other side where
// only that one has room (a list opened near the window's bottom opens upwards), and else stays
// inside the window; a popover wider than the window stays centred on its rectangle.
TEST(AppKitPopover, StaysInsideTheWindowAlongItsEdge)
{
    View window(QRectF(100, 100, 400, 300));
    auto* anchor = new View(QRectF(0, 0, 400, 300), &window);
    window.show();
    struct Case {
        QRectF target;
        Popover::RectEdge edge;
        QSizeF size;
        QPointF at; // in the window
    };
    const Case cases[] = {
        { QRectF(380, 20, 10, 10), Popover::RectEdge::MaxY, QSizeF(200, 100), QPointF(200, 30) },
        { QRectF(5, 20, 10, 10), Popover::RectEdge::MaxY, QSizeF(200, 100), QPointF(0, 30) },
        { QRectF(380, 200, 10, 10), Popover::RectEdge::MinY, QSizeF(200, 100), QPointF(200, 100) },
        { QRectF(100, 290, 10, 10), Popover::RectEdge::MaxX, QSizeF(80, 100), QPointF(110, 200) },
        { QRectF(300, 2, 10, 10), Popover::RectEdge::MinX, QSizeF(80, 100), QPointF(220, 0) },
        { QRectF(150, 20, 100, 10), Popover::RectEdge::MaxY, QSizeF(500, 60), QPointF(-50, 30) },
        { QRectF(100, 280, 10, 10), Popover::RectEdge::MaxY, QSizeF(80, 100), QPointF(65, 180) },
        { QRectF(100, 10, 10, 10), Popover::RectEdge::MinY, QSizeF(80, 100), QPointF(65, 20) },
        { QRectF(380, 100, 10, 10), Popover::RectEdge::MaxX, QSizeF(80, 60), QPointF(300, 75) },
        { QRectF(10, 100, 10, 10), Popover::RectEdge::MinX, QSizeF(80, 60), QPointF(20, 75) },
        { QRectF(100, 150, 10, 10), Popover::RectEdge::MaxY, QSizeF(80, 200), QPointF(65, 100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.edge) << " " << c.target.x() << "," << c.target.y());
        Popover popover;
        popover.setContentViewController(new ViewController());
        popover.setContentSize(c.size);
        popover.setBehavior(Popover::Behavior::ApplicationDefined);
        popover.showRelativeToRect(c.target, anchor, c.edge);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(popover.frameView()->frame(), QRectF(window.mapToGlobal(c.at), c.size));
        popover.close();
    }
}

// A menu popped up near the window's bottom right opens inside the window, and answers the
// arrow keys and Return that reach the window while it is open.
TEST(AppKitMenu, StaysInsideTheWindowAndAnswersTheKeys)
{
    View window(QRectF(100, 100, 400, 300));
    auto* anchor = new View(QRectF(0, 0, 400, 300), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Menu menu;
    QStringList chosen;
    for (const char* title : { "By Size", "By Last Use", "By Use Count" })
        menu.addItem(QString::fromLatin1(title), [&chosen](MenuItem& item) { chosen.append(item.title); });
    menu.popUpAtPoint(QPointF(390, 294), anchor);
    QWidget* shown = QApplication::activePopupWidget();
    ASSERT_TRUE(shown);
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(shown->frameGeometry())) << shown->frameGeometry().bottom() << " " << inside.bottom();
    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Return })
        QTest::keyClick(window.windowHandle(), key);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QStringList { QStringLiteral("By Last Use") });
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
