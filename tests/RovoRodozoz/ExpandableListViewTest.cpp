/*
 * Checks a foldable list of sections by what its data source answers, where its sections end up,
 * what it reports back and which pixels it paints. One struct plays both data source and delegate,
 * giving each section the same preset answers and recording reported check box states. A fixture
 * joins it to a shown list. Tests set the answers first, then reload, which also runs the
 * animations and queued events, and only then read positions. Folding and unfolding need the same
 * settling before anything is measured.
 */
#include "ControlStates.h"

#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Lists/ExpandableItemView.h"
#include "RovoRodozoz/Lists/ExpandableListHeaderView.h"
#include "RovoRodozoz/Lists/ExpandableListView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <vector>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

// Strong, distinct colours, so that one sampled pixel tells which section's content lies there.
const QColor kContent[] = { QColor(0xE0, 0x40, 0x40), QColor(0x40, 0xA0, 0x40), QColor(0x30, 0x60, 0xE0) };

// Sections of coloured content 40, 60 and 30 points high; each question answered as set.
struct Source : ExpandableListDataSource, ExpandableListDelegate {
    std::vector<double> heights { 40, 60, 30 };
    // An empty optional means the question is left unanswered and the list falls back on its own
    // default. The overrides ignore the index, so one value answers for every section.
    std::optional<bool> allCheckbox, expandable, label, header, expand;
    std::optional<double> wished;
    // Reports in order of arrival, each with the status first and the section index second.
    QList<QPair<qint64, qint64>> told;

    qint64 numberOfViewsInExpandableList(ExpandableListView*) override { return qint64(heights.size()); }
    QWidget* viewAtIndex(ExpandableListView*, qint64 i) override
    {
        // Created without a parent, and no pointer is kept here, so this struct never deletes it.
        // The height is the plain content height, without the header's 26 points.
        auto* v = new BackgroundView(QRectF(0, 0, 280, heights.at(size_t(i))));
        v->setBackgroundColor(kContent[i % 3]);
        return v;
    }
    QString titleAtIndex(ExpandableListView*, qint64 i) override { return QStringLiteral("Section %1").arg(i); }
    std::optional<bool> viewNeedAllCheckboxAtIndex(ExpandableListView*, qint64) override { return allCheckbox; }
    std::optional<bool> viewNeedExpandable(ExpandableListView*, qint64) override { return expandable; }
    std::optional<bool> viewNeedLabel(ExpandableListView*, qint64) override { return label; }
    std::optional<bool> viewNeedHeaderAtIndex(ExpandableListView*, qint64) override { return header; }
    std::optional<double> heightAtIndex(ExpandableListView*, qint64) override { return wished; }
    std::optional<bool> expandAtIndex(ExpandableListView*, qint64) override { return expand; }
    void withItemsStatus(ExpandableListView*, qint64 status, qint64 index) override { told.append({ status, index }); }
};

// Lets the expand buttons finish their turns and send their actions.
void settle()
{
    // One round may not be enough: an animation that ends can queue an action, and handling that
    // action can queue more. Each round advances the animations before delivering events, so later
    // rounds pick up what earlier ones left.
    for (int i = 0; i < 3; ++i) {
        Animator::shared().advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();
    }
}

// A shown list of 300 x 400, so header clicks travel as in a window.
struct ShownList {
    // Declared before the list so that it is destroyed after it: the list holds pointers to this
    // object as data source and delegate.
    Source source;
    ExpandableListView list { QRectF(0, 0, 300, 400) };
    ShownList()
    {
        // Sections would otherwise start folded; most tests want them open. A test that needs the
        // default resets this before reloading.
        source.expand = true;
        list.setDataSource(&source);
        list.setDelegate(&source);
        list.show();
        QCoreApplication::processEvents();
    }
    void reload()
    {
        list.reloadData();
        settle();
    }
    QList<double> tops() const
    {
        QList<double> out;
        for (auto* s : list.sections())
            out.append(s->frame().y());
        return out;
    }
};

