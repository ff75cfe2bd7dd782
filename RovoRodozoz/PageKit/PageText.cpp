/*
 * Composes the pages' styled texts and makes their small widgets. A text starts with one base
 * look, gets further formats laid over the ranges found by searching for a given word, and ends in
 * finish(), which sets the paragraph style, measures on request and stores the text in the view.
 * Texts styled elsewhere join that path through setTextViewAttributed(). The only state kept
 * between calls is the cache of measured sizes in widestSizeLine().
 */
#include "RovoRodozoz/PageKit/PageText.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"

#include <QHash>
#include <QWidget>

namespace RovoRodozoz {

using Platform::AppKit::AttributedString;
using Platform::AppKit::ParagraphStyle;

namespace PageText {

namespace {

void fill(QWidget* w, const QColor& color)
{
    // A plain widget paints its palette's window colour only with this switched on; the palette
    // alone would show nothing.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

} // namespace

// The figure is handed back through sizeText, so a caller can look for exactly the same text in
// the line. The pointer is written without a check and must not be null.
QString selectedLine(quint64 selectedSize, QString* sizeText)
{
    *sizeText = SizeText::sizeText(selectedSize);
    return Platform::localized(QStringLiteral("Text_Junk_Selected")).replace(QStringLiteral("%@"), *sizeText);
}

void setRemoveResult(TextView* textView, quint64 cleanedSize, const QColor& color, const QColor& markColor,
    bool stopped, const QString& note, const QColor& noteColor)
{
    const QString size = SizeText::sizeText(cleanedSize);
    const QString shared = Platform::localized(QStringLiteral("Text_Shared"));
    QString text = Platform::localized(QLatin1String(stopped ? "Text_Remove_Result_Stopped" : "Text_Remove_Result"));
    // Two string arguments in order.
    const qsizetype first = text.indexOf(QStringLiteral("%@"));
    if (first >= 0)
        text.replace(first, 2, size);
    // The search resumes behind the inserted size, so the figure itself is not searched. With "%@
    // freed. %@" and "1.50 GB" it starts at index 7. A format without the first placeholder has no
    // second one either.
    const qsizetype second = text.indexOf(QStringLiteral("%@"), first >= 0 ? first + size.size() : 0);
    if (second >= 0)
        text.replace(second, 2, shared);
    setResultText(textView, text, size, shared, color, markColor, note, noteColor);
}

void setResultText(TextView* textView, const QString& line, const QString& mark, const QString& share,
    const QColor& color, const QColor& markColor, const QString& note, const QColor& noteColor)
{
    QTextCharFormat base;
    base.setFont(pageFont(18));
    base.setForeground(color);
    base.setBackground(Qt::transparent);
    // With no line, the note alone (the page says the figure elsewhere).
    const QString text = note.isEmpty() ? line : line.isEmpty() ? note : line + QLatin1Char('\n') + note;
    // The note begins after the line and its newline: behind a line of 4 characters it starts at
    // index 5. Without a line there is no newline, and it starts at 0.
    const qsizetype noteAt = line.isEmpty() ? 0 : line.size() + 1;
    AttributedString attributed(text, base);
    // The search runs in the line and not in the joined text, so the same word inside the note
    // stays unmarked. The line stands at the front, which makes its positions valid in the whole
    // text.
    if (const qsizetype at = line.indexOf(mark); at >= 0 && !mark.isEmpty()) {
        QTextCharFormat marked;
        marked.setForeground(markColor);
        attributed.addAttributes(marked, at, mark.size());
    }
    // The last occurrence is taken, so an earlier use of the same word in the sentence does not
    // become the link. An empty word is ruled out because a search for it would succeed.
    if (const qsizetype at = line.lastIndexOf(share); at >= 0 && !share.isEmpty()) {
        QTextCharFormat link;
        // The target is the visible word itself and not an address; whoever handles the click has
        // to compare with that text, which changes with the language.
        link.setAnchorHref(share);
        link.setForeground(markColor);
        link.setProperty(TextView::CursorProperty, int(Qt::PointingHandCursor));
        attributed.addAttributes(link, at, share.size());
    }
    if (!note.isEmpty()) {
        QTextCharFormat kept;
        kept.setFont(pageFont(14));
        // An invalid note colour means that the note takes the line's colour.
        kept.setForeground(noteColor.isValid() ? noteColor : color);
        attributed.addAttributes(kept, noteAt, note.size());
    }
    setTextViewAttributed(textView, attributed, { Qt::AlignHCenter, 9 }, nullptr);
}

QWidget* plainPanel(QWidget* parent, const QColor& color)
{
    auto* w = new QWidget(parent);
    // An invalid colour leaves the panel unfilled, so what lies behind it shows through. The panel
    // starts hidden and its owner must show it, unlike lineView(), which is always filled and is
    // not hidden.
    if (color.isValid())
        fill(w, color);
    w->hide();
    return w;
}

QWidget* lineView(QWidget* parent, const QColor& color)
{
    auto* w = new QWidget(parent);
    fill(w, color);
    return w;
}

Platform::AppKit::TextField* label(QWidget* parent, double size, const QColor& color, Qt::Alignment alignment)
{
    auto* f = new Platform::AppKit::TextField(QRectF(), parent);
    f->setFont(pageFont(size));
    f->setTextColor(color);
    f->setAlignment(alignment);
    return f;
}

QString tr_(const char* key) { return Platform::localized(QLatin1String(key)); }

// Zero takes the plural word, as does everything else but 1.
QString itemWord(quint64 count) { return tr_(count == 1 ? "Text_Item" : "Text_Items"); }

TextAttributes textLook(double size, const char* rgba)
{
    TextAttributes a;
    a.font = pageFont(size);
    a.foregroundColor = ExtendTool::colorWithRGBA(QLatin1String(rgba));
    a.backgroundColor = Qt::transparent;
    return a;
}

QFont pageFont(double size) { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false); }

Qt::Alignment alignmentOf(qint64 alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    // Zero and any unknown number fall to the left.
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
    text.addAttributes(cursorFormat(Qt::ArrowCursor));
    return text;
}

static void finish(TextView* textView, AttributedString& text, const ParagraphStyle& paragraph, QSizeF* size)
{
    // Set before measuring, since the line spacing is part of the height. The size is reported 4
    // wider than the text. A null view is allowed, which lets a caller measure without showing
    // anything.
    text.setParagraphStyle(paragraph);
    if (size) {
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
    // Only the first occurrence becomes clickable, and a text that is not found is skipped. The
    // mark follows afterwards and sets nothing but a colour, so where the two overlap the mark's
    // colour is the later one.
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

QSizeF widestSizeLine(const QString& format, double fontSize)
{
    // Asked on every figure change of a running scan: measured once per line and size.
    static QHash<QPair<QString, double>, QSizeF> widest;
    // The fallback family is part of the key because another fallback font can change the widths,
    // and sizes measured earlier would no longer fit.
    const QPair<QString, double> key(format + ExtendTool::fallbackFamily(), fontSize);
    if (const auto found = widest.constFind(key); found != widest.cend())
        return *found;
    // A unit's figure has up to three whole digits, and four where two places round it up
    // ("1000.00 KB") or the gigabytes pass a thousand (up to 10 TB, beyond any disk cleaned).
    QStringList figures;
    // Digits may differ in width, so each one is tried in all places: 7 gives "777 B", "7777.77
    // KB", "7777.77 MB" and "7777.77 GB". That makes 40 figures to measure.
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString four(4, QLatin1Char(digit));
        figures.append(four.left(3) + QStringLiteral(" B"));
        for (const char* unit : { " KB", " MB", " GB" })
            figures.append(four + QLatin1Char('.') + four.left(2) + QLatin1String(unit));
    }
    QSizeF most;
    for (const QString& figure : std::as_const(figures)) {
        QSizeF s;
        // With no view this call only measures. The colours are left invalid, as they do not
        // affect the size.
        setTextView(nullptr, QString(format).replace(QStringLiteral("%@"), figure), QColor(), QString(), QColor(),
            QString(), QColor(), fontSize, 0, &s);
        // Width and height grow separately, so the result holds every figure even if the widest is
        // not the tallest.
        most = most.expandedTo(s);
    }
    widest.insert(key, most);
    return most;
}

void setTextViewMarkSize(TextView* textView, const QString& content, const QColor& color, const QString& mark,
    const QColor& markColor, double markFontSize, double fontSize, qint64 alignment, QSizeF* size)
{
    AttributedString text = baseText(content, pageFont(fontSize), color);
    if (!mark.isEmpty()) {
        const qsizetype at = content.indexOf(mark);
        if (at >= 0) {
            QTextCharFormat m;
            // The mark has a font size of its own, set before finish() measures, so a larger mark
            // also enlarges the reported size.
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
    // Goes character by character, so each one's own look is laid over the arrow without having to
    // know where the ranges begin and end.
    for (qsizetype i = 0; i < text.length(); ++i)
        withArrow.addAttributes(text.attributesAtIndex(i), i, 1);
    // The caller's string is replaced too, so after the call it carries the arrow cursor and the
    // paragraph style.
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

} // namespace RovoRodozoz
