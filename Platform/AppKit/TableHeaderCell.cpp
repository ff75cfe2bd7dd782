#include "Platform/AppKit/TableHeaderCell.h"

#include <QPainter>

namespace Platform::AppKit {

TableHeaderCell::TableHeaderCell(const QString& title) { setStringValue(title); }

void TableHeaderCell::setStringValue(const QString& title)
{
    QTextCharFormat format;
    format.setFont(QFont(QString(), 11));
    format.setForeground(QColor(0x42, 0x42, 0x42));
    m_title = AttributedString(title, format);
}

QRectF TableHeaderCell::titleRectForBounds(const QRectF& bounds) const { return bounds.adjusted(4, 2, -4, -2); }

void TableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget*)
{
    painter.fillRect(frame, QColor(0xF7, 0xF7, 0xF7));
    painter.fillRect(QRectF(frame.x(), frame.bottom() - 1, frame.width(), 1), QColor(0xDD, 0xDD, 0xDD));
    m_title.draw(painter, titleRectForBounds(frame));
}

void TableHeaderCell::highlight(QPainter& painter, bool flag, const QRectF& frame, QWidget* view)
{
    drawWithFrame(painter, frame, view);
    if (flag)
        painter.fillRect(frame, QColor(0, 0, 0, 24));
}

} // namespace Platform::AppKit
