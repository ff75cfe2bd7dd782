/*
 * Stands in for a page that is not available yet, painting the page's title above a localized
 * message, both centred across the view.
 */
#include "RovoRodozoz/PageHost/PlaceholderPage.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/Localization.h"

namespace RovoRodozoz {

PlaceholderPage::PlaceholderPage(qint64 identify, const QString& title, QWidget* parent)
    : View(QRectF(), parent)
    , m_identify(identify)
    , m_title(title)
{
    // The number makes the name distinct for each page: identify 3 gives "page3".
    setObjectName(QStringLiteral("page%1").arg(identify));
}

void PlaceholderPage::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bounds();
    painter.setPen(QColor(0x59, 0x61, 0x7B));
    painter.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 28, 5, false));
    // In a view 600 high the title takes y 240 to 280 and the message y 300 to 360.
    painter.drawText(QRectF(0, b.height() / 2 - 60, b.width(), 40), Qt::AlignCenter, m_title);
    painter.setPen(QColor(0x85, 0x89, 0x97));
    painter.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 15, false));
    // Every "%@" in the localized text is replaced by the title; a translation without one is
    // shown as it is.
    const QString text
        = Platform::localized(QStringLiteral("Page_Coming_Later")).replace(QStringLiteral("%@"), m_title);
    painter.drawText(
        QRectF(40, b.height() / 2, b.width() - 80, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace RovoRodozoz
