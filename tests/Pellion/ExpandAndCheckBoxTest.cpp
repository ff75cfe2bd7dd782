#include "PellionSnapshot.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Animator.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using Platform::AppKit::Animator;

namespace {

QImage filled(QColor c)
{
    QImage i(16, 16, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}

void pressAndRelease(QWidget& w)
{
    const QPointF p(w.width() / 2.0, w.height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, p, w.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &up);
}

// The row controller side: may refuse a toggle, counts the actions.
class RowTarget : public QObject {
    Q_OBJECT
public:
    bool allow = true;
    QVariant askedWith;
    int toggled = 0;
    Q_INVOKABLE bool expandEnable(const QVariant& item)
    {
        askedWith = item;
        return allow;
    }
    Q_INVOKABLE void onToggle(QObject* sender)
    {
        ++toggled;
        if (auto* b = qobject_cast<ExpandButton*>(sender))
            statuses.append(b->status());
    }
    QList<qint64> statuses;
};

} // namespace

TEST(CheckBoxButton, ClickCyclesStatesAndSendsOneAction)
{
    CheckBoxButton box(QRectF(0, 0, 20, 20));
    ASSERT_FALSE(box.checkImg().isNull());
    int actions = 0;
    box.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    const QImage off = snapshot(box, "CheckBox-off");
    box.setState(CheckBoxButton::MixedState);
    const QImage mixed = snapshot(box, "CheckBox-mixed");
    EXPECT_EQ(box.shownImage().cacheKey(), box.mixImg().cacheKey());
    pressAndRelease(box);
    EXPECT_EQ(box.state(), CheckBoxButton::OnState);
    const QImage on = snapshot(box, "CheckBox-on");
    EXPECT_EQ(actions, 1);
    pressAndRelease(box);
    EXPECT_EQ(box.state(), CheckBoxButton::OffState);
    EXPECT_EQ(actions, 2);
    EXPECT_NE(off, on);
    EXPECT_NE(mixed, on);
    box.setShouldNotChangeState(true);
    pressAndRelease(box);
    EXPECT_EQ(box.state(), CheckBoxButton::OffState);
    EXPECT_EQ(actions, 2);
    box.setShouldNotChangeState(false);
    box.setEnabled(false);
    pressAndRelease(box);
    EXPECT_EQ(actions, 2);
    // Tree-driven changes go through bindState; other values are ignored.
    box.bindState(QVariant(qint64(1)));
    EXPECT_EQ(box.state(), CheckBoxButton::OnState);
    box.bindState(QVariant(QStringLiteral("1")));
    EXPECT_EQ(box.state(), CheckBoxButton::OnState);
    // New images show only at the next state change.
    const qint64 shown = box.shownImage().cacheKey();
    box.setCheckImg(filled(Qt::red));
    EXPECT_EQ(box.shownImage().cacheKey(), shown);
    box.setCheckStateImage(QStringLiteral("no_such_prefix"));
    EXPECT_TRUE(box.shownImage().isNull());
    EXPECT_EQ(box.state(), CheckBoxButton::OnState);
}

// A list makes one box per row: each default box shows the named squares, and one row's
// own images never reach the boxes made after it.
TEST(CheckBoxButton, EveryDefaultBoxShowsTheNamedSquares)
{
    const QImage check = ExtendTool::getSVGImage(QStringLiteral("checked_squre"), QSizeF(20, 20));
    const QImage uncheck = ExtendTool::getSVGImage(QStringLiteral("unchecked_square"), QSizeF(20, 20));
    const QImage mix = ExtendTool::getSVGImage(QStringLiteral("mixed_squre"), QSizeF(20, 20));
    ASSERT_FALSE(check.isNull());
    ASSERT_NE(check, uncheck);
    CheckBoxButton first;
    first.setCheckImg(filled(Qt::red));
    first.setUncheckImg(filled(Qt::green));
    first.setMixImg(filled(Qt::blue));
    first.setCheckStateImage(QStringLiteral("no_such_prefix"));
    for (int i = 0; i < 2; ++i) {
        CheckBoxButton box;
        EXPECT_EQ(box.checkImg(), check);
        EXPECT_EQ(box.uncheckImg(), uncheck);
        EXPECT_EQ(box.mixImg(), mix);
        EXPECT_EQ(box.shownImage(), uncheck);
        EXPECT_TRUE(box.allowsMixedState());
    }
}

TEST(ExpandButton, TurnsThenSwapsTheImageAndSendsTheAction)
{
    QWidget window;
    auto* button = new ExpandButton(filled(Qt::green), filled(Qt::red), QRectF(0, 0, 16, 16));
    button->setParent(&window);
    RowTarget target;
    button->setTarget(&target);
    button->setAction(QByteArrayLiteral("onToggle"));
    button->setItemObj(QStringLiteral("row 7"));

    // Before entering a window a change is only stored.
    button->setState(0, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->status(), 0);
    EXPECT_EQ(target.toggled, 0);
    EXPECT_TRUE(button->shownImage().isNull());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->addedToWindow());
    EXPECT_EQ(button->shownImage().pixelColor(1, 1), QColor(Qt::red));

