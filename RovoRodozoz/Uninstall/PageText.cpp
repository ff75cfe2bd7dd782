/*
 * Turns plain strings into styled text for the uninstall pages' text views and puts up the alerts
 * of those pages. Each text setter builds one attributed string, lays link or mark ranges over it
 * and passes it to a shared last step, which sets the paragraph, measures on request and stores
 * the result in the view. The alert half looks for an unoccupied host view in the page's window
 * and gives it to a runner, either the object's own or one shared default.
 */
#include "RovoRodozoz/Uninstall/PageText.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/TextView.h"

#include <QWidget>

namespace RovoRodozoz {

using Platform::AppKit::AttributedString;
using Platform::AppKit::ParagraphStyle;

namespace PageText {

QFont pageFont(double size) { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false); }

// Values outside 1 to 3, such as 0 or a negative number, fall back to left, so callers may pass an
// unchecked number.
Qt::Alignment alignmentOf(qint64 alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

static QTextCharFormat cursorFormat(Qt::CursorShape shape)
{
    QTextCharFormat f;
    f.setProperty(TextView::CursorProperty, int(shape));
    return f;
}

// The text in one font and colour on a clear background, with the arrow cursor.
static AttributedString baseText(const QString& content, const QFont& font, const QColor& color)
{
    QTextCharFormat f;
    f.setFont(font);
    f.setForeground(color);
    f.setBackground(Qt::transparent);
    AttributedString text(content, f);
    // The arrow is laid over the whole text first, so a link range added later can put its
    // pointing hand on top.
    text.addAttributes(cursorFormat(Qt::ArrowCursor));
    return text;
}

// Both pointers may be null: without a view the call only measures, without `size` it only fills
// the view. The caller's text keeps the paragraph style.
static void finish(TextView* textView, AttributedString& text, const ParagraphStyle& paragraph, QSizeF* size)
{
    text.setParagraphStyle(paragraph);
    if (size) {
        // Measured after the paragraph style is set. The reported width is 4 more than the text's
        // own, so text 96 wide gives 100.
        const QSizeF s = text.boundingSize();
        *size = QSizeF(s.width() + 4, s.height());
    }
    if (textView)
        textView->setTextStorage(text);
}

void setTextView(TextView* textView, const QString& content, const QColor& color, const QString& mark,
    const QColor& markColor, const QString& clickable, const QColor& clickableColor, double fontSize, qint64 alignment,
    QSizeF* size)
{
    const QFont font = pageFont(fontSize);
    AttributedString text = baseText(content, font, color);
    // Only the first occurrence becomes a link: in "Nothing here. Refresh" the word "Refresh" is
    // found at 14 and 7 characters are styled. An empty string has to be kept out, because indexOf
    // would find it at 0.
    if (!clickable.isEmpty()) {
        const qsizetype at = content.indexOf(clickable);
        if (at >= 0) {
            QTextCharFormat link = cursorFormat(Qt::PointingHandCursor);
            link.setAnchorHref(clickable);
            link.setForeground(clickableColor);
            link.setFont(font);
            text.addAttributes(link, at, clickable.size());
        }
    }
    // Goes on after the link, so where the two overlap the mark's colour wins. It sets nothing but
    // the colour.
    if (!mark.isEmpty()) {
        const qsizetype at = content.indexOf(mark);
        if (at >= 0) {
            QTextCharFormat m;
            m.setForeground(markColor);
            text.addAttributes(m, at, mark.size());
        }
    }
    finish(textView, text, { alignmentOf(alignment), 0 }, size);
}

void setTextViewMarkSize(TextView* textView, const QString& content, const QColor& color, const QString& mark,
    const QColor& markColor, double markFontSize, double fontSize, qint64 alignment, QSizeF* size)
{
    AttributedString text = baseText(content, pageFont(fontSize), color);
    if (!mark.isEmpty()) {
        const qsizetype at = content.indexOf(mark);
        if (at >= 0) {
            QTextCharFormat m;
            m.setFont(pageFont(markFontSize));
            m.setForeground(markColor);
            text.addAttributes(m, at, mark.size());
        }
    }
    finish(textView, text, { alignmentOf(alignment), 0 }, size);
}

void setTextViewAttributed(TextView* textView, AttributedString& text, const ParagraphStyle& paragraph, QSizeF* size)
{
    // Ranges with a cursor of their own keep it: the arrow goes under them.
    AttributedString withArrow(text.string(), cursorFormat(Qt::ArrowCursor));
    // Attributes can change at any character, so they are copied one character at a time over the
    // arrow base.
    for (qsizetype i = 0; i < text.length(); ++i)
        withArrow.addAttributes(text.attributesAtIndex(i), i, 1);
    // The caller's own text is replaced as well, not just the view's.
    text = withArrow;
    finish(textView, text, paragraph, size);
}

void setTextViewFont(
    TextView* textView, const QString& content, const QColor& color, const QFont& font, qint64 alignment, QSizeF* size)
{
    AttributedString text = baseText(content, font, color);
    finish(textView, text, { alignmentOf(alignment), 0 }, size);
}

} // namespace PageText

static PageAlert::Runner& defaultRunner()
{
    // Built on first use, so the order in which static objects of different files start up does
    // not matter.
    static PageAlert::Runner runner;
    return runner;
}

void PageAlert::setDefaultRunner(Runner runner) { defaultRunner() = std::move(runner); }

// A host with any direct child widget counts as occupied by an alert. The result is null when the
// page is null, is itself the window, or when no host is free.
QWidget* PageAlert::freeHost(QWidget* page)
{
    QWidget* content = page ? page->window() : nullptr;
    if (!content || content == page)
        return nullptr;
    for (QObject* child : content->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The class is matched by its full name as text, so renaming it or moving it to another
        // namespace must be repeated here.
        if (!w || QLatin1String(w->metaObject()->className()) != QLatin1String("RovoRodozoz::AlertSuperView"))
            continue;
        if (w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            return w;
    }
    return nullptr;
}

int32_t PageAlert::run(
    QWidget* page, const QString& title, const QString& message, const QString& first, const QString& second)
{
    QWidget* host = freeHost(page);
    const Runner& runner = m_runner ? m_runner : defaultRunner();
    // -1 means that no alert was shown, for want of a free host or of a runner.
    if (!host || !runner)
        return -1;
    // Shown and raised above its siblings before the runner starts, so that the page does not
    // cover the alert.
    host->show();
    ExtendTool::bringSubViewToFront(host->parentWidget(), host);
    return runner(host, title, message, first, second);
}

int32_t PageAlert::showAlert(QWidget* page, const QString& title, const QString& message, const QString& okButton)
{
    return run(page, title, message, okButton, QString());
}

int32_t PageAlert::showAlert(
    QWidget* page, const QString& title, const QString& message, const QString& okButton, const QString& cancelButton)
{
    // Cancel goes in as the first button and OK as the second, whereas the one-button form passes
    // OK first. Keep this in mind when reading the returned number.
    return run(page, title, message, cancelButton, okButton);
}

} // namespace RovoRodozoz
