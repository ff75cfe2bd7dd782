/*
 * Checks styled strings, text fields and image views, partly through their values and partly
 * through the pixels they paint. A text field leaves styling, measuring and line breaking to its
 * cell, and opens a line editor when a press is allowed to edit or select. Tables of cases run one
 * script over several settings with a fresh field each time, while the image cases reuse one view.
 * Where a picture is checked, it is compared with another place or another setting, so no stored
 * image is needed.
 */
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TableCellView.h"
#include "Platform/AppKit/TextField.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

TEST(AppKitAttributedString, RangesMergeInOrderAndMeasure)
{
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    AttributedString s(QStringLiteral("hello world"), red);
    // Only 5 of the 50 characters exist from index 6 on, so the range ends with index 10, the last
    // letter.
    s.addAttributes(struck, 6, 50); // cut off at the end
    EXPECT_FALSE(s.attributesAtIndex(0).fontStrikeOut());
    EXPECT_TRUE(s.attributesAtIndex(10).fontStrikeOut());
    // Adding attributes merges them: the strike-out format names no colour, and the red from the
    // start stays.
    EXPECT_EQ(s.attributesAtIndex(10).foreground().color(), QColor(Qt::red));

    // With no limits given the string is measured unwrapped, which makes this the height of one
    // line.
    const QSizeF one = s.boundingSize();
    EXPECT_GT(one.width(), 0);
    // Wrapping to a narrow width takes more lines; a height limit keeps one.
    const QSizeF wrapped = s.boundingSize(one.width() / 2);
    EXPECT_GT(wrapped.height(), one.height());
    EXPECT_EQ(s.boundingSize(one.width() / 2, one.height()).height(), one.height());
    EXPECT_TRUE(AttributedString().boundingSize().isEmpty());
}

TEST(AppKitTextField, DrawsItsTextTruncatedAndLetsPressesThrough)
{
    TextField field(QRectF(0, 0, 60, 20));
    field.setTextColor(QColor(Qt::black));
    field.cell()->setUsesSingleLineMode(true);
    field.setStringValue(QStringLiteral("A rather long label that cannot fit"));
    // Single-line mode shows up in the styled string as truncation at the tail, though no line
    // break mode was set.
    EXPECT_EQ(field.cell()->styledString().paragraphStyle().lineBreakMode, LineBreakMode::TruncatingTail);
    const QImage shot = field.grab().toImage();
    shot.save(QDir::tempPath() + QStringLiteral("/rrz-textfield.png"));
    int dark = 0;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 10);
    // The cell measures the whole text, not the part that fits into the 60-point field.
    EXPECT_GT(field.cell()->cellSize().width(), 60);

    // A field handed a new cell keeps its text.
    field.setCell(std::make_unique<TextFieldCell>());
    EXPECT_EQ(field.stringValue(), QStringLiteral("A rather long label that cannot fit"));
}

