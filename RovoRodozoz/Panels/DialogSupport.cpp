/*
 * Supplies the parts dialogs share: styled buttons, icons and labels, a text column that sets the
 * dialog's height, and a modal wait. stackTexts drives the text functions: breakableWords makes
 * overlong words divisible, evenWidth tries widths through shapeAt, and the resulting line counts
 * give the heights from which each block below is placed. Labels need their final font before they
 * are measured. The functions keep no state between calls; what they produce lives in the widgets.
 */
#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/DrawButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Platform/AppKit/View.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz::DialogSupport {

QColor textColor() { return QColor(0x59, 0x61, 0x7B); }

// The title's width plus 30, but at least 120: a title 60 wide gives 120, one 100 wide gives 130.
double buttonWidth(const DrawButton* button)
{
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false);
    return std::max(120.0, QFontMetricsF(font).horizontalAdvance(button->title()) + 30);
}

// Places the buttons from left to right in list order as one centred row. The panel's current
// width and height are read here, so it needs its final geometry first; stackTexts sets that for a
// button panel.
void layoutButtons(QWidget* panel, const QList<DrawButton*>& buttons)
{
    for (QObject* child : panel->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->setParent(nullptr);
    double total = 0;
    for (const DrawButton* b : buttons)
        total += buttonWidth(b);
    // One gap fewer than buttons; the lower bound keeps an empty list from counting a negative
    // gap.
    total += kMiddleMargin * double(std::max<qsizetype>(0, buttons.size() - 1));
    double x = (panel->width() - total) / 2;
    const double y = (panel->height() - kButtonHeight) / 2;
    for (DrawButton* b : buttons) {
        const double w = buttonWidth(b);
        b->setParent(panel);
        b->setFrame(QRectF(x, y, w, kButtonHeight));
        // Changing a widget's parent hides it, so it has to be shown again.
        b->show();
        x += w + kMiddleMargin;
    }
}

void styleCloseButton(HoverButton* button)
{
    CommonColors& c = CommonColors::shared();
    styleCloseButton(button, c.iconNormalColor(), c.iconDownColor(), c.iconDisableColor());
}

// The image is drawn at the button's present frame size, so the frame must be set before. The
// second state takes the image untinted; the other three are tinted copies.
void styleCloseButton(HoverButton* button, const QColor& normal, const QColor& pressed, const QColor& disabled)
{
    const QImage image = ExtendTool::getSVGImage(QStringLiteral("closebutton"), button->frame().size());
    button->setNormalImage(ExtendTool::createTintedImageWithColor(image, normal), image,
        ExtendTool::createTintedImageWithColor(image, pressed),
        ExtendTool::createTintedImageWithColor(image, disabled));
    button->setNormalBorderColor(QColor(), QColor(), QColor(), QColor());
    button->setBorderWidth(0);
}

QLabel* makeIcon(QWidget* parent, const QString& imageName, int size)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(ExtendTool::getSVGImage(imageName, QSizeF(size, size))));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    return label;
}

// The colour goes into a copy of the palette under WindowText, the role in which a QLabel draws
// its text.
QLabel* makeLabel(QWidget* parent, double size, const QColor& colour, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false));
    label->setAlignment(alignment);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

QLabel* makeTitle(QWidget* parent, int fontSize)
{
    auto* label = new QLabel(parent);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), fontSize, 4, false));
    label->setAlignment(Qt::AlignCenter);
    // Names from the disk are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColor());
    label->setPalette(p);
    return label;
}

