/*
 * Keeps text with a list of attribute ranges that may overlap, and measures and draws it through
 * QTextLayout. New ranges go to the end of the list, and where ranges overlap a later one wins
 * property by property. merged() turns them into separate runs, and layout() breaks the text into
 * lines for lineFragments(), boundingSize() and draw(), so measuring and drawing share the same
 * wrapping rules. Range positions are indexes into m_text.
 */
#include "Platform/AppKit/AttributedString.h"

#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>

namespace Platform::AppKit {

AttributedString::AttributedString(const QString& text, const QTextCharFormat& attributes)
    : m_text(text)
{
    if (!attributes.properties().isEmpty())
        addAttributes(attributes);
}

void AttributedString::addAttributes(const QTextCharFormat& attributes, qsizetype start, qsizetype length)
{
    // A negative length reaches to the end: in a text of 10, start 4 with length -1 covers 6
    // characters. A range clamped to nothing is dropped.
    if (length < 0)
        length = m_text.size() - start;
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    if (length > 0)
        m_ranges.append({ start, length, attributes });
}

// An index outside every range gives an empty format.
QTextCharFormat AttributedString::attributesAtIndex(qsizetype index) const
{
    QTextCharFormat f;
    for (const Range& r : m_ranges)
        if (index >= r.start && index < r.start + r.length)
            f.merge(r.format);
    return f;
}

void AttributedString::append(const AttributedString& other)
{
    // Taken before the text grows, so a range at 0 in the other string lands right behind the old
    // text. The paragraph style stays this string's own.
    const qsizetype offset = m_text.size();
    m_text += other.m_text;
    for (Range r : other.m_ranges) {
        r.start += offset;
        m_ranges.append(r);
    }
}

AttributedString AttributedString::attributedSubstring(qsizetype start, qsizetype length) const
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    AttributedString sub;
    sub.m_text = m_text.mid(start, length);
    sub.m_paragraph = m_paragraph;
    for (Range r : m_ranges) {
        // The overlap of both spans, moved to the new origin: a range over 2 to 6 in a substring
        // from 4 to 9 becomes start 0, length 2. Keeping the list order keeps which range wins.
        const qsizetype from = std::max(r.start, start), to = std::min(r.start + r.length, start + length);
        if (to <= from)
            continue;
        sub.m_ranges.append({ from - start, to - from, r.format });
    }
    return sub;
}

QList<AttributedString::LineFragment> AttributedString::lineFragments(double width, double padding) const
{
    QList<LineFragment> lines;
    if (m_text.isEmpty())
        return lines;
    QTextLayout l;
    // At least 1, because 0 means no wrapping to layout(): width 8 with padding 5 would otherwise
    // come out as -2 and stop the text from wrapping.
    const double inner = width > 0 ? std::max(1.0, width - 2 * padding) : 0;
    layout(l, inner, 0);
    for (int i = 0; i < l.lineCount(); ++i) {
        const QTextLine line = l.lineAt(i);
        lines.append({ line.textStart(), line.textLength(), line.height(), line.naturalTextWidth() });
    }
    return lines;
}

QSizeF AttributedString::usedSize(double width, double padding) const
{
    const auto lines = lineFragments(width, padding);
    if (lines.isEmpty())
        return QSizeF(0, 0);
    double w = 0, h = 0;
    for (const auto& line : lines) {
        w = std::max(w, line.width);
        h += line.height;
    }
    // Spacing lies between lines, not after the last: three lines of 15 with spacing 2 make 49.
    h += m_paragraph.lineSpacing * double(lines.size() - 1);
    return QSizeF(w + 2 * padding, h);
}

void AttributedString::addAttributesToLinks(const QTextCharFormat& attributes)
{
    qsizetype start = -1;
    // Goes one step past the end so that a link reaching the last character is closed too.
    // Neighbouring links with different targets count as one run.
    for (qsizetype i = 0; i <= m_text.size(); ++i) {
        const bool link = i < m_text.size() && !attributesAtIndex(i).anchorHref().isEmpty();
        if (link && start < 0)
            start = i;
        if (!link && start >= 0) {
            addAttributes(attributes, start, i - start);
            start = -1;
        }
    }
}

bool AttributedString::operator==(const AttributedString& o) const
{
    if (m_text != o.m_text || !(m_paragraph == o.m_paragraph))
        return false;
    // Compares the resulting attributes, not the range lists, so strings built by different calls
    // can still be equal.
    for (qsizetype i = 0; i < m_text.size(); ++i)
        if (attributesAtIndex(i) != o.attributesAtIndex(i))
            return false;
    return true;
}

static QFont baseFont() { return drawingFont(QFont(), 12); }

QList<QTextLayout::FormatRange> AttributedString::merged() const
{
    // Between two neighbouring cuts the format cannot change. Ranges 0 to 6 and 4 to 8 in a text
    // of 10 cut at 0, 4, 6, 8 and 10, which makes four runs. An empty text has one cut and no
    // runs.
    std::set<qsizetype> cuts { 0, m_text.size() };
    for (const Range& r : m_ranges) {
        cuts.insert(r.start);
        cuts.insert(r.start + r.length);
    }
    QList<QTextLayout::FormatRange> out;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        QTextCharFormat f = attributesAtIndex(*it);
        if (f.hasProperty(QTextFormat::FontFamilies) || f.hasProperty(QTextFormat::FontPointSize)
            || f.hasProperty(QTextFormat::FontWeight) || f.hasProperty(QTextFormat::FontItalic)) {
            QFont font = f.font();
            // A run that sets only a weight, say, would otherwise take the default font's size
            // instead of the 12 used by baseFont().
            if (!f.hasProperty(QTextFormat::FontPointSize))
                font.setPointSizeF(12);
            f.setFont(drawingFont(font), QTextCharFormat::FontPropertiesAll);
        }
        out.append({ int(*it), int(*std::next(it) - *it), f });
    }
    return out;
}

