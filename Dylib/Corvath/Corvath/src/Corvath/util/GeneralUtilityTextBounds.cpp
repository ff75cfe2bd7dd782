#include "Corvath/util/GeneralUtilityTextBounds.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

static QFont orDefault(const std::optional<QFont>& font)
{
    return font ? *font : ExtendTool::fontWithFontName(QString(), 12, false);
}

namespace {

// Lines wrap at word boundaries, and a word wider than the line anywhere. Qt lays
// each line out by word first and, when the first word overflows, again anywhere;
// that first pass reads the word to its end, so a word far wider than the line
// costs its whole length on every line it fills. Where a word may be that long, a
// look at the text ahead of the line (a window of it, laid out by word) tells
// whether that first pass would overflow, and such a line is laid out anywhere at
// once: the same lines, in time linear in the length.
constexpr qsizetype kLongWord = 256;
constexpr qsizetype kFirstWindow = 256;

bool isHangul(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) || (u >= 0xA960 && u <= 0xA97F)
        || (u >= 0xAC00 && u <= 0xD7FF);
}

// Where the words of the paragraph end, ascending, the paragraph's length last:
// its line-break opportunities and the breakable spaces (a word stops before
// one), save those between two Hangul letters, which the layout keeps together.
// Only a guide to where a word may be long: an end the layout does not share
// makes a word look shorter, and that line is then merely laid out as Qt would.
std::vector<qsizetype> wordEnds(const QString& text)
{
    std::vector<qsizetype> ends;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype opportunity = lines.toNextBoundary();
    for (qsizetype i = 1; i <= text.size(); ++i) {
        while (opportunity >= 0 && opportunity < i)
            opportunity = lines.toNextBoundary();
        const bool space = i < text.size() && text.at(i).isSpace() && text.at(i).decompositionTag() != QChar::NoBreak;
        const bool breaks = opportunity == i && !(i < text.size() && isHangul(text.at(i - 1)) && isHangul(text.at(i)));
        if (space || breaks || i == text.size())
            ends.push_back(i);
    }
    return ends;
}

// The advance of the first line laid out by word from `from` when that line runs
// past the width (by more than the slack where the window cut its last word);
// -1 when it fits. The window grows until it tells.
double overflowAhead(
    const QString& text, qsizetype from, const QFont& font, double width, double slack, qsizetype window)
{
    QTextOption byWord;
    byWord.setWrapMode(QTextOption::WordWrap);
    for (;; window *= 2) {
        const qsizetype length = std::min(window, text.size() - from);
        QTextLayout probe(text.mid(from, length), font);
        probe.setTextOption(byWord);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(width);
        const bool cut = from + length < text.size() && line.textLength() >= length;
        const double advance = line.horizontalAdvance();
        const bool overflows = line.naturalTextWidth() > width;
        probe.endLayout();
        if (!cut)
            return overflows ? advance : -1;
        if (advance > width + slack)
            return advance;
    }
}

// Lays the paragraph out in lines of the width, handing each to `take` with its height.
template <class Take> void wrapParagraph(const QString& paragraph, const QFont& font, double width, Take take)
{
    QTextLayout layout(paragraph, font);
    QTextOption wordOrAnywhere;
    wordOrAnywhere.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption anywhere;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    QTextOption byWord;
    byWord.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wordOrAnywhere);
    std::vector<qsizetype> ends;
    if (paragraph.size() > kLongWord)
        ends = wordEnds(paragraph);
    bool careful = false;
    for (std::size_t i = 0; i < ends.size() && !careful; ++i)
        careful = ends[i] - (i ? ends[i - 1] : 0) > kLongWord;
    auto nextEnd = ends.cbegin();
    // Room for the shaping at a window's edges to differ from the paragraph's.
    const double slack = careful ? QFontMetricsF(font).maxWidth() + 1 : 0;
    const double fits = std::isnan(width) ? 0 : width;
    // The advance from the line's start to the end of the word known to overflow
    // (or of the window that showed it); negative when unknown.
    double ahead = -1;
    qsizetype lastLength = 0;
    // Qt's first pass leaves a line it then lays out anywhere as tall as the
    // faces of the rest of the word: the lines laid out anywhere wait here until
    // the line after them tells the faces of what is left of the word.
    std::vector<QTextLine> waiting;
    const auto settle = [&](double ascent, double descent) {
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
            ascent = std::max(ascent, it->ascent());
            descent = std::max(descent, it->descent());
            take(*it, std::ceil(ascent + descent));
        }
        waiting.clear();
    };

    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        bool breakAnywhere = false;
        if (careful) {
            const qsizetype from = line.textStart();
            while (nextEnd != ends.cend() && *nextEnd <= from)
                ++nextEnd;
            if (ahead > fits + slack)
                breakAnywhere = true;
            else if (nextEnd != ends.cend() && *nextEnd - from > kLongWord)
                breakAnywhere = (ahead = overflowAhead(
                                     paragraph, from, font, fits, slack, std::max(kFirstWindow, 8 * lastLength)))
                    >= 0;
            if (!breakAnywhere && !waiting.empty()) {
                // Laid out by word with no room, the line holds the rest of the
                // word alone: its ascent and descent are that rest's. They stay
                // with the line when it is laid out below, as Qt's first pass
                // takes that rest onto it in any case.
                layout.setTextOption(byWord);
                line.setLineWidth(-1);
                settle(line.ascent(), line.descent());
            }
            layout.setTextOption(breakAnywhere ? anywhere : wordOrAnywhere);
        }
        line.setLineWidth(width);
        if (breakAnywhere) {
            ahead -= line.horizontalAdvance();
            waiting.push_back(line);
        } else {
            ahead = -1;
            take(line, line.height());
        }
        lastLength = line.textLength();
    }
    settle(0, 0);
    layout.endLayout();
}

} // namespace