// Starts from makeTitle to take over its plain-text format and colour, then replaces the font and
// alignment. Top alignment keeps the first line in place when the label is taller than its text.
QLabel* makeDescribe(QWidget* parent)
{
    auto* label = makeTitle(parent, 14);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

namespace {
// How a text breaks at a width: its lines, and whether a paragraph of more than one line ends
// with one word alone.
struct Shape {
    int lines = 0;
    bool loneEnd = false;
};

// Counts the steps from space to non-space, so leading, trailing and doubled spaces add nothing. A
// zero-width space is no space here: a word divided by breakableWords still counts as one.
int wordsIn(QStringView line)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : line) {
        const bool space = c.isSpace();
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

// Lays the text out without drawing it. Each line gets its width before the next is created,
// because the next one starts where this one ended.
Shape shapeAt(const QFont& font, const QString& text, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    Shape shape;
    shape.lines = layout.lineCount();
    // Only a line separator starts a new paragraph; a line that follows a soft wrap does not
    // count.
    const auto opensParagraph = [&](int i) {
        const int start = layout.lineAt(i).textStart();
        return i == 0 || (start > 0 && text.at(start - 1) == QChar::LineSeparator);
    };
    // The first line always opens a paragraph, so the search starts at the second. "one two three"
    // broken after "two" sets loneEnd, whereas a paragraph consisting of one word does not, as its
    // line also opens it.
    for (int i = 1; i < shape.lines; ++i) {
        const bool closes = i + 1 == shape.lines || opensParagraph(i + 1);
        const QTextLine line = layout.lineAt(i);
        if (closes && !opensParagraph(i) && wordsIn(QStringView(text).mid(line.textStart(), line.textLength())) == 1)
            shape.loneEnd = true;
    }
    return shape;
}

// The width a text takes: one line when it fits oneLine; else, at widths down to half of that,
// the fewest lines that leave no paragraph ending in one word alone, at the narrowest width that
// keeps them, so that the lines come out even.
int evenWidth(const QFont& font, const QString& text, int widest, int oneLine)
{
    const int full = std::max(widest, oneLine);
    // Returns the full width rather than the text's own; the label's alignment places the line
    // within it.
    if (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= oneLine)
        return full;
    int best = 0, bestLines = 0;
    // Going down, an equal line count replaces the best, so the narrowest such width stays. From
    // 400, if 380 is the first without a lone word at two lines and 300 the last, 299 with three
    // lines is refused and 300 is returned.
    for (int width = full; width >= full / 2; --width) {
        const Shape shape = shapeAt(font, text, width);
        if (!shape.loneEnd && (best == 0 || shape.lines <= bestLines)) {
            best = width;
            bestLines = shape.lines;
        }
    }
    if (best > 0)
        return best;
    // Nothing avoids a word alone (a paragraph of two words): the fewest lines, evened out.
    const int lines = shapeAt(font, text, full).lines;
    int width = full, low = 1;
    while (low < width) {
        const int mid = (low + width) / 2;
        if (shapeAt(font, text, mid).lines <= lines)
            width = mid;
        else
            low = mid + 1;
    }
    return width;
}

// The height of lines of text as the label stacks them.
int linesHeight(const QFont& font, int lines)
{
    const QFontMetricsF m(font);
    // The gap after the last line is left out: three lines with a spacing of 20 and a height of 18
    // take 2 * 20 + 18 = 58.
    return int(std::ceil(m.lineSpacing() * std::max(0, lines - 1) + m.height()));
}
} // namespace

// Lets word wrap divide words that are wider than a line, such as long file names. The result
// holds extra invisible characters, so it is for display and measuring, not for use as a name.
QString breakableWords(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    const auto isBreak = [](QChar c) { return c.isSpace() || c == QChar::LineSeparator; };
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isBreak(text.at(end)))
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (metrics.horizontalAdvance(word.toString()) <= width) {
            out += word;
        } else {
            // A zero-width space after each letter (never inside a surrogate pair).
            for (qsizetype i = 0; i < word.size(); ++i) {
                out += word.at(i);
                // The last letter gets none, so the word ends as it did: "abcd" receives three.
                if (!word.at(i).isHighSurrogate() && i + 1 < word.size())
                    out += QChar(0x200B);
            }
        }
        // Separators are copied unchanged. Each round takes at least a word or a separator, so the
        // outer loop always advances.
        while (end < text.size() && isBreak(text.at(end)))
            out += text.at(end++);
        start = end;
    }
    return out;
}

