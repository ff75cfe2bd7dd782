/*
 * Checks that a secure field paints bullets while it keeps the plain string, and that a search
 * field keeps its buttons, editor and action in step with its text. Pictures are compared by their
 * count of dark pixels, so the fields compared need the same size and text colour. The search test
 * is one run of steps, each starting from the state the last one left.
 */
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/SearchField.h"
#include "Platform/AppKit/SecureTextField.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {
// Dark pixels of the field's picture: where text was drawn.
int darkPixels(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    // White comes first because render() paints over it: places the field leaves unpainted then
    // count as light.
    image.fill(Qt::white);
    w.render(&image);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}
} // namespace

TEST(AppKitSecureTextField, ShowsOneBulletPerCharacterAndHidesWhatIsTyped)
{
    // The emoji is one character but two UTF-16 units, so counting units would give five bullets,
    // not four.
    EXPECT_EQ(SecureTextFieldCell::echoed(QStringLiteral("p\U0001F600ss")), QStringLiteral("\u2022\u2022\u2022\u2022"));

    SecureTextField secret(QRectF(0, 0, 160, 22));
    secret.setTextColor(Qt::black);
    secret.setStringValue(QStringLiteral("hunter2"));
    EXPECT_EQ(secret.stringValue(), QStringLiteral("hunter2"));
    // The picture is that of seven bullets, never of the letters.
    TextField bullets(QRectF(0, 0, 160, 22));
    bullets.setTextColor(Qt::black);
    bullets.setStringValue(QString(7, QChar(0x2022)));
    TextField letters(QRectF(0, 0, 160, 22));
    letters.setTextColor(Qt::black);
    letters.setStringValue(QStringLiteral("hunter2"));
    EXPECT_EQ(darkPixels(secret), darkPixels(bullets));
    // Shows that the count can tell letters from bullets; without it the equal counts above would
    // prove little.
    EXPECT_NE(darkPixels(secret), darkPixels(letters));

    ASSERT_TRUE(secret.beginEditing());
    EXPECT_EQ(secret.currentEditor()->echoMode(), QLineEdit::Password);
    secret.currentEditor()->setText(QStringLiteral("new secret"));
    secret.endEditing();
    EXPECT_EQ(secret.stringValue(), QStringLiteral("new secret"));
}

TEST(AppKitSearchField, ButtonsSitInsideAndTheCancelButtonShowsOnlyWithText)
{
    SearchField field(QRectF(0, 0, 200, 22));
    int actions = 0;
    field.setAction([&](Control*) { ++actions; });
    Button* search = field.searchButton();
    Button* cancel = field.cancelButton();
    ASSERT_TRUE(search && cancel);
    EXPECT_EQ(search->parentWidget(), &field);
    // The field is never shown, so isVisible() would be false for both buttons; isHidden() reports
    // the explicit hide.
    EXPECT_TRUE(cancel->isHidden());

    // The text lies between the buttons, and so does the editor.
    SearchFieldCell* cell = field.searchCell();
    const QRectF text = cell->searchTextRectForBounds(field.bounds());
    EXPECT_GE(text.left(), search->frame().right());
    EXPECT_LE(text.right(), cancel->frame().left());
    EXPECT_TRUE(field.bounds().contains(cancel->frame()));

    field.setStringValue(QStringLiteral("xcode"));
    EXPECT_FALSE(cancel->isHidden());
    search->performClick();
    EXPECT_EQ(actions, 1);
    // Cancelling empties the string and also sends the field's action, hence two actions after two
    // clicks.
    cancel->performClick();
    EXPECT_EQ(field.stringValue(), QString());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(actions, 2);

    // Typing shows the cancel button at once; a click on it empties the editor too.
    ASSERT_TRUE(field.beginEditing());
    EXPECT_EQ(field.currentEditor()->geometry(), text.toAlignedRect());
    // Nothing is committed yet, so the button has to follow the editor's text and not wait for
    // endEditing().
    field.currentEditor()->setText(QStringLiteral("sk"));
    EXPECT_FALSE(cancel->isHidden());
    cancel->performClick();
    EXPECT_EQ(field.currentEditor()->text(), QString());

    // A new cell brings its own buttons; the old ones go.
    QPointer<Button> old = field.searchButton();
    field.setSearchCell(std::make_unique<SearchFieldCell>());
    // No event loop runs in between, so the exchange itself must delete the old button; a
    // deleteLater() would leave this pointer set.
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(field.searchButton());
    EXPECT_EQ(field.searchCell()->controlView(), &field);
}
