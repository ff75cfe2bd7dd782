#include "RovoRodozoz/PageKit/TipPanel.h"

#include "RovoRodozoz/PageKit/Helper.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

TipPanel::TipPanel(const QString& name, QWidget* parent)
    : View(QRectF(0, 0, 250, 150), parent)
{
    setObjectName(name);
    m_icon = new QLabel(this);
    m_icon->setPixmap(QPixmap::fromImage(ExtendTool::getSVGImage(QStringLiteral("arrow"), QSizeF(16, 16))));
    m_icon->setGeometry(24, 18, 16, 16);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tipTitle"));
    m_title->setGeometry(46, 12, 190, 28);
    m_title->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false));
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0xCD, 0x98));
    m_title->setPalette(p);
    m_describe = new QTextEdit(this);
    m_describe->setObjectName(QStringLiteral("tipDescrible"));
    m_describe->setGeometry(20, 40, 226, 100);
    // No inner margin: four wrapped lines with a large figure fit the panel.
    m_describe->document()->setDocumentMargin(0);
    m_describe->setReadOnly(true);
    m_describe->setFrameStyle(0);
    m_describe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_describe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_describe->viewport()->setAutoFillBackground(false);
    m_describe->setStyleSheet(QStringLiteral("background: transparent"));
}

namespace {

QFont tipFont(double size) { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false); }

// The mark's size in content: 30, or less (never below fontSize) when the mark and
// the words after it to the end fit one line of width only at the smaller size.
double fittedMarkSize(const QString& content, const QString& mark, double fontSize, double width)
{
    constexpr double largest = 30;
    const qsizetype at = mark.isEmpty() ? -1 : content.indexOf(mark);
    if (at < 0)
        return largest;
    const double rest = QFontMetricsF(tipFont(fontSize)).horizontalAdvance(content.mid(at + mark.size()));
    // Words that fill the line alone gain nothing from a smaller figure.
    if (rest >= width)
        return largest;
    for (double size = largest; size >= fontSize; size -= 1)
        if (QFontMetricsF(tipFont(size)).horizontalAdvance(mark) + rest < width)
            return size;
    return largest;
}

} // namespace

void TipPanel::showTip(const QString& title, const QString& describe, const QString& mark)
{
    // A title too wide for its line at 12 points is drawn a little smaller, as the figure is.
    double titleSize = 12;
    while (
        titleSize > 9 && QFontMetricsF(tipFont(titleSize)).horizontalAdvance(title) > m_title->contentsRect().width())
        titleSize -= 0.5;
    m_title->setFont(tipFont(titleSize));
    m_title->setText(title);
    m_icon->setHidden(title.isEmpty() && describe.isEmpty());
    // The figure and its unit stay on one line.
    const QString whole = QString(mark).replace(u' ', QChar(QChar::Nbsp));
    QString content = mark.isEmpty() ? describe : QString(describe).replace(mark, whole);
    constexpr double size = 14;
    auto show = [&] {
        setTextView(m_describe,
            styledTipText(content, QColor(0x00, 0xCD, 0x98), whole, Qt::white, QString(), QColor(), size,
                fittedMarkSize(content, whole, size, m_describe->width())));
    };
    show();
    // A wrapped tip does not end with one word alone: its last two words go down together.
    const QTextBlock last = m_describe->document()->lastBlock();
    const QTextLayout* layout = last.layout();
    if (layout && layout->lineCount() > 1) {
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const QString words = last.text().mid(line.textStart(), line.textLength()).trimmed();
        const qsizetype space = content.lastIndexOf(u' ');
        if (!words.contains(u' ') && space > 0) {
            content[space] = QChar(QChar::Nbsp);
            show();
        }
    }
}

AttributedText styledTipText(const QString& content, const QColor& color, const QString& mark, const QColor& markColor,
    const QString& clickable, const QColor& clickableColor, double fontSize, double markSize)
{
    const QFont font = tipFont(fontSize);
    AttributedText text = Helper::setSingleTextAttributedString(content, font, color);
    auto emphasise = [&text](const QString& part, const QTextCharFormat& format) {
        if (part.isEmpty())
            return;
        const qsizetype at = text.text.indexOf(part);
        if (at < 0)
            return;
        QTextLayout::FormatRange range;
        range.start = int(at);
        range.length = int(part.size());
        range.format = format;
        text.formats.append(range);
    };
    QTextCharFormat link;
    link.setForeground(clickableColor);
    link.setFont(font);
    link.setAnchor(true);
    link.setAnchorHref(clickable);
    emphasise(clickable, link);
    QTextCharFormat marked;
    marked.setForeground(markColor);
    marked.setFont(tipFont(markSize));
    emphasise(mark, marked);
    return text;
}

void setTextView(QTextEdit* view, const AttributedText& text)
{
    view->clear();
    QTextCursor cursor(view->document());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    cursor.insertText(text.text);
    for (const QTextLayout::FormatRange& range : text.formats) {
        QTextCursor c(view->document());
        c.setPosition(range.start);
        c.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(range.format);
    }
    // The box grows to its text, as far as its panel allows: a wrapped last word is not cut off.
    if (QWidget* panel = view->parentWidget()) {
        view->document()->setTextWidth(view->viewport()->width());
        const int needed = int(std::ceil(view->document()->size().height())) + 2;
        const int room = std::max(0, panel->height() - view->y());
        view->resize(view->width(), std::clamp(needed, std::min(100, room), room));
    }
}

} // namespace RovoRodozoz
