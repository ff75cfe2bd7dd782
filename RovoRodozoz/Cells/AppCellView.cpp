/*
 * Builds a row from two labels, styled through styleTextCell, and places them by plain arithmetic
 * on the row's size. The constructor hands the title to the base class as its text field and lays
 * out once both labels exist; drawing only fills a band behind them.
 */
#include "RovoRodozoz/Cells/AppCellView.h"

#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>

namespace RovoRodozoz {

using Platform::AppKit::TextField;

AppCellView::AppCellView(const QRectF& frame, QWidget* parent)
    : HoverRowCellView(frame, parent)
{
    setMouseTracking(true);
    auto* title = new TextField();
    m_lbDescrible = new TextField();
    addSubview(title);
    addSubview(m_lbDescrible);
    setTextField(title);
    const CommonColors& p = CommonColors::shared();
    styleTextCell(title, p.stepTitleTextColor(), p.backgroundColor(), 14, Qt::AlignLeft);
    styleTextCell(m_lbDescrible, p.stepDescribleTextColor(), p.backgroundColor(), 14, Qt::AlignRight, 3);
    performLayout();
}

// In a row 300 wide the title runs from 48 to 200 and the right label from 200 to 292, which
// leaves 8 free. The constructor sets no image view, so each part is checked before it is placed.
void AppCellView::performLayout()
{
    const double w = frame().width(), h = frame().height();
    if (imageView())
        imageView()->setFrame(QRectF(8, (h - 32) / 2, 32, 32));
    if (textField())
        textField()->setFrame(QRectF(48, (h - 20) / 2, w - 48 - 100, 20));
    if (m_lbDescrible)
        m_lbDescrible->setFrame(QRectF(w - 100, (h - 20) / 2, 92, 20));
}

void AppCellView::drawRect(QPainter& painter, const QRectF&)
{
    // The band of 2 points at the row's lower edge stays unpainted.
    const QRectF band(0, 0, bounds().width(), bounds().height() - 2);
    fillBand(painter, band);
}

} // namespace RovoRodozoz
