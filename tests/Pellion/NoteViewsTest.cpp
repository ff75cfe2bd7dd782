/*
 * Checks the note text field and the two note views by setting text, sending keys and then reading
 * frames, record properties and pixels. Layout tests feed the field heights of their own choosing,
 * while typing tests put a real field in a window and wait for its editor, which comes only once
 * the window shows. Text is followed from setters and typing into the field, and from there into
 * the property of a bound record. Pictures have 4 pixels to a unit, so view coordinates are
 * multiplied by 4 before a pixel is read.
 */
#include "PellionSnapshot.h"

#include "Pellion/note/NoteContentView.h"
#include "Pellion/note/NoteEditView.h"
#include "Pellion/note/NoteTextGrowthField.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/Dispatch.h"

#include "support/WaitFor.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using Platform::AppKit::View;

namespace {

// Takes view coordinates: the snapshot has 4 pixels to a unit, so (5, 5) reads pixel (20, 20).
QColor at(const QImage& shot, double x, double y) { return shot.pixelColor(int(x * 4), int(y * 4)); }

// A field whose measurements the test chooses.
class MeasuredField : public NoteTextGrowthField {
public:
    using NoteTextGrowthField::NoteTextGrowthField;
    // Both heights are plain members read anew at each call, so a test can change them between two
    // layouts and no real font decides the result.
    double own = 17;
    double needed = 17;

protected:
    QSizeF inheritedIntrinsicSize() const override { return QSizeF(100, own); }
    double scratchTextHeight() const override { return needed; }
};

// A record whose "content" follows a field.
struct Note : QObject {
    QString content() const { return property("content").toString(); }
};

// A window of 500 x 300 holding a field of 400 x 27 at (15, 50); shown when asked.
struct Window {
    View window { QRectF(0, 0, 500, 300) };
    View* host = new View(QRectF(0, 0, 500, 300));
    NoteTextGrowthField* field = new NoteTextGrowthField(QRectF(15, 50, 400, 27));
    Window()
    {
        window.addSubview(host);
        host->addSubview(field);
    }
    bool show()
    {
        window.show();
        return waitFor([&] { return field->fieldEditor() != nullptr; });
    }
};

QString savedPicture(const QTemporaryDir& dir, const char* name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
}

} // namespace

TEST(NoteTextGrowthField, GrowsWithItsTextAndHoldsItsSuperview)
{
    struct Case {
        // Expected heights, traced from the two inputs: 17 and 17 give 17 + 40 = 57; 17 and 80
        // give 80 + 20 = 100, which beats 57; 700 and 17 give 700 + 200 = 900; 700 and 1000 give
        // 1000 + 20 = 1020, which beats 900. With -20 and 0 both sums are only 20, and the height
        // stays at 27.
        double own, needed, height;
    } cases[]
        = { { 17, 17, 57 }, { 17, 80, 100 }, { 700, 17, 900 }, { 700, 1000, 1020 }, { 0, 0, 40 }, { -20, 0, 27 } };
    for (const Case& c : cases) {
        View host(QRectF(0, 0, 300, 50));
        auto* field = new MeasuredField(QRectF(15, 50, 200, 20));
        host.addSubview(field);
        field->own = c.own;
        field->needed = c.needed;
        field->setIsEditing(true);
        EXPECT_EQ(field->intrinsicContentSize().height(), c.height) << c.own << " " << c.needed;
        EXPECT_EQ(field->frame(), QRectF(15, 50, 200, c.height));
        EXPECT_EQ(host.frame().height(), 50 + c.height + 10);
    }
    // Out of an edit, a field that has a size lays nothing out.
    View host(QRectF(0, 0, 300, 50));
    auto* field = new MeasuredField(QRectF(15, 50, 200, 20));
    host.addSubview(field);
    field->intrinsicContentSize();
    field->textDidEndEditing();
    // The field already has 57 (17 + 40) from the layout made before the edit ended. A needed
    // height of 300 would make it 320, so a frame still at 57 shows that setStringValue() laid
    // nothing out.
    field->needed = 300;
    field->setStringValue(QStringLiteral("more"));
    EXPECT_EQ(field->frame().height(), 57);
}

