#pragma once
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

class QPainter;

namespace Platform::AppKit {

// How lines end when a text does not fit: the system's numbers.
enum class LineBreakMode {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5
};

// The paragraph attributes, for the whole text.
struct ParagraphStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineSpacing = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    // A wrapping text cut off at the bottom ends its last line in an ellipsis; without
    // this it is clipped there.
    bool truncatesLastVisibleLine = true;
    bool operator==(const ParagraphStyle&) const = default;
};

// A text with character attributes on ranges (font, colour, strike-through, underline,
// link as anchor) applied in order, later ones over earlier ones, and one paragraph
// style. Fonts carry the system's point sizes.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(const QString& text, const QTextCharFormat& attributes = QTextCharFormat());

    QString string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Adds the attributes over the range (the whole text by default); out-of-range parts are cut off.
    void addAttributes(const QTextCharFormat& attributes, qsizetype start = 0, qsizetype length = -1);
    // The attributes at one character, all ranges merged.
    QTextCharFormat attributesAtIndex(qsizetype index) const;
    ParagraphStyle paragraphStyle() const { return m_paragraph; }
    void setParagraphStyle(const ParagraphStyle& style) { m_paragraph = style; }
    void append(const AttributedString& other);
    // The characters of the range with their attributes; out-of-range parts are cut off.
    AttributedString attributedSubstring(qsizetype start, qsizetype length) const;
    // Adds the attributes over every run that is a link (has an anchor).
    void addAttributesToLinks(const QTextCharFormat& attributes);
    bool operator==(const AttributedString& o) const;

    // The size the text takes laid out within the width (0: one line per paragraph),
    // with the last visible line truncated when it would pass maxHeight (0: no limit).
    QSizeF boundingSize(double width = 0, double maxHeight = 0) const;
    // One laid-out line: the characters it holds and its height.
    struct LineFragment {
        qsizetype start;
        qsizetype length;
        double height;
        double width;
    };
    // The lines of the text wrapped within the width less the padding on either side
    // (0 width: one line per paragraph).
    QList<LineFragment> lineFragments(double width, double padding = 0) const;
    // The rectangle the lines take in that width: the widest line with its padding, and
    // the lines' heights with the line spacing between them.
    QSizeF usedSize(double width, double padding = 0) const;
    // Draws the text inside the rectangle from its top, aligned by the paragraph style;
    // lines past the bottom are dropped and the last shown one truncated by the break mode.
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    struct Range {
        qsizetype start;
        qsizetype length;
        QTextCharFormat format;
    };
    QList<QTextLayout::FormatRange> merged() const;
    double layout(QTextLayout& layout, double width, double maxHeight, qsizetype* lastLine = nullptr) const;

    QString m_text;
    QList<Range> m_ranges;
    ParagraphStyle m_paragraph;
};

} // namespace Platform::AppKit
