/*
 * Checks small fields by what they draw and scroll views by where their parts lie. The fields are
 * grabbed inside a black host and judged by single pixels, with some tolerance for blending at the
 * edges. The scroll view tests read the scroller's frame against the header band and listen for
 * the notifications that pointer events cause. Nothing is shown on screen: drawing goes through
 * grab() and events are sent directly.
 */
#include "RovoRodozoz/Fields/BackgroundTextField.h"
#include "RovoRodozoz/Fields/ChoosePathTextField.h"
#include "RovoRodozoz/Fields/ScrollView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Platform/AppKit/TableView.h"

#include "Platform/NotificationCenter.h"
#include "support/Shots.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// The field grabbed over a black ground, so a fill's alpha shows against it.
QImage grabOnBlack(QWidget& field, const QString& name)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, Qt::black);
    host.setPalette(p);
    host.resize(200, 40);
    field.setParent(&host);
    // The pixel positions in the tests are the host's, not the field's: the field covers x 10 to
    // 189 and y 5 to 34. So (100, 5) lies on its top edge, and (180, 20) at mid height near the
    // right end, clear of the text.
    field.setGeometry(10, 5, 180, 30);
    const QImage image = host.grab().toImage();
    image.save(screenshotFolder() + QLatin1Char('/') + name);
    // The host would delete a child still in it when it goes out of scope, and the fields live on
    // the caller's stack.
    field.setParent(nullptr);
    return image;
}

bool near(const QColor& a, const QColor& b)
{
    // The three channel differences are summed, so 10 off in each channel already makes 30 and
    // fails. Alpha is not compared.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
}
} // namespace

TEST(SmallFields, BackgroundFieldFillsAndOutlinesInItsOrThePalettesColours)
{
    BackgroundTextField field;
    field.setStringValue(QStringLiteral("~/Downloads"));
    // Without colours: the palette's text-field fill over black.
    QImage image = grabOnBlack(field, QStringLiteral("BackgroundTextFieldDefault.png"));
    const QColor paletteFill = CommonColors::shared().textFieldNormalBackgrounColor();
    // Over black the ground adds nothing, so a translucent fill shows as each channel times its
    // alpha. White at alpha 0.1, for example, would show as a grey of about 25.
    const QColor expected = QColor::fromRgbF(paletteFill.redF() * paletteFill.alphaF(),
        paletteFill.greenF() * paletteFill.alphaF(), paletteFill.blueF() * paletteFill.alphaF());
    EXPECT_TRUE(near(image.pixelColor(180, 20), expected)) << image.pixelColor(180, 20).name().toStdString();

    // The same field has already been drawn with the palette's fill, so the second picture also
    // proves that colours set later take over.
    field.setBackgroundColor(QColor(0, 0, 255));
    field.setBorderColor(QColor(255, 0, 0));
    image = grabOnBlack(field, QStringLiteral("BackgroundTextFieldColoured.png"));
    EXPECT_TRUE(near(image.pixelColor(180, 20), QColor(0, 0, 255)));
    // The outline on the straight top edge; the rounded corner itself stays black.
    EXPECT_TRUE(near(image.pixelColor(100, 5), QColor(255, 0, 0))) << image.pixelColor(100, 5).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(10, 5), Qt::black));
}

TEST(SmallFields, ChoosePathFieldDrawsAGreyOutlineOnAClearGround)
{
    ChoosePathTextField field;
    const QImage image = grabOnBlack(field, QStringLiteral("ChoosePathTextField.png"));
    EXPECT_TRUE(near(image.pixelColor(100, 5), QColor(125, 125, 125))) << image.pixelColor(100, 5).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(100, 20), Qt::black));
}

