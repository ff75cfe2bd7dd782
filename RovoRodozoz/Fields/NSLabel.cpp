/*
 * Measures and paints one piece of text, held either as a plain string or as HTML. Setters that
 * can change the size clear a cached rectangle, which drawingRect() fills again through measure()
 * when next asked. Painting reads the same rectangle to place a single line's baseline or an HTML
 * document's top, so drawing and intrinsic size rest on one measure. A line count of 0 means
 * wrapping; other counts take the single-line path. The label can also be written to a keyed map
 * and rebuilt from it through the ordinary setters.
 */
#include "RovoRodozoz/Fields/NSLabel.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Drawing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace RovoRodozoz {

using Platform::AppKit::drawingFont;

namespace {
// The same string object: the same characters in memory, not merely equal ones.
bool sameObject(const QString& a, const QString& b)
{
    // Copies of a QString share their data until one is modified, so a shared copy passes and a
    // separately built equal string does not. The null check keeps null and empty apart.
    return a.isNull() == b.isNull() && a.size() == b.size() && a.constData() == b.constData();
}
} // namespace

NSLabel::NSLabel(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setFont(defaultFont());
    setTextColor(defaultTextColor());
    setBackgroundColor(defaultBackgroundColor());
    setNumberOfLines(1);
    setTextAlignment(Left);
    setLineBreakMode(TruncateTail);
}

QFont NSLabel::defaultFont() const { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false); }

QVariantMap NSLabel::encodeWithCoder() const
{
    QVariantMap coder;
    coder.insert(QStringLiteral("frame"), frame());
    // The setters let only one kind of text be non-null, so one key is enough. An empty, non-null
    // plain text is still written as text.
    if (!m_text.isNull())
        coder.insert(QStringLiteral("text"), m_text);
    else if (!m_attributedText.isNull())
        coder.insert(QStringLiteral("attributedText"), m_attributedText);
    coder.insert(QStringLiteral("font"), m_font.toString());
    // HexArgb keeps the alpha; without it the transparent default background would come back
    // opaque.
    coder.insert(QStringLiteral("textColor"), m_textColor.name(QColor::HexArgb));
    coder.insert(QStringLiteral("backgroundColor"), m_backgroundColor.name(QColor::HexArgb));
    coder.insert(QStringLiteral("numberOfLines"), m_numberOfLines);
    coder.insert(QStringLiteral("textAlignment"), m_textAlignment);
    coder.insert(QStringLiteral("lineBreakMode"), m_lineBreakMode);
    coder.insert(QStringLiteral("preferredMaxLayoutWidth"), m_preferredMaxLayoutWidth);
    return coder;
}

NSLabel* NSLabel::initWithCoder(const QVariantMap& coder, QWidget* parent)
{
    // The parent owns the new label; without a parent it belongs to the caller.
    auto* label = new NSLabel(coder.value(QStringLiteral("frame")).toRectF(), parent);
    const QString text = coder.value(QStringLiteral("text")).toString();
    if (!text.isNull())
        label->setText(text);
    else
        label->setAttributedText(coder.value(QStringLiteral("attributedText")).toString());
    QFont font;
    // A missing or unreadable font ends as QFont(), which setFont() turns into the default font.
    // Missing colours come out invalid and fall back in their setters in the same way.
    if (!font.fromString(coder.value(QStringLiteral("font")).toString()))
        font = QFont();
    label->setFont(font.family().isEmpty() ? QFont() : font);
    label->setTextColor(QColor::fromString(coder.value(QStringLiteral("textColor")).toString()));
    label->setBackgroundColor(QColor::fromString(coder.value(QStringLiteral("backgroundColor")).toString()));
    // A missing key needs its own default because an absent QVariant reads as 0, which would mean
    // wrapping for the line count and WordWrap for the break mode.
    auto number = [&coder](const char* key, qint64 absent) {
        const QString k = QString::fromLatin1(key);
        return coder.contains(k) ? coder.value(k).toLongLong() : absent;
    };
    label->setNumberOfLines(number("numberOfLines", 1));
    label->setTextAlignment(number("textAlignment", Left));
    label->setLineBreakMode(quint64(number("lineBreakMode", TruncateTail)));
    label->setPreferredMaxLayoutWidth(coder.value(QStringLiteral("preferredMaxLayoutWidth")).toDouble());
    return label;
}