TEST(NoteTextGrowthField, StylesDeletedNotes)
{
    NoteTextGrowthField field(QRectF(0, 0, 200, 30));
    field.setStringValue(QStringLiteral("milk"));
    auto format = field.attributedStringValue().attributesAtIndex(0);
    EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(format.fontStrikeOut());
    EXPECT_EQ(format.font().pointSizeF(), 14);
    EXPECT_EQ(field.attributedStringValue().paragraphStyle().lineSpacing, 4);
    field.setIsDelete(true);
    field.setStringValue(QStringLiteral("milk"));
    format = field.attributedStringValue().attributesAtIndex(0);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(format.fontStrikeOut());
}

TEST(NoteTextGrowthField, BoundRecordFollowsTheText)
{
    Note first;
    Note second;
    NoteTextGrowthField field(QRectF(0, 0, 200, 30));
    field.setStringValue(QStringLiteral("draft"));
    field.setBindingEntity(&first, QStringLiteral("content"));
    EXPECT_EQ(first.content(), QStringLiteral("draft"));
    field.setStringValue(QString());
    EXPECT_EQ(field.stringValue(), QStringLiteral(""));
    // QString's == treats null and empty as equal, so the check above cannot tell them apart; a
    // null going in must come out empty but not null. The type check does the same for the record:
    // its property has to hold a QString, not an invalid variant.
    EXPECT_FALSE(field.stringValue().isNull());
    EXPECT_EQ(first.property("content").typeId(), QMetaType::QString);
    EXPECT_EQ(first.content(), QStringLiteral(""));

    field.setBindingEntity(&second, QStringLiteral("content"));
    field.setStringValue(QStringLiteral("final"));
    EXPECT_EQ(second.content(), QStringLiteral("final"));
    EXPECT_EQ(first.content(), QStringLiteral("")); // no longer bound

    field.setBindingEntity(&first, QString()); // an empty path writes nothing
    field.setStringValue(QStringLiteral("lost"));
    EXPECT_EQ(first.content(), QStringLiteral(""));
    {
        // Bound, then destroyed at the end of the block: the field has to notice the end of a
        // record it does not own, and bindingEntity() turning null is the sign.
        Note gone;
        field.setBindingEntity(&gone, QStringLiteral("content"));
    }
    field.setStringValue(QStringLiteral("after")); // the record went away: nothing to write
    EXPECT_EQ(field.bindingEntity(), nullptr);
}

