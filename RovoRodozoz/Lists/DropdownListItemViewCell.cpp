/*
 * Builds a list row from an icon, a read-only text and a line one unit high along the bottom. The
 * constructor makes the three children before it dresses the line and lays them out, since both
 * steps use them. Selection is not stored here: drawing asks the parent row view for it and
 * updates the icon and text colour in the same pass.
 */
#include "RovoRodozoz/Lists/DropdownListItemViewCell.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DropdownInfoEntity.h"
#include "RovoRodozoz/Lists/DropdownRowLook.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSImageExtendTool.h"
#include "Platform/AppKit/TableRowView.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

const QString DropdownListItemViewCell::ReuseIdentifier = QStringLiteral("DropdownListItemView");

DropdownListItemViewCell::DropdownListItemViewCell(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    m_itemIcon = new ImageView(QRectF(), this);
    m_itemValue = new TextField(QRectF(), this);
    // drawRect looks for this cell type to set the title colour; with another cell the colour step
    // is skipped.
    m_itemValue->setCell(std::make_unique<CenterTextFieldCell>());
    m_itemValue->setEditable(false);
    m_itemValue->setSelectable(false);
    m_itemValue->setBordered(false);
    m_itemValue->setDrawsBackground(false);
    m_splitLine = new BackgroundView(QRectF(), this);
    setImageView(m_itemIcon);
    setTextField(m_itemValue);
    awakeFromNib();
    performLayout();
}

void DropdownListItemViewCell::awakeFromNib() { DropdownRowLook::dressSplitLine(m_splitLine); }

void DropdownListItemViewCell::performLayout()
{
    const QRectF b = bounds();
    m_itemIcon->setFrame(QRectF(16, (b.height() - 20) / 2, 20, 20));
    // The text starts 8 after the icon, which ends at 36, and stops 8 before the right edge, hence
    // 52: a row 200 wide gives it 148, and one narrower than 52 gives 0.
    m_itemValue->setFrame(QRectF(44, 0, std::max(0.0, b.width() - 52), b.height()));
    m_splitLine->setFrame(QRectF(0, b.height() - 1, b.width(), 1));
}

bool DropdownListItemViewCell::isSelected() const
{
    // The cell must be a direct child of the row view; under another parent it counts as not
    // selected.
    auto* row = qobject_cast<TableRowView*>(parentWidget());
    return row && row->isSelected();
}

void DropdownListItemViewCell::prepareForReuse() { m_itemValue->setStringValue(QStringLiteral("")); }

void DropdownListItemViewCell::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    painter.save();
    const bool selected = isSelected();
    if (selected)
        DropdownRowLook::drawSelectionBar(painter, dirtyRect.height());
    const std::shared_ptr<BaseInfoEntity> e = entry();
    // Only category entries take the tinted icon; plain entries keep theirs as given.
    if (e && dynamic_cast<DropdownInfoEntity*>(e.get()))
        m_itemIcon->setImage(DropdownRowLook::tintedIcon(e->icon(), selected));
    if (auto* cell = dynamic_cast<CenterTextFieldCell*>(m_itemValue->cell())) {
        const QColor color = CommonColors::shared().popoverItemTextColor();
        // Asking for an update only when the colour differs keeps each paint from requesting the
        // next one.
        if (cell->titleColor != color) {
            cell->titleColor = color;
            m_itemValue->update();
        }
    }
    painter.restore();
}

QString DropdownListItemViewCell::accessibilityText() const { return m_itemValue->stringValue(); }

} // namespace RovoRodozoz
