/*
 * Applies NSButtonEx and the ExtendTool presets to controls and reads the resulting properties
 * back. The init functions return a new control that the test owns through unique_ptr, while the
 * style functions change a control the caller already has and accept null. Two tests look past the
 * properties: one draws a button and counts coloured pixels, the other clicks a styled field to
 * see that no editor opens. The tests share no state.
 */
#include "Corvath/category/NSButtonEx.h"
#include "Corvath/category/NSButtonExtendTool.h"
#include "Corvath/category/NSSegmentedControlExtendTool.h"
#include "Corvath/category/NSTextFieldExtendTool.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/SegmentedControl.h"
#include "Platform/AppKit/TextField.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;

TEST(ControlPresets, ButtonExColoursItsTitleAndKeepsItsBackground)
{
    NSButtonEx button(QRectF(0, 0, 120, 32));
    button.setTitle(QStringLiteral("Remove"));
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::white))
        << "white without a text colour";
    // A new text colour reaches the title already set; no further setTitle is needed.
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::red));
    // The title already shown is not set again (nor recoloured); a new one is coloured.
    button.setTitle(QStringLiteral("Remove"));
    // Index 5 is the last letter of "Remove", so the colour covers the title to its end and not
    // just its first character.
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(5).foreground().color(), QColor(Qt::red));
    button.setTitle(QStringLiteral("Done"));
    EXPECT_EQ(button.attributedTitle().string(), QStringLiteral("Done"));
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::red));
    button.setBackgroundColor(Qt::blue);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::blue));

    // The coloured title is what is drawn.
    QTemporaryDir dir;
    // grab() renders the button into a pixmap without a window on the screen.
    const QImage picture = button.grab().toImage();
    picture.save(dir.filePath(QStringLiteral("button-ex.png")));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Strong red with little green and blue counts as title. The blue background fails on
            // red and white fails on green, and the thresholds leave room for softened glyph
            // edges.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    // The exact count depends on the font, so a low bound is enough to show that the coloured text
    // was drawn.
    EXPECT_GT(red, 10);
}

TEST(ControlPresets, CheckboxAndLabelPresets)
{
    const struct {
        QString title;
        QString expected;
    } rows[] = { { QStringLiteral("Select all"), QStringLiteral("Select all") }, { QString(), QString() },
        { QStringLiteral(""), QString() } };
    for (const auto& r : rows) {
        // The caller owns what the init functions return.
        std::unique_ptr<AK::Button> box(ExtendTool::initCheckbox(r.title));
        EXPECT_EQ(box->buttonType(), AK::Button::ButtonType::Switch);
        EXPECT_EQ(box->focusRingType(), AK::Button::FocusRingType::None);
        EXPECT_EQ(box->title(), r.expected);
        std::unique_ptr<AK::TextField> label(ExtendTool::initLabel(r.title));
        EXPECT_EQ(label->stringValue(), r.expected);
        EXPECT_FALSE(label->isEditable());
        EXPECT_FALSE(label->isSelectable());
        EXPECT_EQ(label->cell()->lineBreakMode(), AK::LineBreakMode::WordWrapping);
        // Together with word wrapping this lets the text run over several lines and shortens only
        // the last one that fits.
        EXPECT_TRUE(label->cell()->truncatesLastVisibleLine());
    }
    // The style takes away what made a field an editor: a click opens nothing.
    AK::TextField field(QRectF(0, 0, 100, 20));
    // The field is first made everything a label is not, so that the style has something to undo.
    field.setEditable(true);
    field.setBezeled(true);
    field.setDrawsBackground(true);
    field.setBackgroundColor(Qt::white);
    ExtendTool::labelDefaultStyle(&field);
    EXPECT_FALSE(field.isBezeled());
    EXPECT_FALSE(field.drawsBackground());
    // The field is visible before the click, so a null editor below speaks for the style and not
    // for a hidden field.
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(field.currentEditor(), nullptr);
    // Null is accepted; the check is simply that the call returns.
    ExtendTool::labelDefaultStyle(nullptr);
}