TEST(SmallFields, ScrollViewFloatsItsScrollerBelowTheHeaderAndReportsThePointer)
{
    ScrollView scroll(QRectF(0, 0, 300, 200));
    // 1000 high in a view of 200, so there is something to scroll and the scroller is shown.
    auto* document = new QWidget;
    document->resize(300, 1000);
    scroll.setDocumentView(document);
    // This child covers the whole view. The hit test below finds the scroller only if it lies
    // above the child.
    auto* sibling = new QWidget(&scroll);
    sibling->setGeometry(0, 0, 300, 200);
    scroll.setHeaderOffset(24);
    Platform::AppKit::Scroller* vertical = scroll.verticalScroller();
    ASSERT_TRUE(vertical && !vertical->isHidden());
    const double w = vertical->scrollerWidth();
    // The content takes the whole width; the scroller lies over it, below the header band, on top.
    EXPECT_EQ(scroll.contentView()->frame().width(), 300);
    // The height is the view's 200 less the band's 24, which is 176. After the resize to 300 the
    // same sum gives 276.
    EXPECT_EQ(vertical->frame(), QRectF(300 - w, 24, w, 176));
    const QPoint onScroller = vertical->geometry().center();
    QWidget* hit = scroll.childAt(onScroller);
    // childAt() returns the innermost widget, which may be a part of the scroller and not the
    // scroller itself.
    EXPECT_TRUE(hit == vertical || vertical->isAncestorOf(hit));
    // A later layout keeps it so.
    scroll.setFrame(QRectF(0, 0, 400, 300));
    EXPECT_EQ(vertical->frame(), QRectF(400 - w, 24, w, 276));

    QStringList seen;
    QPointF where;
    auto& centre = Platform::NotificationCenter::defaultCenter();
    // One observer takes notifications of any name from this view, so their order can be checked
    // as well: the exit has to come last.
    const auto token = centre.addObserver(QString(), &scroll, [&](const Platform::Notification& n) {
        seen.append(n.name);
        if (n.name == QLatin1String("gridMoved"))
            where = n.userInfo.value(QStringLiteral("location")).toPointF();
    });
    // sendEvent() returns once the view has handled the event, so both notifications are in before
    // the observer is removed. The real pointer plays no part.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 50), QPointF(40, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&scroll, &move);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&scroll, &leave);
    centre.removeObserver(token);
    EXPECT_TRUE(seen.contains(QStringLiteral("gridMoved")));
    EXPECT_EQ(seen.last(), QStringLiteral("gridExited"));
    EXPECT_EQ(where, QPointF(40, 50));
}

TEST(SmallFields, ScrollViewTakesItsHeaderBandFromTheTableItShows)
{
    // The offset is whole while the header's height need not be: 24.7 is cut to 24, not rounded to
    // 25.
    struct Case {
        const char* name;
        bool table;
        double headerHeight; // < 0: no header
        qint64 offset;
    };
    const Case cases[] = {
        { "no table", false, -1, 0 },
        { "table without header", true, -1, 0 },
        { "table with header", true, 24.7, 24 },
    };
    // Lives outside the loop so that it outlasts each table that is given a pointer to it.
    struct Rows : Platform::AppKit::TableViewDataSource {
        qint64 numberOfRowsInTableView(Platform::AppKit::TableView*) override { return 100; }
    } rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView scroll(QRectF(0, 0, 300, 200));
        // The cases without a header have a height of -1, which is raised to 0 here; the view is
        // then simply not handed to the table.
        Platform::AppKit::View header(QRectF(0, 0, 300, std::max(0.0, c.headerHeight)));
        QWidget* document = nullptr;
        if (c.table) {
            auto* table = new Platform::AppKit::TableView(QRectF(0, 0, 300, 1000));
            table->setDataSource(&rows);
            table->reloadData();
            if (c.headerHeight >= 0)
                table->setHeaderView(&header);
            document = table;
        } else {
            document = new QWidget;
            document->resize(300, 1000);
        }
        scroll.setDocumentView(document);
        // A wrong value on purpose, which awakeFromNib() must replace. Without it the cases that
        // expect 0 could pass even if nothing were worked out.
        scroll.setHeaderOffset(99);
        scroll.awakeFromNib();
        EXPECT_EQ(scroll.headerOffset(), c.offset);
        EXPECT_EQ(scroll.tableHeaderOffsetFromSuperview(), c.offset);
        Platform::AppKit::Scroller* vertical = scroll.verticalScroller();
        ASSERT_TRUE(vertical && !vertical->isHidden());
        // Without a header the scroller runs the full height.
        EXPECT_EQ(vertical->frame().top(), double(c.offset));
        // The bottom of a QRectF is top plus height, so with a header 24 + 176 gives exactly 200.
        EXPECT_EQ(vertical->frame().bottom(), 200);
    }
}
