#include "Corvath/category/NSAttributedStringExtendTool.h"

namespace ExtendTool {

QSizeF calcuTextBounds(const Platform::AppKit::AttributedString& self, double width)
{
    const QSizeF size = self.boundingSize(width);
    return QSizeF(size.width(), size.height() + 2.0);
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

} // namespace ExtendTool