double AttributedString::layout(QTextLayout& l, double width, double maxHeight, qsizetype* lastLine) const
{
    QString text = m_text;
    // QTextLayout breaks a line at the separator, not at a newline. One character replaces one, so
    // the ranges still fit.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    l.setText(text);
    l.setFont(baseFont());
    l.setFormats(merged());
    QTextOption option(m_paragraph.alignment);
    const bool wraps = m_paragraph.lineBreakMode == LineBreakMode::WordWrapping
        || m_paragraph.lineBreakMode == LineBreakMode::CharWrapping;
    option.setWrapMode(width <= 0 || !wraps                            ? QTextOption::NoWrap
            : m_paragraph.lineBreakMode == LineBreakMode::CharWrapping ? QTextOption::WrapAnywhere
                                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(option);
    l.beginLayout();
    double y = 0;
    qsizetype shown = 0;
    while (true) {
        QTextLine line = l.createLine();
        if (!line.isValid())
            break;
        // With no width given, a line gets far more room than text needs.
        line.setLineWidth(width > 0 ? width : 1e7);
        // The first line stays even when it is too tall. With lines of 15, spacing 2 and a limit
        // of 30, the second would end at 32, past 30.5, so one line is shown and the height is 15.
        // The half unit absorbs rounding.
        if (maxHeight > 0 && shown > 0 && y + line.height() > maxHeight + 0.5) {
            line.setNumColumns(0);
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height() + m_paragraph.lineSpacing;
        ++shown;
    }
    l.endLayout();
    // The index of the last line that fits, or -1 when there is none; draw() starts its shortening
    // there.
    if (lastLine)
        *lastLine = shown - 1;
    return shown > 0 ? y - m_paragraph.lineSpacing : 0;
}

QSizeF AttributedString::boundingSize(double width, double maxHeight) const
{
    if (m_text.isEmpty())
        return {};
    QTextLayout l;
    const double h = layout(l, width, maxHeight);
    double w = 0;
    for (int i = 0; i < l.lineCount(); ++i)
        if (l.lineAt(i).position().y() < h + 0.5)
            w = std::max(w, l.lineAt(i).naturalTextWidth());
    // Rounded up so that a box of this size is not a fraction too small for the text.
    return QSizeF(std::ceil(w), std::ceil(h));
}

void AttributedString::draw(QPainter& painter, const QRectF& rect) const
{
    // A width of 0 has to stop here, since layout() would take it as unlimited.
    if (m_text.isEmpty() || rect.width() <= 0)
        return;
    QTextLayout l;
    qsizetype last = -1;
    layout(l, rect.width(), rect.height(), &last);
    if (last < 0)
        return;
    const QTextLine lastLine = l.lineAt(int(last));
    const qsizetype cut = lastLine.textStart();
    // Text is cut off when characters remain after the last shown line, or when that line itself
    // is too wide, as happens without wrapping.
    const bool cutOff = lastLine.textStart() + lastLine.textLength() < m_text.size()
        || lastLine.naturalTextWidth() > rect.width() + 0.5;
    const LineBreakMode mode = m_paragraph.lineBreakMode;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const bool wraps = mode == LineBreakMode::WordWrapping || mode == LineBreakMode::CharWrapping;
    if (!cutOff || mode == LineBreakMode::Clipping || (wraps && !m_paragraph.truncatesLastVisibleLine)) {
        l.draw(&painter, rect.topLeft());
        painter.restore();
        return;
    }
    // The last shown line takes the rest of the text, elided to the width.
    const Qt::TextElideMode elide = mode == LineBreakMode::TruncatingHead ? Qt::ElideLeft
        : mode == LineBreakMode::TruncatingMiddle                         ? Qt::ElideMiddle
                                                                          : Qt::ElideRight;
    // The rest is measured in the font at its first character, even if the format changes further
    // on.
    QTextCharFormat at = attributesAtIndex(cut);
    QFont font = at.hasProperty(QTextFormat::FontPointSize) || at.hasProperty(QTextFormat::FontFamilies)
        ? drawingFont(at.font())
        : baseFont();
    QString rest = m_text.mid(cut);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    AttributedString shortened = *this;
    shortened.m_text = m_text.left(cut) + QFontMetricsF(font).elidedText(rest, elide, rect.width());
    shortened.m_paragraph.lineBreakMode = LineBreakMode::Clipping;
    // Earlier lines have to wrap again in the second layout; a single elided line must not, so it
    // keeps the clipping mode.
    if (last > 0)
        shortened.m_paragraph.lineBreakMode = LineBreakMode::WordWrapping;
    QTextLayout l2;
    shortened.layout(l2, rect.width(), rect.height());
    l2.draw(&painter, rect.topLeft());
    painter.restore();
}

} // namespace Platform::AppKit