// A dotted key path is followed through the records its properties hold.
TEST(NoteTextGrowthField, DottedKeyPathsReachTheRecordTheyName)
{
    const struct {
        const char* keyPath;
        bool outer, inner; // which record takes the text as "content"
    } cases[] = {
        { "content", true, false },
        { "folder.content", false, true },
        { "missing.content", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        Note outer;
        Note inner;
        // The link is a QObject* held in a dynamic property. For "folder.content" the walk reads
        // folder on outer, gets inner and sets content there; for "missing.content" the first step
        // finds no record, so neither takes the text.
        outer.setProperty("folder", QVariant::fromValue<QObject*>(&inner));
        NoteTextGrowthField field(QRectF(0, 0, 200, 30));
        field.setBindingEntity(&outer, QString::fromLatin1(c.keyPath));
        field.setStringValue(QStringLiteral("eggs"));
        EXPECT_EQ(outer.content() == QStringLiteral("eggs"), c.outer);
        EXPECT_EQ(inner.content() == QStringLiteral("eggs"), c.inner);
        // Calling setProperty() with the whole path would make a dynamic property called
        // "folder.content" on outer, which has to be ruled out.
        if (QByteArray(c.keyPath).contains('.')) {
            EXPECT_FALSE(outer.property(c.keyPath).isValid()) << "no property named with dots";
        }
    }
}

// The editor comes with the window showing, found on the GUI thread without polling,
// and a field whose window never shows stops waiting after a bound.
TEST(NoteTextGrowthField, WaitsForItsEditorOnTheGuiThreadAndNotForever)
{
    // Atomic because the wrapper would run on another thread if a job were sent there. Each job is
    // counted and still run, so counting changes nothing for the field.
    std::atomic<int> offThread { 0 };
    Platform::Dispatch::setGlobalWrapper([&](const std::function<void()>& job) {
        ++offThread;
        job();
    });
    {
        Window shown;
        shown.field->setStringValue(QStringLiteral("eggs"));
        EXPECT_TRUE(shown.field->isWaitingForEditor());
        EXPECT_EQ(shown.field->fieldEditor(), nullptr);
        ASSERT_TRUE(shown.show());
        EXPECT_FALSE(shown.field->isWaitingForEditor());
        EXPECT_EQ(shown.field->fieldEditor()->thread(), QThread::currentThread());
        EXPECT_EQ(shown.field->fieldEditor()->toPlainText(), QStringLiteral("eggs"));
        EXPECT_TRUE(shown.field->isEditing());
    }
    {
        Window hidden;
        EXPECT_TRUE(hidden.field->isWaitingForEditor());
        // The bound is kEditorWaitMs on the dispatch clock.
        EXPECT_TRUE(waitFor([&] { return !hidden.field->isWaitingForEditor(); }));
        EXPECT_EQ(hidden.field->fieldEditor(), nullptr);
    }
    Platform::Dispatch::setGlobalWrapper(nullptr);
    EXPECT_EQ(offThread.load(), 0);
}

TEST(NoteTextGrowthField, ReturnBreaksTheLine)
{
    Window w;
    w.field->setStringValue(QStringLiteral("hello world"));
    ASSERT_TRUE(w.show());
    w.field->setCanBeEditing(true);
    QPlainTextEdit* editor = w.field->fieldEditor();
    QTextCursor cursor(editor->document());
    cursor.setPosition(5);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.field->stringValue(), QStringLiteral("hello\n world"));
    EXPECT_EQ(editor->textCursor().position(), 6);

    w.field->setStringValue(QStringLiteral("hello world"));
    cursor.setPosition(5);
    // KeepAnchor selects 5 to 11, the six characters of " world". Return replaces them by one
    // break, so "hello" and the break are left and the cursor stands at 6 again.
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.field->stringValue(), QStringLiteral("hello\n"));
    EXPECT_EQ(editor->textCursor().position(), 6);
}

TEST(NoteTextGrowthField, TypingReachesTheTextOnlyWhenEditable)
{
    Window w;
    Note note;
    w.field->setStringValue(QStringLiteral("tea"));
    w.field->setBindingEntity(&note, QStringLiteral("content"));
    ASSERT_TRUE(w.show());
    QPlainTextEdit* editor = w.field->fieldEditor();
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(editor->textInteractionFlags() & Qt::TextSelectableByMouse);

    // A typing notice of a field the user may not change styles and writes back the old text.
    editor->setPlainText(QStringLiteral("coffee"));
    // The read-only flag blocks the user's input but not setPlainText(), so the editor did change
    // and the field itself has to refuse the text.
    EXPECT_EQ(w.field->stringValue(), QStringLiteral("tea"));
    EXPECT_EQ(note.content(), QStringLiteral("tea"));

    // Puts a known text under the typing that follows; with "coffee" still in the editor the
    // result would be "coffee time".
    w.field->setStringValue(QStringLiteral("tea"));
    w.field->setCanBeEditing(true);
    EXPECT_FALSE(editor->isReadOnly());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" time"));
    EXPECT_EQ(w.field->stringValue(), QStringLiteral("tea time"));
    EXPECT_EQ(note.content(), QStringLiteral("tea time"));

    // Many lines: the field and its host grow.
    const double before = w.field->frame().height();
    for (int line = 0; line < 6; ++line) {
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("more"));
    }
    EXPECT_GT(w.field->frame().height(), before);
    EXPECT_EQ(w.host->frame().height(), w.field->frame().bottom() + 10);
    snapshot(w.window, "NoteTextGrowthField_grown");
}

