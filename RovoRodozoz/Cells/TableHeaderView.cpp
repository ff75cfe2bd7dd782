/*
 * Paints a list header: the band, then the title if there is one, and last it queues the pop-up
 * button to become a child. headerText gives measuring and drawing the same font and alignment, so
 * the measured size fits the drawn text.
 */
#include "RovoRodozoz/Cells/TableHeaderView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Drawing.h"
#include "RovoRodozoz/Buttons/PopUpButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

namespace RovoRodozoz {

TableHeaderView::TableHeaderView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void TableHeaderView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

static TextAttributes headerText(double fontSize)
{
    TextAttributes a;
    a.font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), fontSize, false);
    a.paragraphStyle.alignment = Qt::AlignHCenter;
    return a;
}

QRectF TableHeaderView::calcuTextBounds(const QString& text, double fontSize)
{
    return QRectF(QPointF(0, 0), headerText(fontSize).sizeOfText(text));
}

void TableHeaderView::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF R = bounds();
    painter.fillRect(R, QColor::fromRgbF(240 / 255.0, 240 / 255.0, 240 / 255.0, 1.0));
    if (!ExtendTool::isNilOrEmpty(m_title)) {
        const QSizeF S = calcuTextBounds(m_title, 12).size();
        // The box of the untrimmed title, centred vertically: in a header 30 high, text 14 high
        // starts at y 8.
        const QRectF F(30, (R.height() - S.height()) * 0.5, S.width(), S.height());
        TextAttributes a = headerText(12);
        a.foregroundColor = CommonColors::shared().titleColor();
        const QString trimmed = m_title.trimmed();
        const QSizeF T = a.sizeOfText(trimmed);
        const double ascent = QFontMetricsF(Platform::AppKit::drawingFont(a.font)).ascent();
        // Drawing starts from the baseline, so the font's ascent is added to the top of the
        // trimmed text, which is itself centred within F.
        a.drawAtBaseline(painter, trimmed, QPointF(F.x(), F.y() + (F.height() - T.height()) * 0.5 + ascent), 0);
    }
    // A button that already has a parent is left where it is, so later paints do not add it again.
    if (m_popUpBtn && !m_popUpBtn->parentWidget()) {
        // Added after this drawing: a widget cannot gain children while it paints.
        QPointer<PopUpButton> button = m_popUpBtn;
        QTimer::singleShot(0, this, [this, button] {
            // Checked again when the call runs: by then the button may have been destroyed, or a
            // call queued by an earlier paint may have added it.
            if (button && !button->parentWidget())
                addSubview(button);
        });
    }
}

} // namespace RovoRodozoz
