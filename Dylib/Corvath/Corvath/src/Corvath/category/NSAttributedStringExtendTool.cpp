/*
 * Measures, links and splits styled text. Plain text is first turned into an AttributedString with
 * one format and one paragraph style, then measured by the same overload as styled text, so both
 * get the same extra height.
 */
#include "Corvath/category/NSAttributedStringExtendTool.h"

#include "Corvath/category/NSFontExtendTool.h"

namespace ExtendTool {

QSizeF calcuTextBounds(const Platform::AppKit::AttributedString& self, double width)
{
    const QSizeF size = self.boundingSize(width);
    return QSizeF(size.width(), size.height() + 2.0);
}

QSizeF calcuTextBounds(const QString& self, double width, const std::optional<TextAttributes>& attributes)
{
    TextAttributes a;
    if (attributes) {
        // The defaults below apply only when no attributes are given at all; they don't fill gaps
        // in given ones. An invalid colour then leaves that brush unset.
        a = *attributes;
    } else {
        a.font = h(false, 12);
        a.foregroundColor = QColor(Qt::black);
        a.backgroundColor = QColor(Qt::transparent);
        a.paragraphStyle.lineSpacing = 5.0;
    }
    QTextCharFormat format;
    format.setFont(a.font);
    if (a.foregroundColor.isValid())
        format.setForeground(a.foregroundColor);
    if (a.backgroundColor.isValid())
        format.setBackground(a.backgroundColor);
    Platform::AppKit::AttributedString text(self, format);
    Platform::AppKit::ParagraphStyle style;
    style.alignment = a.paragraphStyle.alignment;
    style.lineSpacing = a.paragraphStyle.lineSpacing;
    text.setParagraphStyle(style);
    return calcuTextBounds(text, width);
}

Platform::AppKit::AttributedString hyperlinkFromString(const QString& text, const QUrl& url)
{
    Platform::AppKit::AttributedString link(text);
    if (text.isEmpty())
        return link;
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url.toString(QUrl::FullyEncoded));
    format.setForeground(QColor(Qt::blue));
    format.setFontUnderline(true);
    link.addAttributes(format);
    return link;
}

Platform::AppKit::AttributedString separateByRect(
    const Platform::AppKit::AttributedString& self, const QRectF& rect, Platform::AppKit::AttributedString* remain)
{
    qsizetype n = 0;
    double height = 0;
    if (rect.width() > 0)
        for (const auto& line : self.lineFragments(rect.width())) {
            height += line.height;
            if (height > rect.height())
                break;
            n += line.length;
        }
    // The rest is written before the head is cut, so `remain` must not point to the source text.
    if (remain)
        *remain = self.attributedSubstring(n, self.length() - n);
    return self.attributedSubstring(0, n);
}

} // namespace ExtendTool