TEST(NoteContentView, HeightFitsTheBody)
{
    // The 10 given as height is not kept: an empty note is 503 high. The text width is the frame's
    // width less 30, so 400 gives 370 and, after the change below, 200 gives 170.
    NoteContentView empty(QRectF(0, 0, 400, 10));
    EXPECT_EQ(empty.time(), QStringLiteral(""));
    EXPECT_EQ(empty.content(), QStringLiteral(""));
    EXPECT_EQ(empty.frame().height(), 503);
    EXPECT_EQ(empty.timeRect(), QRectF(18, 15, 370, 20));
    // Loaded from an interface file, the view lays itself out for the frame it has then.
    empty.setFrame(QRectF(0, 0, 200, 10));
    empty.awakeFromNib();
    EXPECT_EQ(empty.timeRect(), QRectF(18, 15, 170, 20));
    EXPECT_EQ(empty.frame().height(), 503);

    NoteContentView note(QRectF(0, 0, 400, 10));
    note.setContent(QStringLiteral("A short note"));
    EXPECT_EQ(note.frame().height(), 503);
    EXPECT_EQ(note.contentRect().topLeft(), QPointF(18, 55));
    QString longer;
    for (int i = 0; i < 40; ++i)
        longer += QStringLiteral("Line of a long note number %1\n").arg(i);
    note.setContent(longer);
    const double body = note.contentRect().height();
    // Makes sure the text is long enough to outgrow the 503 of a short note: body is over 463
    // here, so body + 70 is over 533.
    EXPECT_GT(45 + body, 508);
    EXPECT_EQ(note.frame().height(), body + 70);
    EXPECT_EQ(body, NoteContentView::heightForStringDrawing(longer, 14, 370));
    // The blank lines at the end count in the height.
    EXPECT_GT(body, NoteContentView::heightForStringDrawing(longer.trimmed(), 14, 370));
    EXPECT_EQ(NoteContentView::heightForStringDrawing(QString(), 14, 370), 0);
}

TEST(NoteContentView, PictureOfTimeAndBody)
{
    NoteContentView note(QRectF(0, 0, 300, 10));
    note.setTime(QStringLiteral("Yesterday 10:42"));
    note.setContent(QStringLiteral("WWWW\n\n\n"));
    const QImage shot = snapshot(note, "NoteContentView");
    auto darkest = [&](const QRectF& band) {
        // The ground is clear, so alpha measures ink. Edge pixels of letters are only partly
        // covered, and the most opaque pixel shows the text's own colour best. For a band with top
        // 15 and height 20, pixel rows 60 to 139 are searched.
        QColor best(0, 0, 0, 0);
        for (int y = int(band.top() * 4); y < int(band.bottom() * 4); ++y)
            for (int x = int(band.left() * 4); x < int(band.right() * 4); ++x)
                if (shot.pixelColor(x, y).alpha() > best.alpha())
                    best = shot.pixelColor(x, y);
        return best;
    };
    const QColor time = darkest(QRectF(18, 15, 100, 20));
    EXPECT_GT(time.alpha(), 200);
    EXPECT_NEAR(time.red(), 147, 8);
    const QColor body = darkest(QRectF(18, 55, 100, 20));
    // Alpha is checked as well as colour: a band without ink gives (0, 0, 0, 0), whose red of 0
    // would pass the check for a dark colour.
    EXPECT_GT(body.alpha(), 200);
    EXPECT_LT(body.red(), 20);
    EXPECT_EQ(darkest(QRectF(0, 80, 300, 100)).alpha(), 0); // nothing below the body's first line
    EXPECT_EQ(at(shot, 5, 5).alpha(), 0);
}

