/*
 * Checks that visual format strings become constraints and that ConstraintLayout turns those into
 * frames. Row supplies a 400 by 40 holder with two subviews, and its add() parses a format,
 * reports any parse error as a test failure, installs the constraints on the holder and returns
 * them for later removal. Frames are read straight after a constraint is added or the holder
 * resized, so layout has to happen within those calls. The other tests cover rejected formats and
 * constraints held by the very view they size.
 */
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/VisualFormat.h"

#include <gtest/gtest.h>

using namespace Platform::AppKit;
using Attr = LayoutConstraint::Attribute;
using Rel = LayoutConstraint::Relation;

namespace {

// A row: a text box and a check box after it, laid out by formats as list rows are.
struct Row {
    View row { QRectF(0, 0, 400, 40) };
    // Owned by row once the constructor adds them, so these pointers and the views map are good
    // only while the Row lives.
    View* text = new View(QRectF(0, 0, 10, 10));
    View* box = new View(QRectF(0, 0, 10, 10));
    QHash<QString, QWidget*> views;
    QHash<QString, double> metrics { { QStringLiteral("LeftMargin"), 24 }, { QStringLiteral("Space"), 4 },
        { QStringLiteral("tvWidth"), 100 }, { QStringLiteral("tvHeight"), 16 }, { QStringLiteral("RightMargin"), 30 } };
    Row()
    {
        row.addSubview(text);
        row.addSubview(box);
        views = { { QStringLiteral("self"), &row }, { QStringLiteral("tv"), text }, { QStringLiteral("cb"), box } };
    }
    QList<LayoutConstraint> add(const char* format, unsigned options = 0)
    {
        QString error;
        auto list = VisualFormat::constraints(QString::fromLatin1(format), options, metrics, views, &error);
        EXPECT_TRUE(error.isEmpty()) << format << ": " << error.toStdString();
        ConstraintLayout::addConstraints(&row, list);
        return list;
    }
};

} // namespace

TEST(AppKitVisualFormat, ChainsSizesMetricsAndAlignment)
{
    Row r;
    r.add("V:[tv(tvHeight)]");
    r.add("V:[cb(18)]");
    r.add("H:|-(==LeftMargin)-[tv(tvWidth)]-(==Space)-[cb(18)]-(>=RightMargin)-|");
    // The weakest constraint loses to the chain; its alignment centres the text box.
    const auto weak = r.add("H:[self]-1@1-[tv]", VisualFormat::AlignAllCenterY);
    ConstraintLayout::addConstraint(&r.row, { r.box, Attr::Top, Rel::Equal, &r.row, Attr::Top, 1.0, 2.0 });
    // Across, text starts at the margin of 24 and box at 24 + 100 + 4 = 128; box ends at 146,
    // which leaves more than the 30 asked for. Down, text is centred in the row: 20 - 8 = 12.
    EXPECT_EQ(r.text->frame(), QRectF(24, 12, 100, 16));
    EXPECT_EQ(r.box->frame(), QRectF(128, 2, 18, 18));
    // One constraint is the gap of priority 1, the other the centring.
    ASSERT_EQ(weak.size(), 2);
    EXPECT_EQ(weak[0].priority, 1.0f);

    // The layout follows the holder's size, and removed constraints no longer count.
    r.row.setFrame(QRectF(0, 0, 400, 60));
    // The new centre is 30, and 30 - 8 = 22. Once the centring is removed, going back to height 40
    // leaves the top at 22, not 12.
    EXPECT_EQ(r.text->frame().top(), 22);
    ConstraintLayout::removeConstraints(&r.row, weak);
    r.row.setFrame(QRectF(0, 0, 400, 40));
    EXPECT_EQ(r.text->frame().top(), 22);
}

TEST(AppKitVisualFormat, EdgesToBothSidesStretchAndInequalitiesActWhenBroken)
{
    Row r;
    r.add("H:|-[tv]-|");
    // A bare dash to the holder's edge is a gap of 20, so the width is 400 - 20 - 20 = 360.
    EXPECT_EQ(r.text->frame(), QRectF(20, 0, 360, 10));
    r.add("V:|-(>=5)-[cb(==tv)]");
    // The box stood at 0, which breaks the minimum of 5, so it moves just far enough to meet it.
    EXPECT_EQ(r.box->frame().top(), 5);
    EXPECT_EQ(r.box->frame().height(), 10);
    r.add("V:[tv(<=8@750)]");
    EXPECT_EQ(r.text->frame().height(), 8);
}

TEST(AppKitVisualFormat, BadFormatsGiveNothing)
{
    Row r;
    // In order: unknown metric, unclosed bracket, unknown view, text after a complete format, and
    // a view without brackets. The fourth shows that a valid beginning yields no partial list.
    for (const char* format : { "H:|-(==Nowhere)-[tv]", "H:[tv", "H:[ghost]", "V:[tv(12)]|x", "H:tv" }) {
        QString error;
        EXPECT_TRUE(VisualFormat::constraints(QString::fromLatin1(format), 0, r.metrics, r.views, &error).isEmpty())
            << format;
        EXPECT_FALSE(error.isEmpty()) << format;
    }
}

TEST(AppKitVisualFormat, ASizeHeldByTheViewItselfSizesIt)
{
    const struct {
        const char* format;
        QSizeF size;
    } rows[] = {
        { "V:[label(22)]", QSizeF(50, 22) }, { "H:[label(80)]", QSizeF(80, 10) }, { "H:[label(>=60)]", QSizeF(60, 10) },
        { "H:[label(<=70)]", QSizeF(50, 10) }, // kept: not broken
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.format);
        View holder(QRectF(0, 0, 200, 100));
        auto* label = new View(QRectF(5, 6, 50, 10));
        holder.addSubview(label);
        auto* inner = new View(QRectF(0, 0, 10, 10));
        label->addSubview(inner);
        QString error;
        const QHash<QString, QWidget*> views { { QStringLiteral("label"), label } };
        // Held by label, not by its superview, so only the size may change and the origin stays at
        // (5, 6). A width of 50 breaks >=60 and grows to 60, but already meets <=70.
        ConstraintLayout::addConstraints(
            label, VisualFormat::constraints(QString::fromLatin1(r.format), 0, {}, views, &error));
        // Its subviews follow the new size in the same layout.
        ConstraintLayout::addConstraints(label,
            VisualFormat::constraints(QStringLiteral("V:|[in]|"), 0, {}, { { QStringLiteral("in"), inner } }, &error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(label->frame(), QRectF(QPointF(5, 6), r.size));
        // In the first row inner has to grow from 10 to 22.
        EXPECT_EQ(inner->frame().height(), r.size.height());
    }
}