// The accessors hand out a part even when the header does not show it, so a non-null pointer
// proves nothing. Being a child of the header is what counts as shown.
bool holds(ExpandableListHeaderView* h, QWidget* part) { return part->parentWidget() == h; }

} // namespace

// Which parts a header shows follows the data source's answers.
TEST(ExpandableListView, HeaderPartsFollowTheDataSource)
{
    struct Case {
        const char* name;
        std::optional<bool> allCheckbox, expandable, label;
        bool expand, check, text;
    };
    // Empty braces stand for an unanswered question, which counts as yes here. The last two rows
    // show that refusing the label can leave the header with no parts at all, even when a check
    // box is asked for.
    const Case cases[] = {
        { "unanswered", {}, {}, {}, true, true, true }, { "no check box", false, {}, {}, true, false, true },
        { "check box without expand", true, false, {}, false, true, true },
        { "no label", {}, {}, false, false, false, false }, // control 3: nothing laid out
        { "check box alone", true, false, false, false, false, false }, // control 2
    };
    for (const Case& c : cases) {
        ShownList s;
        s.source.allCheckbox = c.allCheckbox;
        s.source.expandable = c.expandable;
        s.source.label = c.label;
        s.reload();
        ExpandableListHeaderView* h = s.list.sections().first()->headerView();
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(holds(h, h->expandButton()), c.expand) << c.name;
        EXPECT_EQ(holds(h, h->checkbox()), c.check) << c.name;
        EXPECT_EQ(holds(h, h->label()), c.text) << c.name;
    }
}

TEST(ExpandableListView, SectionsStackAtTheirHeightsAndWishedHeightsCountOnlyAboveContent)
{
    struct Case {
        const char* name;
        std::optional<bool> header;
        std::optional<double> wished;
        double firstHeight;
    };
    // The first section needs 26 + 40 = 66 points. A wish of 50 exceeds the bare content but not
    // the 66, so it is ignored, while 90 wins. The wish is thus compared with header and content
    // together.
    const Case cases[] = {
        { "header", {}, {}, 26 + 40 },
        { "no header", false, {}, 40 },
        { "wished zero", {}, 0.0, 26 + 40 },
        { "wished negative", {}, -5.0, 26 + 40 },
        { "wished below content", {}, 50.0, 26 + 40 },
        { "wished above content", {}, 90.0, 90 },
    };
    for (const Case& c : cases) {
        ShownList s;
        s.source.header = c.header;
        s.source.wished = c.wished;
        s.reload();
        const auto sections = s.list.sections();
        ASSERT_EQ(sections.size(), 3) << c.name;
        EXPECT_EQ(sections.first()->frame().height(), c.firstHeight) << c.name;
        EXPECT_EQ(sections.first()->frame().width(), 300) << c.name;
        // The second section must start exactly where the first ends, so a wrong height also shows
        // up as a wrong position.
        EXPECT_EQ(s.tops().value(1), c.firstHeight) << c.name;
        EXPECT_EQ(sections.at(1)->identifier(), QStringLiteral("1")) << c.name;
        EXPECT_EQ(sections.first()->headerView() != nullptr, c.header.value_or(true)) << c.name;
    }
}

