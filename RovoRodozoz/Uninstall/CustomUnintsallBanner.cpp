/*
 * Paints a square picture with a disc over it, both placed from the view's current size at each
 * repaint.
 */
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"

#include "Corvath/category/NSColorExtendTool.h"

#include <QPainter>

namespace RovoRodozoz {

CustomUnintsallBanner::CustomUnintsallBanner(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void CustomUnintsallBanner::setBgImage(const QImage& image)
{
    // QImage compares contents, so an equal copy causes no repaint.
    if (image == m_bgImage)
        return;
    m_bgImage = image;
    update();
}

void CustomUnintsallBanner::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    if (m_bgImage.isNull())
        return;
    // Keeps the pen, brush and antialiasing set below from leaking to the caller's painter.
    painter.save();
    // 328 points square, 8 above the bottom edge, centred; a light disc on it.
    const QRectF s((width() - 328) * 0.5, height() - 8 - 328, 328, 328);
    painter.drawImage(s, m_bgImage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ExtendTool::colorWithRGBA(QStringLiteral("#D2F0FBFF")));
    // 36 off each side leaves a disc 328 - 72 = 256 across.
    painter.drawEllipse(s.adjusted(36, 36, -36, -36));
    painter.restore();
}

} // namespace RovoRodozoz