// Centres the label in its parent and keeps its y and height, which the caller sets: a width of
// 300 in a parent of 400 gives x 50.
void setDescribe(QLabel* label, const QString& text, int widest, int oneLine)
{
    label->setText(text);
    const int width = evenWidth(label->font(), text, widest, oneLine);
    const int parentWidth = label->parentWidget() ? label->parentWidget()->width() : width;
    label->setGeometry((parentWidth - width) / 2, label->y(), width, label->height());
}

void stackTexts(QWidget* view, QLabel* title, const QString& titleText, QLabel* message, const QString& messageText,
    QWidget* buttonPanel, const Column& column)
{
    const int width = view->width();
    // Wrapping has to be on before heightForWidth is asked below, so that the measured height
    // covers several lines.
    title->setWordWrap(true);
    const QFont titleFont = title->font();
    const int titleLine = width - 2 * column.titleInset;
    const QString titleShown = breakableWords(titleText, titleFont, titleLine);
    title->setText(titleShown);
    const int titleWidth = evenWidth(titleFont, titleShown, titleLine, titleLine);
    // The title's lines are as tall as its font, descenders included, however many it takes;
    // measured by the label too, which may stack its lines taller than the face's line spacing.
    const int titleHeight = std::max(column.titleMinHeight,
        std::max(
            linesHeight(titleFont, shapeAt(titleFont, titleShown, titleWidth).lines), title->heightForWidth(titleWidth))
            + 4);
    title->setGeometry((width - titleWidth) / 2, column.titleTop, titleWidth, titleHeight);

    const QFont messageFont = message->font();
    const int messageLine = width - 2 * column.messageInset;
    const QString messageShown = breakableWords(messageText, messageFont, width - 2 * column.titleInset);
    // Moved first, because setDescribe keeps the y it finds.
    message->move(message->x(), column.titleTop + titleHeight + column.titleGap);
    // The message may use the title's margins: with a width of 400, a message inset of 40 and a
    // title inset of 20, it gets 320 as widest and 360 as oneLine, and evenWidth starts from the
    // larger.
    setDescribe(message, messageShown, messageLine, width - 2 * column.titleInset);
    const int messageHeight = std::max(column.messageMinHeight,
        std::max(linesHeight(messageFont, shapeAt(messageFont, messageShown, message->width()).lines),
            message->heightForWidth(message->width()))
            + 2);
    // The height follows last, since it was measured at the width setDescribe chose.
    message->resize(message->width(), messageHeight);

    // QRect::bottom() is the last row inside the rectangle: a message at y 60 and 40 high reports
    // 99, so the next free row is 100.
    const int panelTop = message->geometry().bottom() + 1 + column.panelGap;
    buttonPanel->setGeometry(0, panelTop, width, column.panelHeight);
    const int height = panelTop + column.panelHeight + column.bottomMargin;
    if (auto* v = qobject_cast<Platform::AppKit::View*>(view))
        v->setFrame(QRectF(v->frame().topLeft(), QSizeF(width, height)));
    else
        view->resize(width, height);
}

// Blocks the caller while events keep being handled, so other code may run and change state before
// it returns. It reports no reason for ending; the caller has to look at its own state.
void runModal(QWidget* view, QWidget* host, const std::function<bool()>& ended)
{
    QPointer<QWidget> guard(view);
    QPointer<QWidget> hostGuard(host ? host->window() : nullptr);
    QEventLoop loop;
    QTimer poll;
    // A button ends the loop on its own turn; the poll also notices a window that went away.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The view is tested before ended() is asked, so ended() is not called once the view is
        // gone. Without a host only the view and ended() count.
        if (!guard || (host && !hostGuard) || ended())
            loop.quit();
    });
    poll.start(10);
    // If the answer is already there, the loop is not entered at all.
    if (guard && !ended())
        loop.exec(QEventLoop::AllEvents);
}

} // namespace RovoRodozoz::DialogSupport