TEST(ExpandableListView, FoldingMovesTheSectionsBelowUpAndUnfoldingRestoresThem)
{
    ShownList s;
    s.reload();
    // With headers of 26, the sections are 66, 86 and 56 high, so they start at 0, 66 and 66 + 86
    // = 152. Folding the first leaves its 26-point header and moves the others up by 40, to 26 and
    // 112.
    EXPECT_EQ(s.tops(), QList<double>({ 0, 66, 152 }));
    s.list.collapseAtIndex(0);
    settle();
    EXPECT_FALSE(s.list.sections().first()->expanded());
    EXPECT_TRUE(s.list.sections().first()->contentView()->isHidden());
    EXPECT_EQ(s.tops(), QList<double>({ 0, 26, 112 }));
    // An index no section has changes nothing.
    s.list.expandAtIndex(7);
    settle();
    EXPECT_EQ(s.tops(), QList<double>({ 0, 26, 112 }));
    s.list.expandAll();
    settle();
    EXPECT_EQ(s.tops(), QList<double>({ 0, 66, 152 }));

    // Sections start folded unless the data source unfolds them.
    ShownList folded;
    // Undoes the fixture's answer, leaving the question unanswered. Three bare headers then stack
    // at 0, 26 and 52.
    folded.source.expand.reset();
    folded.reload();
    EXPECT_EQ(folded.tops(), QList<double>({ 0, 26, 52 }));
    // A wished height stretches the content's frame, which folding and unfolding keep.
    ShownList wished;
    // Above the natural 66, 86 and 56, so it stretches all three sections. The header keeps its 26
    // points and the content gets the remaining 64.
    wished.source.wished = 90;
    wished.reload();
    ExpandableItemView* first = wished.list.sections().first();
    EXPECT_EQ(first->frame().height(), 90);
    EXPECT_EQ(first->contentView()->height(), 90 - 26);
    wished.list.collapseAtIndex(0);
    settle();
    EXPECT_EQ(first->frame().height(), 26);
    EXPECT_EQ(wished.tops().value(1), 26);
    wished.list.expandAtIndex(0);
    settle();
    EXPECT_EQ(first->frame().height(), 26 + first->contentView()->height());
}

TEST(ExpandableListView, HeaderCheckBoxIsReportedWithItsSectionIndex)
{
    ShownList s;
    s.reload();
    CheckBoxButton* box = s.list.sections().at(1)->headerView()->checkbox();
    // The point is in the check box's own coordinates. The report may arrive through the event
    // queue, so events are delivered before it is counted.
    ControlStates::click(*box, { 8, 8 });
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.source.told.size(), 1);
    EXPECT_EQ(s.source.told.first().second, 1);
    EXPECT_EQ(s.source.told.first().first, box->state());
    // Setting from code is not a click: nothing is told.
    s.list.changeHeaderCheckboxStatus(Platform::AppKit::Button::MixedState, 2);
    // Repeating the same state must neither move the box on to another state nor add a report.
    s.list.changeHeaderCheckboxStatus(Platform::AppKit::Button::MixedState, 2);
    EXPECT_EQ(s.list.sections().at(2)->headerCheckboxStatus(), Platform::AppKit::Button::MixedState);
    EXPECT_EQ(s.source.told.size(), 1);
}

// The list as a picture: the first section folded, the others open under their headers.
TEST(ExpandableListView, PictureShowsHeadersOverContentAndAFoldedSection)
{
    ShownList s;
    s.reload();
    s.list.collapseAtIndex(0);
    settle();
    const QImage shot = ControlStates::grab(s.list, QStringLiteral("ExpandableList"));
    // Folded: the second header follows the first at once.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 26 + 26 + 30), kContent[1]));
    // The third section starts at 26 + 86 = 112. Its header takes 26 more, and 15 is half of its
    // 30-point content, which gives row 153.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 26 + 86 + 26 + 15), kContent[2]));
    // The header paints nothing: the list shows through it.
    EXPECT_FALSE(ControlStates::near(shot.pixelColor(150, 30), kContent[1]));
    // Row 10 lies in the first header, and the folded content must not show there either.
    EXPECT_FALSE(ControlStates::near(shot.pixelColor(150, 10), kContent[0]));
    // The header's title sits right of its two controls, all on one centre line.
    ExpandableListHeaderView* h = s.list.sections().at(1)->headerView();
    // All three rectangles are relative to the header, so they can be compared directly. The
    // centre line is 13, half the header's 26 points; the tolerance of 1 absorbs the rounding of
    // whole-number centres.
    const QRect button = h->expandButton()->geometry(), box = h->checkbox()->geometry(), label = h->label()->geometry();
    EXPECT_LT(button.right(), box.left());
    EXPECT_LT(box.right(), label.left());
    EXPECT_NEAR(box.center().y(), 13, 1);
    EXPECT_NEAR(label.center().y(), 13, 1);
}