TEST(ControlPresets, ImageButtonAndClearButtonStyles)
{
    std::unique_ptr<AK::Button> button(ExtendTool::initImageButton(QStringLiteral("add_app")));
    EXPECT_FALSE(button->isBordered());
    // Having no border does not make the button transparent: it still draws its image.
    EXPECT_FALSE(button->isTransparent());
    EXPECT_EQ(button->bezelStyle(), AK::Button::BezelStyle::RegularSquare);
    EXPECT_EQ(button->buttonType(), AK::Button::ButtonType::MomentaryPushIn);
    EXPECT_EQ(button->focusRingType(), AK::Button::FocusRingType::None);
    EXPECT_EQ(button->imageScaling(), AK::Button::ImageScaling::ProportionallyDown);
    EXPECT_EQ(button->imagePosition(), AK::Button::ImagePosition::ImageOnly);
    EXPECT_EQ(button->font().pointSizeF(), 12);
    EXPECT_FALSE(button->image().isNull()) << "the application's image of that name";
    // An unknown image name still yields a button, only without an image, so callers need no null
    // check for that case.
    std::unique_ptr<AK::Button> missing(ExtendTool::initImageButton(QStringLiteral("no-such-image")));
    EXPECT_TRUE(missing->image().isNull());

    AK::Button clear(QRectF(0, 0, 30, 30));
    ExtendTool::clearButtonDefaultStyle(&clear);
    EXPECT_FALSE(clear.isBordered());
    // Stops the test here if there is no layer, since the next line dereferences it.
    ASSERT_TRUE(clear.layer());
    // Alpha 0 makes the background fully clear whatever its colour parts are.
    EXPECT_EQ(clear.layer()->backgroundColor().alpha(), 0);
    EXPECT_EQ(clear.bezelStyle(), AK::Button::BezelStyle::Circular);
    EXPECT_EQ(clear.imageScaling(), AK::Button::ImageScaling::None);
    EXPECT_EQ(clear.cellType(), AK::Button::CellType::Null);
    // An empty mask: no way of highlighting is left switched on.
    EXPECT_EQ(clear.highlightsBy(), 0u);
    ExtendTool::clearButtonDefaultStyle(nullptr);
}

TEST(ControlPresets, SegmentTagsAndUnselectingAll)
{
    AK::SegmentedControl c(QRectF(0, 0, 90, 20));
    c.setSegmentCount(3);
    for (int i = 0; i < 3; ++i)
        ExtendTool::setTag(&c, 10 + i % 2, i); // tags 10, 11, 10
    // Segments 0 and 2 both carry tag 10, so the search has to stop at the first match.
    ExtendTool::selectItemWithTag(&c, 10);
    EXPECT_EQ(c.selectedSegment(), 0) << "the first segment with the tag";
    ExtendTool::selectItemWithTag(&c, 11);
    EXPECT_EQ(ExtendTool::tagForSelectedSegment(&c), 11);
    ExtendTool::selectItemWithTag(&c, 99);
    EXPECT_EQ(c.selectedSegment(), 1) << "an unknown tag changes nothing";

    // Select-one would keep its segment; the helper lets it go and keeps the mode.
    ExtendTool::unselectAllSegments(&c);
    EXPECT_EQ(c.selectedSegment(), -1);
    // The segments are asked one by one too, so that a selected index of -1 cannot hide a segment
    // still marked as selected.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(c.isSelectedForSegment(i));
    EXPECT_EQ(c.trackingMode(), AK::SegmentedControl::TrackingMode::SelectOne);

    AK::SegmentedControl empty;
    // Without segments no tag can match, and the selection stays at -1.
    ExtendTool::selectItemWithTag(&empty, 10);
    EXPECT_EQ(empty.selectedSegment(), -1);
}
