/*
 * Checks a text view in its default style and after clearing that style, then checks that a frame
 * measured from a string is large enough to draw it. The first test puts both styles through the
 * same drag and keystrokes, each on a fresh view, and reads the selection, the string and the
 * pixels. The second looks for the colour of the last word inside the frame. Both depend on
 * pictures in which unpainted places stay transparent.
 */
#include "Platform/AppKit/TextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

QImage look(QWidget& w, const QString& name)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background that render() paints by default; with
    // it, a cleared view could not be told from one that draws its own.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

} // namespace

// A text view as the system makes one draws white, selects by dragging and takes typing;
// after clearDefaultStyle it lies clear on its superview and a drag or a key changes nothing.
TEST(AppKitTextView, DefaultStyleAndClearedStyle)
{
    for (const bool cleared : { false, true }) {
        SCOPED_TRACE(cleared);
        TextView view(QRectF(0, 0, 120, 30));
        view.setTextStorage(AttributedString(QStringLiteral("hello world")));
        if (cleared)
            view.clearDefaultStyle();
        EXPECT_EQ(view.drawsBackground(), !cleared);
        EXPECT_EQ(view.isEditable(), !cleared);
        EXPECT_EQ(view.isSelectable(), !cleared);
        view.show();

        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1, 8));
        QTest::mouseMove(&view, QPoint(110, 8));
        // This move states that the left button is held, so the view gets a true drag whatever the
        // QTest move before it reports.
        QMouseEvent drag(QEvent::MouseMove, QPointF(110, 8), view.mapToGlobal(QPointF(110, 8)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drag);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(110, 8));
        const QImage picture = look(view, cleared ? QStringLiteral("textview-cleared") : QStringLiteral("textview"));
        const auto selected = view.selectedRange();
        // The second value is a length: the drag runs past the end of the line and takes all 11
        // characters.
        EXPECT_EQ(selected.second, cleared ? 0 : 11);
        // The lower right corner of the 120 by 30 view is clear of text and selection, so it shows
        // only the background.
        const QColor corner = picture.pixelColor(118, 28);
        EXPECT_EQ(corner, cleared ? QColor(Qt::transparent) : QColor(Qt::white));
        if (!cleared) {
            EXPECT_EQ(picture.pixelColor(3, 2), view.palette().color(QPalette::Highlight)) << "the selection is drawn";
        }

        QTest::keyClicks(&view, QStringLiteral("hi"));
        // The whole string was selected, so the typed letters replace it and do not join its end.
        EXPECT_EQ(view.string(), cleared ? QStringLiteral("hello world") : QStringLiteral("hi"));
        if (!cleared) {
            QTest::keyClick(&view, Qt::Key_Backspace);
            EXPECT_EQ(view.string(), QStringLiteral("h"));
        }
    }
}

// A view sized by its string's measure holds the whole string on one line, at any
// size: the last word (in red) is drawn inside the frame, not wrapped below it.
TEST(AppKitTextView, AViewSizedByItsTextShowsAllOfIt)
{
    // Each size gives its own measure, so rounding that happens to work at one size can still fail
    // at another.
    for (const double points : { 12.0, 26.0, 40.0 }) {
        SCOPED_TRACE(points);
        QTextCharFormat base;
        QFont font;
        font.setPointSizeF(points);
        base.setFont(font);
        base.setForeground(Qt::black);
        AttributedString text(QStringLiteral("Found 2.96 MB"), base);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        // Index 11 with length 2 is "MB", the word that would wrap first if the frame were too
        // narrow. The format names only a colour, so the font stays.
        text.addAttributes(red, 11, 2);
        const QSizeF size = text.boundingSize();
        // The width gets 4 points to spare, the height none, so a second line would fall outside
        // the picture.
        TextView view(QRectF(0, 0, size.width() + 4, size.height()));
        view.clearDefaultStyle();
        view.setTextStorage(text);
        const QImage image = look(view, QStringLiteral("sized-by-text"));
        int redPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits accept the softened edges of red letters but not black text or
                // near-transparent pixels.
                redPixels += c.alpha() > 128 && c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        EXPECT_GT(redPixels, 0);
    }
}
