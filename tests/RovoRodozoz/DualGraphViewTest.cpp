#include "ControlStates.h"

#include "RovoRodozoz/Lists/DualGraphView.h"

#include <QCoreApplication>

#include <cmath>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

const QColor kFill1(0xE0, 0x40, 0x40);
const QColor kFill2(0x30, 0x60, 0xE0);
const QColor kBorder(0x80, 0x80, 0x80);

// A 100 x 40 graph with ten steps across, opaque fills and no strokes, so a pixel tells
// which area covers it.
std::unique_ptr<DualGraphView> makeGraph(qint64 style)
{
    auto g = std::make_unique<DualGraphView>(QRectF(0, 0, 100, 40));
    g->setMaxValues(10);
    g->setStyle(style);
    g->setFillColor1(kFill1);
    g->setFillColor2(kFill2);
    g->setBorderColor(kBorder);
    return g;
}

bool clear(QColor c) { return c.alpha() == 0; }

} // namespace

TEST(DualGraphView, PushKeepsNewestFirstSkipsNotANumberAndDropsTheOldest)
{
    DualGraphView g(QRectF(0, 0, 100, 40));
    EXPECT_EQ(g.maxValues(), 50);
    EXPECT_EQ(g.maximum1(), 100.f);
    g.pushValues({ std::nan(""), 5 });
    EXPECT_TRUE(g.data1().isEmpty());
    EXPECT_EQ(g.data2(), QList<double>({ 5 }));
    for (int i = 1; i <= 51; ++i)
        g.pushValues({ double(i), double(i) });
    EXPECT_EQ(g.data1().size(), 50);
    EXPECT_EQ(g.data1().first(), 51);
    EXPECT_EQ(g.data1().last(), 2);
    EXPECT_EQ(g.data2().size(), 50); // the lone 5 left first

    DualGraphView automatic;
    automatic.setAutomaticMaximum(true);
    automatic.pushValues({ 0, 0 });
    EXPECT_FLOAT_EQ(automatic.maximum1(), 0.001f);
    EXPECT_FLOAT_EQ(automatic.maximum2(), 0.001f);
    automatic.pushValues({ 30, 7 });
    EXPECT_FLOAT_EQ(automatic.maximum1(), 30.f);
    EXPECT_FLOAT_EQ(automatic.maximum2(), 7.f);
}

TEST(DualGraphView, PreviewFillsBothSeriesWithValuesFromTwentyToSeventyNine)
{
    DualGraphView g;
    g.pushValues({ 1, 1 });
    g.prepareForInterfaceBuilder();
    ASSERT_EQ(g.data1().size(), 50);
    ASSERT_EQ(g.data2().size(), 50);
    for (double v : g.data1() + g.data2()) {
        EXPECT_GE(v, 20);
        EXPECT_LE(v, 79);
        EXPECT_EQ(v, std::floor(v));
    }
}

// Each style as a picture: series 1 at half height, series 2 at a quarter.
TEST(DualGraphView, StylesDrawOverlappingSplitOrBorderOnly)
{
    struct Case {
        qint64 style;
        QPoint fill1, fill2, empty;
    };
    const Case cases[] = {
        // Both rise from the bottom; series 2 lies on top where they overlap.
        { 0, { 50, 25 }, { 50, 35 }, { 50, 10 } },
        // Series 1 rises from the middle, series 2 hangs below it.
        { 1, { 50, 15 }, { 50, 23 }, { 50, 35 } },
    };
    for (const Case& c : cases) {
        auto g = makeGraph(c.style);
        for (int i = 0; i < 11; ++i)
            g->pushValues({ 50, 25 });
        const QImage shot = ControlStates::grab(*g, QStringLiteral("DualGraph-style%1").arg(c.style));
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(c.fill1), kFill1)) << c.style;
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(c.fill2), kFill2)) << c.style;
        EXPECT_TRUE(clear(shot.pixelColor(c.empty))) << c.style;
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(0, 20), kBorder)) << c.style;
    }
    auto g = makeGraph(2);
    for (int i = 0; i < 11; ++i)
        g->pushValues({ 50, 25 });
    const QImage shot = ControlStates::grab(*g, QStringLiteral("DualGraph-style2"));
    for (const QPoint p : { QPoint(50, 25), QPoint(50, 35), QPoint(50, 15) })
        EXPECT_TRUE(clear(shot.pixelColor(p)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(0, 20), kBorder));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(99, 20), kBorder));
}

TEST(DualGraphView, OlderValuesAboveTheTopAreStoredAtTheTopTheNewestIsNot)
{
    auto g = makeGraph(0);
    g->pushValues({ 150, 10 });
    g->pushValues({ 150, 10 });
    const QImage shot = ControlStates::grab(*g, QStringLiteral("DualGraph-clamped"));
    EXPECT_EQ(g->data1(), QList<double>({ 150, 100 }));
    // The older value is drawn at the top: the area reaches the row under the border.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(95, 3), kFill1));

    // A single value draws no area.
    auto lone = makeGraph(0);
    lone->pushValues({ 50, 50 });
    const QImage one = ControlStates::grab(*lone, QStringLiteral("DualGraph-lone"));
    EXPECT_TRUE(clear(one.pixelColor(95, 35)));
    EXPECT_TRUE(ControlStates::near(one.pixelColor(0, 20), kBorder));
}

// No steps across the width draws the border only; a scale without height draws both
// areas flat on the base line instead of at the points a division by zero gives.
TEST(DualGraphView, ZeroStepsOrFlatScaleDrawWithoutInvalidPoints)
{
    auto noSteps = makeGraph(0);
    for (int i = 0; i < 5; ++i)
        noSteps->pushValues({ 50, 25 });
    noSteps->setMaxValues(0);
    {
        const QImage shot = ControlStates::grab(*noSteps, QStringLiteral("DualGraph-noSteps"));
        EXPECT_TRUE(clear(shot.pixelColor(50, 30)));
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(0, 20), kBorder));
    }

    auto flat = makeGraph(1);
    flat->setMinimum(50);
    flat->setMaximum1(50);
    flat->setMaximum2(50);
    for (int i = 0; i < 11; ++i)
        flat->pushValues({ 50, 60 });
    {
        const QImage shot = ControlStates::grab(*flat, QStringLiteral("DualGraph-flat"));
        // Both areas lie on the middle line: a value at the minimum sits one point from it.
        EXPECT_TRUE(clear(shot.pixelColor(50, 10)));
        EXPECT_TRUE(clear(shot.pixelColor(50, 30)));
    }
}
