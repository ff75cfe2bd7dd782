/*
 * Builds a list row in code and places its controls by fixed margins, each centred on the row's
 * height or filling it. The constructor creates the controls, lays them out and then styles them
 * from the shared looks, colors and fonts. Each new size text runs the layout again, because the
 * name's width depends on whether a size is shown. A press on the check box is passed to
 * applyCheckClick together with the row's objectValue.
 */
#include "RovoRodozoz/Lists/ItemDetailCellView.h"

#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Buttons/CommonFonts.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/CheckClick.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>

#include <cmath>

using namespace Platform::AppKit;

namespace RovoRodozoz {

ItemDetailCellView::ItemDetailCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    // What the interface file holds: the name's cell is the application's text cell.
    m_checkboxBtn = new CheckBoxButton(QRectF(0, 0, 18, 18));
    m_checkboxBtn->setAction([this](Platform::AppKit::Control* c) { onCheckClick(c); });
    addSubview(m_checkboxBtn);
    auto* icon = new ImageView(QRectF(0, 0, 20, 20));
    addSubview(icon);
    setImageView(icon);
    auto* name = new TextField();
    name->setCell(std::make_unique<CenterTextFieldCell>());
    addSubview(name);
    setTextField(name);
    m_sizeField = new TextField();
    m_sizeField->setAlignment(Qt::AlignRight);
    addSubview(m_sizeField);
    m_expandBtn = new ExpandButton(QRectF(0, 0, 20, 20));
    addSubview(m_expandBtn);
    // All five controls must exist by now: performLayout uses them without null checks.
    performLayout();
    awakeFromNib();
}

void ItemDetailCellView::awakeFromNib()
{
    RuntimeStatus& status = RuntimeStatus::shared();
    m_expandBtn->setCollapsingIcon(status.looks().collapsingImage);
    m_expandBtn->setExpandingIcon(status.looks().expandingImage);
    if (auto* cell = dynamic_cast<CenterTextFieldCell*>(textField()->cell())) {
        cell->titleColor = CommonColors::shared().stepTitleTextColor();
        cell->fontSize = 14;
        cell->setAlignment(Qt::AlignLeft);
    }
    m_sizeField->setFont(CommonFonts::shared().font(12));
    m_sizeField->setTextColor(CommonColors::shared().explainTextColor());
    // The size's font was just set and its line height feeds the layout, so the frames are worked
    // out again.
    performLayout();
}

void ItemDetailCellView::performLayout()
{
    const double w = frame().width(), h = frame().height();
    m_checkboxBtn->setFrame(QRectF(4, (h - 18) / 2, 18, 18));
    imageView()->setFrame(QRectF(28, (h - 20) / 2, 20, 20));
    // The name gives way to the size only while a size is shown.
    const double sizeWidth = m_sizeField->stringValue().isEmpty() ? 0.0 : 100.0;
    // In a row 400 wide the name gets 314, or 214 beside a size. In a very narrow row the width
    // stops at zero instead of going negative.
    textField()->setFrame(QRectF(52, 0, std::max(0.0, w - 52 - 34 - sizeWidth), h));
    // The size's line in the middle of the row, as the name's is: its field draws from its top.
    const QFontMetricsF metrics(drawingFont(m_sizeField->font()));
    const double line = std::ceil(metrics.ascent() + metrics.descent());
    // At width 400 the size starts at 264 and ends at 364, short of the expand button at 372.
    m_sizeField->setFrame(QRectF(std::max(0.0, w - kSizeRightMargin - 100), (h - line) / 2, 100, line));
    m_expandBtn->setFrame(QRectF(w - 28, (h - 20) / 2, 20, 20));
}

void ItemDetailCellView::setSizeText(const QString& text)
{
    m_sizeField->setStringValue(text);
    performLayout();
}

void ItemDetailCellView::onCheckClick(QObject* sender) { applyCheckClick(sender, objectValue()); }

} // namespace RovoRodozoz