    // A refused click changes nothing.
    target.allow = false;
    pressAndRelease(*button);
    EXPECT_EQ(target.askedWith.toString(), QStringLiteral("row 7"));
    EXPECT_EQ(button->status(), 0);
    EXPECT_TRUE(button->imageLayerAnimationKeys().isEmpty());

    // An allowed click turns for 0.2 s; only then the image and the action.
    target.allow = true;
    pressAndRelease(*button);
    EXPECT_EQ(button->status(), 1);
    EXPECT_EQ(button->imageLayerAnimationKeys(), QStringList { QStringLiteral("rotation") });
    // A second change while turning replaces the turn, never adds one.
    button->setState(0, true);
    button->setState(1, true);
    EXPECT_EQ(button->imageLayerAnimationKeys().size(), 1);
    // Right after the call the turn has most of its 0.2 s still to run.
    Animator::shared().tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.toggled, 0);
    EXPECT_EQ(button->shownImage().pixelColor(1, 1), QColor(Qt::red));
    Animator::shared().advance(0.25);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.toggled, 1);
    EXPECT_EQ(button->shownImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_TRUE(button->imageLayerAnimationKeys().isEmpty());

    // Unanimated: both at once. The same status: the action at once, no turn.
    button->setState(0, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.toggled, 2);
    EXPECT_EQ(button->shownImage().pixelColor(1, 1), QColor(Qt::red));
    button->setState(0, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.toggled, 3);
    EXPECT_TRUE(button->imageLayerAnimationKeys().isEmpty());
    // Disabled: clicks are ignored.
    button->setEnabled(false);
    pressAndRelease(*button);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->status(), 0);
}

// A row shows its button closed or open from the tree without a turn (a reused row
// takes the state of its new node); the first click then turns the other way and
// tells the target the new status.
TEST(ExpandButton, FirstClickTurnsAwayFromAStatusSetWithoutATurn)
{
    QWidget window;
    auto* button = new ExpandButton(filled(Qt::green), filled(Qt::red), QRectF(0, 0, 16, 16));
    button->setParent(&window);
    RowTarget target;
    button->setTarget(&target);
    button->setAction(QByteArrayLiteral("onToggle"));
    window.show();
    QCoreApplication::processEvents();
    for (const qint64 shown : { 0, 1, 0, 0, 1, 1 }) {
        SCOPED_TRACE(shown);
        button->resetStatus(shown);
        pressAndRelease(*button);
        Animator::shared().advance(0.25);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(button->status(), 1 - shown);
        ASSERT_FALSE(target.statuses.isEmpty());
        EXPECT_EQ(target.statuses.takeLast(), 1 - shown);
        EXPECT_EQ(button->shownImage().pixelColor(1, 1), QColor(shown ? Qt::red : Qt::green));
    }
}

#include "ExpandAndCheckBoxTest.moc"