// Lays the text out in the width, paragraph by paragraph; the height of all lines plus
// the line spacing after each but the last.
static QSizeF wrappedSize(const QString& text, const QFont& font, double width, double lineSpacing)
{
    const QFont f = Platform::AppKit::drawingFont(font);
    double height = 0, widest = 0;
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        wrapParagraph(paragraph, f, width, [&](const QTextLine& line, double lineHeight) {
            height += lineHeight;
            widest = std::max(widest, line.naturalTextWidth());
            ++lines;
        });
    }
    if (lines > 1)
        height += lineSpacing * (lines - 1);
    return QSizeF(widest, height);
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, const std::optional<QFont>& font)
{
    TextAttributes attributes;
    attributes.font = orDefault(font);
    return QRectF(QPointF(0, 0), attributes.sizeOfText(text.isNull() ? QString() : text));
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, double fontSize)
{
    return calcuTextBounds(text, ExtendTool::fontWithFontName(QString(), fontSize, false));
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(
    const QString& text, double fontSize, double maxWidth, Qt::Alignment alignment)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), fontSize, false);
    const QRectF one = calcuTextBounds(text, font);
    if (one.width() <= maxWidth)
        return one;
    ParagraphStyle style;
    style.alignment = alignment;
    style.lineSpacing = 5.0;
    return QRectF(0, 0, maxWidth, calcuTextHeight(text, font, style, maxWidth));
}

double GeneralUtilityTextBounds::calcuTextHeight(
    const QString& text, const std::optional<QFont>& font, const std::optional<ParagraphStyle>& style, double maxWidth)
{
    if (text.isNull())
        return 0;
    const double spacing = style ? style->lineSpacing : 5.0;
    return wrappedSize(text, orDefault(font), maxWidth, spacing).height();
}

int GeneralUtilityTextBounds::calcuRows(const QString& text, const std::optional<QFont>& font, double maxWidth)
{
    const QFont f = orDefault(font);
    const double height = wrappedSize(text.isNull() ? QString() : text, f, maxWidth, 0).height();
    // The font's line box: the height one laid-out line takes, which is never below the
    // face's own height. A face whose fractional height (13.97) lays out in whole-point lines
    // (14) would otherwise count one line as two.
    const QFont drawn = Platform::AppKit::drawingFont(f);
    double line = std::max(QFontMetricsF(drawn).height(), wrappedSize(QStringLiteral("X"), f, 1e6, 0).height());
    if (!(line > 0))
        line = 14.0;
    return int(std::ceil(height / line - 1e-9));
}

QSizeF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, const std::optional<TextAttributes>& attributes)
{
    if (!attributes || text.isEmpty())
        return QSizeF(0, 0);
    return attributes->sizeOfText(text);
}

QSizeF GeneralUtilityTextBounds::sizeWithMaxWidth(const QString& text, double width, const QFont& font)
{
    return QSizeF(width, wrappedSize(text.isNull() ? QString() : text, font, width, 0).height());
}

QSizeF GeneralUtilityTextBounds::calcuTextBounds(const Platform::AppKit::AttributedString& text)
{
    return text.boundingSize();
}

QSizeF GeneralUtilityTextBounds::getStringRect(
    const Platform::AppKit::AttributedString& text, double width, double height)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QSizeF size = text.boundingSize(width, height);
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::getTextAttributedString(
    const QString& text, const QFont& font, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return Platform::AppKit::AttributedString(text.isNull() ? QString() : text, format);
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::setTextAttributed(
    const QString& text, const QFont& font, const QColor& color, double lineSpacing, Qt::Alignment alignment)
{
    Platform::AppKit::AttributedString styled = getTextAttributedString(text, font, color);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    styled.setParagraphStyle(paragraph);
    return styled;
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::measureForStringDrawing(const QString& text,
    const QFont& font, double lineSpacing, double maxWidth, QSizeF* size, const QColor& color, Qt::Alignment alignment,
    Platform::AppKit::LineBreakMode lineBreakMode)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    format.setBackground(Qt::transparent);
    Platform::AppKit::AttributedString styled(text.isNull() ? QString() : text, format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = lineBreakMode;
    styled.setParagraphStyle(paragraph);
    const QSizeF used = styled.usedSize(maxWidth, lineSpacing);
    if (size)
        *size = QSizeF(std::ceil(used.width()), std::ceil(used.height()));
    return styled;
}