TEST(AppKitImageView, ScalesTheImageAsAsked)
{
    QImage big(80, 40, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    ImageView view(QRectF(0, 0, 40, 40));
    struct Case {
        QImage image;
        ImageView::ImageScaling scaling;
        QRectF rect;
    };
    // Except when stretched along each axis, the image keeps its shape and is centred. 80 by 40
    // shrinks by half to 40 by 20, leaving 10 above and below; 10 by 10 is not enlarged by
    // ProportionallyDown and sits at 15; unscaled, 80 in 40 starts at -20.
    const Case cases[] = {
        { big, ImageView::ImageScaling::ProportionallyDown, QRectF(0, 10, 40, 20) },
        { small, ImageView::ImageScaling::ProportionallyDown, QRectF(15, 15, 10, 10) },
        { small, ImageView::ImageScaling::ProportionallyUpOrDown, QRectF(0, 0, 40, 40) },
        { big, ImageView::ImageScaling::AxesIndependently, QRectF(0, 0, 40, 40) },
        { big, ImageView::ImageScaling::None, QRectF(-20, 0, 80, 40) },
    };
    for (const Case& c : cases) {
        view.setImage(c.image);
        view.setImageScaling(c.scaling);
        EXPECT_EQ(view.imageRect(), c.rect) << int(c.scaling);
    }
    TableCellView cell;
    cell.setImageView(&view);
    EXPECT_EQ(cell.imageView(), &view);
}

TEST(AppKitTextField, EditingSelectingAndTheFlagsThatDrawTheFrame)
{
    // Either flag lets a press open the editor, and only editable makes it writable. A selectable
    // field gets a read-only editor, so its text can be marked but not changed.
    const struct {
        const char* name;
        bool editable, selectable;
        bool opens, readOnly;
    } rows[] = {
        { "label", false, false, false, false },
        { "selectable", false, true, true, true },
        { "editable", true, false, true, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TextField field(QRectF(0, 0, 120, 24));
        field.setStringValue(QStringLiteral("old"));
        field.setEditable(r.editable);
        field.setSelectable(r.selectable);
        int actions = 0;
        field.setAction([&](Control*) { ++actions; });
        field.show();
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(20, 12));
        // Stops the test on a mismatch, because the lines below use the editor without checking
        // for null.
        ASSERT_EQ(field.currentEditor() != nullptr, r.opens);
        if (!r.opens)
            continue;
        EXPECT_EQ(field.currentEditor()->isReadOnly(), r.readOnly);
        EXPECT_EQ(field.currentEditor()->text(), QStringLiteral("old"));
        if (!r.readOnly)
            field.currentEditor()->setText(QStringLiteral("new"));
        QTest::keyClick(field.currentEditor(), Qt::Key_Return);
        // Return closes the editor whether or not it could be written in.
        EXPECT_EQ(field.currentEditor(), nullptr);
        EXPECT_EQ(field.stringValue(), r.readOnly ? QStringLiteral("old") : QStringLiteral("new"));
        // Leaving a read-only editor is not a change of value, so it sends no action.
        EXPECT_EQ(actions, r.readOnly ? 0 : 1);
    }

    // Background, border and bezel show in the picture.
    QTemporaryDir dir;
    TextField plain(QRectF(0, 0, 60, 20)), framed(QRectF(0, 0, 60, 20)), bezeled(QRectF(0, 0, 60, 20));
    framed.setBordered(true);
    framed.setDrawsBackground(true);
    framed.setBackgroundColor(Qt::yellow);
    bezeled.setBezeled(true);
    const QImage a = plain.grab().toImage(), b = framed.grab().toImage(), c = bezeled.grab().toImage();
    b.save(dir.filePath(QStringLiteral("framed.png")));
    EXPECT_EQ(QColor(b.pixel(30, 10)), QColor(Qt::yellow));
    // The border takes the outermost column, so x 0 must differ from the yellow middle.
    EXPECT_NE(b.pixel(0, 10), b.pixel(30, 10));
    EXPECT_NE(c.pixel(30, 0), c.pixel(30, 10)) << "the bezel's top line";
    // The plain field is the counter-check: with no frame, its top edge looks like its middle.
    EXPECT_EQ(a.pixel(30, 0), a.pixel(30, 10));
}

TEST(AppKitTextField, TheLastVisibleLineEndsInAnEllipsisOnlyWhenAsked)
{
    TextField field(QRectF(0, 0, 80, 18));
    field.setStringValue(QStringLiteral("a long label that wraps onto more lines than fit"));
    field.cell()->setLineBreakMode(LineBreakMode::WordWrapping);
    field.cell()->setTruncatesLastVisibleLine(true);
    // Both pictures come from one field and differ in the flag alone, so any difference between
    // them is due to the cut of the last line.
    const QImage truncated = field.grab().toImage();
    field.cell()->setTruncatesLastVisibleLine(false);
    const QImage clipped = field.grab().toImage();
    EXPECT_NE(truncated, clipped);
}