TEST(NoteEditView, FieldsByInitialiser)
{
    // A frame alone leaves both fields null, while no argument, or a frame with a colour, makes
    // them. Code that goes on to use the fields needs one of the latter two; adding pictures works
    // without them.
    NoteEditView bare(QRectF(0, 0, 400, 300));
    EXPECT_EQ(bare.timeField(), nullptr);
    EXPECT_EQ(bare.contentField(), nullptr);
    NoteEditView plain;
    EXPECT_TRUE(plain.timeField() && plain.contentField());
    NoteEditView coloured(QRectF(0, 0, 400, 300), QColor(200, 0, 0));
    ASSERT_TRUE(coloured.timeField() && coloured.contentField());
    EXPECT_EQ(coloured.timeField()->frame(), QRectF(15, 20, 206, 22));
    EXPECT_EQ(coloured.contentField()->frame().topLeft(), QPointF(15, 50));
    EXPECT_EQ(coloured.contentField()->frame().width(), 380);
    EXPECT_EQ(coloured.timeField()->textColor(), QColor(200, 0, 0));
    EXPECT_EQ(coloured.contentField()->textColor(), QColor(200, 0, 0));
    EXPECT_FALSE(coloured.timeField()->isEditable());
    EXPECT_EQ(coloured.timeField()->focusRingType(), View::FocusRingType::None);
    EXPECT_EQ(coloured.contentField()->focusRingType(), View::FocusRingType::None);

    for (const QString& empty : { QString(), QStringLiteral("") }) {
        // Monday goes in first on each pass, so a setter that ignored null or empty input would
        // leave it standing and be caught.
        coloured.setTime(QStringLiteral("Monday"));
        coloured.setTime(empty);
        EXPECT_EQ(coloured.timeField()->stringValue(), QStringLiteral(""));
    }
}

TEST(NoteEditView, ContentReachesTheRecordAndEditingTheEditor)
{
    View window(QRectF(0, 0, 500, 700));
    auto* view = new NoteEditView(QRectF(0, 0, 480, 600), QColor(Qt::black));
    window.addSubview(view);
    Note note;
    view->setBindingEntity(&note, QStringLiteral("content"));
    view->setTime(QStringLiteral("Today 09:00"));
    view->setContent(QStringLiteral("Buy bread"));
    EXPECT_EQ(note.content(), QStringLiteral("Buy bread"));
    EXPECT_EQ(view->contentField()->stringValue(), QStringLiteral("Buy bread"));
    window.show();
    ASSERT_TRUE(waitFor([&] { return view->contentField()->fieldEditor() != nullptr; }));
    view->setIsEditing(false);
    EXPECT_TRUE(view->contentField()->fieldEditor()->isReadOnly());
    view->setIsEditing(true);
    EXPECT_FALSE(view->contentField()->fieldEditor()->isReadOnly());
    // The host ends 10 below the body.
    EXPECT_EQ(view->frame().height(), view->contentField()->frame().bottom() + 10);
    QCoreApplication::processEvents();
    const QImage shot = snapshot(window, "NoteEditView");
    bool inked = false;
    // Scans one row at y = 32, inside the time field (20 to 42), from its left edge at 15 up to
    // 100, and stops at the first nearly opaque pixel. The view sits at the window's origin, so
    // its coordinates hold for the window too.
    for (int x = 15 * 4; x < 100 * 4 && !inked; ++x)
        inked = shot.pixelColor(x, 32 * 4).alpha() > 200;
    EXPECT_TRUE(inked); // the time line
}

TEST(NoteEditView, PicturesAppendBelow)
{
    QTemporaryDir dir;
    NoteEditView view(QRectF(0, 0, 500, 600));
    view.addAttachment(savedPicture(dir, "small.png", 300, 200));
    auto pictures = view.findChildren<Platform::AppKit::ImageView*>();
    ASSERT_EQ(pictures.size(), 1);
    // A picture goes at the old bottom of the view, 20 from the left, in its own size if it fits;
    // the view then ends 10 below it: 600 + 200 + 10 = 810.
    EXPECT_EQ(pictures.at(0)->frame(), QRectF(20, 600, 300, 200));
    EXPECT_EQ(view.frame().height(), 810);

    view.addAttachment(savedPicture(dir, "large.png", 1000, 500));
    pictures = view.findChildren<Platform::AppKit::ImageView*>();
    ASSERT_EQ(pictures.size(), 2);
    // 1000 is wider than the 500 - 2 * 20 = 460 there is, so the width becomes 460 and the height
    // shrinks in the same ratio, from 500 to 230.
    EXPECT_EQ(pictures.at(1)->frame(), QRectF(20, 810, 460, 230));
    EXPECT_EQ(view.frame().height(), 810 + 230 + 10);

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes QFile's buffer, so the view finds the text on disk and not an empty file.
    file.close();
    view.addAttachment(text);
    view.addAttachment(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(view.findChildren<Platform::AppKit::ImageView*>().size(), 2);
    EXPECT_EQ(view.frame().height(), 1050);
}
