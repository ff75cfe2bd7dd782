#include "ControlStates.h"

#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Palette/SelectOneSegmentedControl.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// Four segments of 50 points, the first selected.
std::unique_ptr<SelectOneSegmentedControl> fourOf50()
{
    auto c = std::make_unique<SelectOneSegmentedControl>(QRectF(0, 0, 200, 30));
    c->setSegmentCount(4);
    for (int i = 0; i < 4; ++i)
        c->setLabel(QString::number(i + 1), i);
    c->setSelectedSegment(0, false);
    return c;
}

void drag(QWidget& w, QPointF from, QList<QPointF> through)
{
    ControlStates::press(w, from);
    QPointF last = from;
    for (QPointF p : through) {
        QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
        last = p;
    }
    ControlStates::release(w, last);
}

} // namespace

TEST(SelectOneSegmentedControl, GeometryAndRefusedPlaces)
{
    auto c = fourOf50();
    EXPECT_EQ(c->xPositionForSegment(0), 0);
    EXPECT_EQ(c->xPositionForSegment(2), 100.5);
    EXPECT_EQ(c->segmentForXPosition(74), 1);
    EXPECT_EQ(c->segmentForXPosition(76), 2);
    EXPECT_EQ(c->roundedCornerRadius(), 6.0);
    EXPECT_EQ(c->animationDuration(), double(0.1f));
    for (int refused : { 4, -2 }) {
        c->setSelectedSegment(refused);
        EXPECT_EQ(c->selectedSegment(), 0);
        EXPECT_EQ(c->knobXPosition(), 0);
    }
    c->setAnimationDuration(0);
    c->setSelectedSegment(3);
    EXPECT_EQ(c->knobXPosition(), 150.5) << "without a duration the knob jumps";
    c->setKnobXPosition(151);
    EXPECT_EQ(c->knobXPosition(), 150.5) << "past the last segment's start is refused";
}

// A click slides the knob to the clicked segment and sends the action once; a drag of the
// knob stops at the last segment and the release picks the nearer segment; a drag that does
// not start on the knob moves nothing and the release picks the segment first clicked.
TEST(SelectOneSegmentedControl, ClickAndDragChooseASegment)
{
    struct Case {
        const char* name;
        QPointF from;
        QList<QPointF> through;
        int selected;
        double knob;
    };
    const Case cases[] = {
        { "click", QPointF(120, 15), {}, 2, 100.5 },
        { "drag-past-the-end", QPointF(20, 15),
            { QPointF(60, 15), QPointF(100, 15), QPointF(140, 15), QPointF(170, 15), QPointF(260, 15) }, 3, 150.5 },
        { "drag-between", QPointF(20, 15), { QPointF(50, 15), QPointF(85, 15) }, 1, 50.5 },
        { "drag-off-the-knob", QPointF(120, 15), { QPointF(160, 15) }, 2, 100.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = fourOf50();
        int actions = 0;
        control->setAction([&](AK::Control*) { ++actions; });
        drag(*control, c.from, c.through);
        EXPECT_EQ(control->selectedSegment(), c.selected);
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(control->knobXPosition(), c.knob);
    }
}

// The knob's fill under the selected segment, the split lines between the others; a disabled
// segment's icon grey and faint; the knob's icon untinted only for a selected, enabled segment.
TEST(SelectOneSegmentedControl, KnobSplitLinesAndIconsAsPictures)
{
    const CommonColors& p = CommonColors::shared();
    auto c = fourOf50();
    c->setAnimationDuration(0);
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (int i = 0; i < 4; ++i) {
        c->setLabel(QString(), i);
        c->setImage(red, i);
    }
    c->setEnabled(false, 3);
    c->setSelectedSegment(1);
    const QImage shot = ControlStates::grab(*c, QStringLiteral("SelectOneSegmented-second"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(55, 3), ControlStates::onClear(p.buttonNormalColor()), 8))
        << "knob fill";
    EXPECT_EQ(shot.pixelColor(20, 3).alpha(), 0) << "no fill outside the knob";
    EXPECT_GT(shot.pixelColor(149, 15).alpha(), 0) << "split line before the last segment";
    // Outside a key window every icon is drawn at 0.9; the disabled one grey.
    const auto at90 = [](QColor colour) {
        colour.setAlphaF(0.9f);
        return ControlStates::onClear(colour);
    };
    const QColor knobIcon = shot.pixelColor(74, 15); // over the knob's fill
    EXPECT_TRUE(knobIcon.red() > 220 && knobIcon.green() < 40) << "the knob's icon untinted";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(25, 15), at90(p.iconNormalColor()), 8)) << "others tinted";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(175, 15), at90(Qt::gray), 8));
    c->show();
    c->activateWindow();
    ASSERT_TRUE(waitFor([&] { return c->isActiveWindow(); }));
    const QImage key = ControlStates::grab(*c, QStringLiteral("SelectOneSegmented-key-window"));
    EXPECT_LT(key.pixelColor(175, 15).alpha(), 0.15 * 255) << "disabled in a key window: faint";
    EXPECT_GT(key.pixelColor(175, 15).alpha(), 0);
}