void NSLabel::setText(const QString& text)
{
    if (sameObject(text, m_text))
        return;
    m_text = text;
    // Setting one kind of text drops the other, so drawing and measuring never have to choose
    // between two.
    m_attributedText = QString();
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void NSLabel::setAttributedText(const QString& html)
{
    if (sameObject(html, m_attributedText))
        return;
    m_attributedText = html;
    m_text = QString();
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void NSLabel::setFont(const QFont& font)
{
    // A font equal to a default-constructed QFont counts as null here and is replaced.
    const QFont f = font == QFont() ? defaultFont() : font;
    if (f == m_font)
        return;
    m_font = f;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void NSLabel::setTextColor(const QColor& color)
{
    const QColor c = color.isValid() ? color : defaultTextColor();
    if (c == m_textColor)
        return;
    m_textColor = c;
    // A colour does not move the measure, so the cached rectangle stays valid.
    setNeedsDisplay(true);
}

void NSLabel::setBackgroundColor(const QColor& color)
{
    const QColor c = color.isValid() ? color : defaultBackgroundColor();
    if (c == m_backgroundColor)
        return;
    m_backgroundColor = c;
    setNeedsDisplay(true);
}

void NSLabel::setTextAlignment(qint64 alignment)
{
    m_textAlignment = alignment;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void NSLabel::setLineBreakMode(quint64 mode)
{
    m_lineBreakMode = mode;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

// An empty rectangle is the mark for "not measured".
void NSLabel::invalidateIntrinsicContentSize() { m_drawingRect = QRectF(); }

QRectF NSLabel::drawingRect() const
{
    // Without text the measure is skipped and the cached rectangle returned as it is, since an
    // empty size would otherwise be measured again on each call.
    if ((m_drawingRect.width() <= 0 || m_drawingRect.height() <= 0)
        && (!m_text.isEmpty() || !m_attributedText.isEmpty())) {
        const QRectF r = measure();
        // Negating y turns the descent below the baseline into a positive offset from the bottom.
        // A measure of (0, -3.2, 41.3, 14.6) becomes (0, 4, 42, 15).
        m_drawingRect = QRectF(std::ceil(-r.x()), std::ceil(-r.y()), std::ceil(r.width()), std::ceil(r.height()));
    }
    return m_drawingRect;
}

Qt::Alignment NSLabel::qtAlignment() const
{
    switch (m_textAlignment) {
    case Right:
        return Qt::AlignRight;
    case Center:
        return Qt::AlignHCenter;
    case Justified:
        return Qt::AlignJustify;
    // Natural and unknown numbers are laid out from the left.
    default:
        return Qt::AlignLeft;
    }
}

void NSLabel::prepareDocument(QTextDocument& document, double width) const
{
    document.setDocumentMargin(0);
    document.setDefaultFont(drawingFont(m_font));
    document.setHtml(m_attributedText);
    // Only a line count of 0 with a positive width wraps; otherwise the document becomes as wide
    // as its text asks for.
    if (m_numberOfLines == 0 && width > 0)
        document.setTextWidth(width);
    else
        document.setTextWidth(document.idealWidth());
}

// The bounding rectangle in y-up numbers: a single line stands on its baseline (its
// origin is the descent below it); a wrapping block starts at the origin.
QRectF NSLabel::measure() const
{
    const double limit = m_preferredMaxLayoutWidth;
    if (!m_text.isEmpty()) {
        const QFontMetricsF metrics(drawingFont(m_font));
        if (m_numberOfLines == 0) {
            // With no preferred width, 1e6 stands for unlimited, so in practice only breaks in the
            // text itself start new lines.
            const double width = limit > 0 ? limit : 1e6;
            const QRectF r
                = metrics.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::TextWordWrap | qtAlignment()), m_text);
            return QRectF(0, 0, r.width(), r.height());
        }
        const double height = metrics.ascent() + metrics.descent() + metrics.leading();
        return QRectF(0, -metrics.descent(), metrics.horizontalAdvance(m_text), height);
    }
    QTextDocument document;
    prepareDocument(document, limit);
    const QSizeF size = document.size();
    if (m_numberOfLines == 0)
        return QRectF(QPointF(0, 0), size);
    double descent = 0;
    // The descent is taken from the first line of the first block; without a laid-out line it
    // stays 0.
    if (QTextLayout* layout = document.firstBlock().layout(); layout && layout->lineCount() > 0)
        descent = layout->lineAt(0).descent();
    return QRectF(QPointF(0, -descent), size);
}

void NSLabel::drawRect(QPainter& painter, const QRectF&)
{
    // The fill covers the bounds, whatever the frame's origin.
    painter.fillRect(bounds(), m_backgroundColor);
    const QRectF drawn = drawingRect();
    const QRectF box = bounds();
    if (!m_text.isEmpty()) {
        const QFont font = drawingFont(m_font);
        painter.setFont(font);
        painter.setPen(m_textColor);
        if (m_numberOfLines == 0) {
            // Drawing wraps at the width of the bounds, measuring at the preferred width; the two
            // break lines alike only when those widths agree.
            painter.drawText(box, int(Qt::TextWordWrap | Qt::AlignTop | qtAlignment()), m_text);
            return;
        }
        const QFontMetricsF metrics(font);
        Qt::TextElideMode elide = Qt::ElideNone;
        if (m_lineBreakMode == TruncateHead)
            elide = Qt::ElideLeft;
        else if (m_lineBreakMode == TruncateTail)
            elide = Qt::ElideRight;
        else if (m_lineBreakMode == TruncateMiddle)
            elide = Qt::ElideMiddle;
        // Modes other than the three truncating ones keep the full text and leave the clip below
        // to cut it at the bounds.
        const QString shown = elide == Qt::ElideNone ? m_text : metrics.elidedText(m_text, elide, box.width());
        const double width = metrics.horizontalAdvance(shown);
        double x = 0;
        // A text 40 wide in a box of 100 starts at 60 when right-aligned and at 30 when centred;
        // other alignments start at 0.
        if (m_textAlignment == Right)
            x = box.width() - width;
        else if (m_textAlignment == Center)
            x = (box.width() - width) / 2;
        // The baseline stands the measured descent above the bottom.
        painter.save();
        painter.setClipRect(box);
        // In a box 20 high with a rounded descent of 4, the baseline lies 16 from the top.
        painter.drawText(QPointF(x, box.height() - drawn.y()), shown);
        painter.restore();
        return;
    }
    if (!m_attributedText.isEmpty()) {
        QTextDocument document;
        prepareDocument(document, box.width());
        painter.save();
        // Stands the document on the bottom edge: 15 high in a box of 20, it moves down by 5.
        painter.translate(0, box.height() - drawn.height());
        document.drawContents(&painter, QRectF(QPointF(0, 0), box.size()));
        painter.restore();
    }
}

} // namespace RovoRodozoz
