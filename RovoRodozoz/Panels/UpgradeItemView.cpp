/*
 * Builds a list row from an image view and two text fields, styles them and places them. The
 * constructor creates the three children first, since both awakeFromNib and performLayout use them
 * without a null check.
 */
#include "RovoRodozoz/Panels/UpgradeItemView.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

const QString UpgradeItemView::ReuseIdentifier = QStringLiteral("UpgradeItemViewCell");

namespace {
TextField* label(QWidget* parent)
{
    auto* field = new TextField(QRectF(), parent);
    field->setCell(std::make_unique<CenterTextFieldCell>());
    field->setEditable(false);
    field->setSelectable(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    return field;
}

void dress(TextField* field, const QColor& colour, double size)
{
    // The cast finds the cell that label() installed; a field with another kind of cell, or none,
    // is left unstyled.
    auto* cell = dynamic_cast<CenterTextFieldCell*>(field->cell());
    if (!cell)
        return;
    cell->titleColor = colour;
    cell->fontSize = size;
    cell->setAlignment(Qt::AlignLeft);
    field->update();
}
} // namespace

UpgradeItemView::UpgradeItemView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    m_imgIcon = new ImageView(QRectF(), this);
    m_lbTitle = label(this);
    m_lbDescribe = label(this);
    setImageView(m_imgIcon);
    setTextField(m_lbTitle);
    awakeFromNib();
    performLayout();
}

void UpgradeItemView::awakeFromNib()
{
    const CommonColors& c = CommonColors::shared();
    dress(m_lbTitle, c.titleColor(), 18);
    dress(m_lbDescribe, c.subTitleColor(), 14);
}

void UpgradeItemView::performLayout()
{
    // In the default 480 by 70 frame the icon's top is (70 - 32) / 2 = 19 and the texts are 480 -
    // 68 - 16 = 396 wide.
    const QRectF b = bounds();
    m_imgIcon->setFrame(QRectF(20, (b.height() - 32) / 2, 32, 32));
    const double x = 68;
    // A row narrower than 84 would give a negative width, so the width stops at 0.
    const double w = std::max(0.0, b.width() - x - 16);
    m_lbTitle->setFrame(QRectF(x, 10, w, 26));
    m_lbDescribe->setFrame(QRectF(x, 36, w, 24));
}

QString UpgradeItemView::accessibilityText() const { return m_lbTitle->stringValue(); }

} // namespace RovoRodozoz
