/*
 * Drives a three-segment control with mouse events and checks its selection, its action count and
 * its painted highlight. Clicks are aimed through the control's own geometry, and pixel checks
 * read an image grabbed from it. The tests keep two things apart: which segments are selected, and
 * which one segment the control reports.
 */
#include "Platform/AppKit/SegmentedControl.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

QImage look(QWidget& w, const QString& name)
{
    QImage image = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // An unset variable reads as an empty string, so a plain run writes no pictures.
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

void click(SegmentedControl& c, int segment)
{
    QTest::mouseClick(&c, Qt::LeftButton, {}, c.rectForSegment(segment).center().toPoint());
}

} // namespace

// Three segments clicked 0, 2, 2 under each tracking mode: what stays selected, what the
// control reports as selected, and one action per click.
TEST(AppKitSegmentedControl, ClicksSelectByTrackingMode)
{
    using M = SegmentedControl::TrackingMode;
    // The reported segment follows the last click, not what is on: under SelectAny 0 goes on, 2
    // goes on, 2 goes off, which leaves only 0 selected while 2 is reported.
    const struct {
        M mode;
        QList<bool> selected;
        int selectedSegment;
    } rows[] = {
        { M::SelectOne, { false, false, true }, 2 },
        { M::SelectAny, { true, false, false }, 2 }, // the second click on 2 took it off again
        { M::Momentary, { false, false, false }, 2 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.mode));
        SegmentedControl c(QRectF(0, 0, 90, 24));
        c.setSegmentCount(3);
        c.setTrackingMode(r.mode);
        int actions = 0;
        c.setAction([&](Control*) { ++actions; });
        for (const int s : { 0, 2, 2 })
            click(c, s);
        // The third click changes nothing under SelectOne, yet it sends the action too.
        EXPECT_EQ(actions, 3);
        QList<bool> selected;
        for (int i = 0; i < 3; ++i)
            selected << c.isSelectedForSegment(i);
        EXPECT_EQ(selected, r.selected);
        EXPECT_EQ(c.selectedSegment(), r.selectedSegment);
    }
}

TEST(AppKitSegmentedControl, SelectOneKeepsASelectionAndDisabledSegmentsTakeNoClick)
{
    SegmentedControl c(QRectF(0, 0, 90, 24));
    c.setSegmentCount(3);
    c.setSelectedSegment(1);
    // No tracking mode has been set, so this step relies on select-one being the default.
    c.setSelected(false, 1);
    EXPECT_TRUE(c.isSelectedForSegment(1)) << "select-one cannot let its one segment go";
    c.setEnabled(false, 2);
    int actions = 0;
    c.setAction([&](Control*) { ++actions; });
    click(c, 2);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(c.selectedSegment(), 1);
    c.setTrackingMode(SegmentedControl::TrackingMode::Momentary);
    c.setSelected(false, 1);
    // Momentary mode does let the last segment go, and -1 then stands for no selection.
    EXPECT_EQ(c.selectedSegment(), -1);
    // Segment 7 lies past the three that exist and answers with tag 0.
    EXPECT_EQ(c.tagForSegment(7), 0);
}

// Pictures: the selected segment is lit, a momentary one only while pressed.
TEST(AppKitSegmentedControl, TheLitSegmentShowsItsState)
{
    SegmentedControl c(QRectF(0, 0, 90, 24));
    c.setSegmentCount(3);
    const QStringList labels { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    for (int i = 0; i < 3; ++i)
        c.setLabel(labels.at(i), i);
    const QColor lit = c.palette().color(QPalette::Highlight);
    c.setSelectedSegment(1);
    QImage image = look(c, QStringLiteral("segments-select-one"));
    // With 30 points a segment, x 35 is in the middle one and x 5 in the first; y 4 keeps above
    // the label.
    EXPECT_EQ(image.pixelColor(35, 4), lit);
    EXPECT_NE(image.pixelColor(5, 12), lit);

    c.setTrackingMode(SegmentedControl::TrackingMode::Momentary);
    EXPECT_NE(look(c, QStringLiteral("segments-momentary")).pixelColor(35, 4), lit);
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(75, 12));
    // The button is still down here: x 65 is in the third segment, the one pressed at 75.
    EXPECT_EQ(look(c, QStringLiteral("segments-momentary-pressed")).pixelColor(65, 4), lit);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(75, 12));
    c.setEnabled(false);
    // No pixel is checked; the call is there for the picture it can save.
    look(c, QStringLiteral("segments-disabled"));
}
