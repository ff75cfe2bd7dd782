/*
 * Builds and places the parts of an extension group row and paints its band. The constructor
 * creates the subviews, lays them out and then applies icons, colours and fonts, in that order,
 * since the styling works on cells installed just before. The text margins are shared by
 * performLayout and widthShowingWhole, so the measured width and the real layout agree.
 */
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"

#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <cmath>

using namespace Platform::AppKit;

namespace RovoRodozoz {

ExtensionGroupCellView::ExtensionGroupCellView(const QRectF& frame, QWidget* parent)
    : HoverRowCellView(frame, parent)
{
    // What the interface file holds.
    m_checkboxBtn = new CheckBoxButton(QRectF(0, 0, 18, 18));
    addSubview(m_checkboxBtn);
    auto* icon = new ImageView(QRectF(0, 0, 32, 32));
    addSubview(icon);
    setImageView(icon);
    m_lbDescrible = new TextField();
    // awakeFromNib finds its colours and font size through this cell type. With another cell its
    // cast gives null and the text keeps its default look.
    m_lbDescrible->setCell(std::make_unique<CenterTextFieldCell>());
    addSubview(m_lbDescrible);
    auto* name = new TextField();
    name->setCell(std::make_unique<CenterTextFieldCell>());
    addSubview(name);
    setTextField(name);
    m_expandBtn = new ExpandButton(QRectF(0, 0, 20, 20));
    addSubview(m_expandBtn);
    // Makes Qt repaint the row when the pointer enters or leaves; mouse tracking adds move events
    // with no button held.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    performLayout();
    awakeFromNib();
}

void ExtensionGroupCellView::awakeFromNib()
{
    if (m_expandBtn) {
        RuntimeStatus& status = RuntimeStatus::shared();
        m_expandBtn->setCollapsingIcon(status.looks().collapsingImage);
        m_expandBtn->setExpandingIcon(status.looks().expandingImage);
    }
    CommonColors& palette = CommonColors::shared();
    if (auto* cell = dynamic_cast<CenterTextFieldCell*>(textField()->cell())) {
        cell->titleColor = palette.stepTitleTextColor();
        cell->hilightTitleColor = palette.backgroundColor();
        cell->fontSize = 16;
        cell->setAlignment(Qt::AlignLeft);
    }
    if (auto* cell = dynamic_cast<CenterTextFieldCell*>(m_lbDescrible->cell())) {
        cell->titleColor = palette.stepDescribleTextColor();
        cell->hilightTitleColor = palette.backgroundColor();
        cell->fontSize = 12;
        cell->setAlignment(Qt::AlignLeft);
    }
}

namespace {
// The name and the description run from after the icon to before the arrow.
constexpr double kTextLeft = 74;
// The icon ends at 34 + 32 = 66 and the arrow starts 28 from the right edge, so 74 and 36 leave a
// gap of 8 points on either side of the text.
constexpr double kTextRight = 36;
} // namespace

// Adds back the margins that performLayout takes off: a name 120.3 points wide needs 74 + 121 + 36
// = 231. Rounding up keeps the last fraction of a point from being cut. The measured name stays in
// the text field afterwards, so a row in use needs its own name set again.
double ExtensionGroupCellView::widthShowingWhole(const QString& name)
{
    textField()->setStringValue(name);
    return kTextLeft + std::ceil(textField()->fittingSize().width()) + kTextRight;
}

// Centres the check box, icon and arrow, and puts the name above the middle line and the
// description below it. In a 56-point row the name spans y 6 to 28 and the description 28 to 46.
// Rows narrower than 110 points get text of zero width, not negative.
void ExtensionGroupCellView::performLayout()
{
    const double w = frame().width(), h = frame().height();
    m_checkboxBtn->setFrame(QRectF(8, (h - 18) / 2, 18, 18));
    imageView()->setFrame(QRectF(34, (h - 32) / 2, 32, 32));
    textField()->setFrame(QRectF(kTextLeft, h / 2 - 22, std::max(0.0, w - kTextLeft - kTextRight), 22));
    m_lbDescrible->setFrame(QRectF(kTextLeft, h / 2, std::max(0.0, w - kTextLeft - kTextRight), 18));
    m_expandBtn->setFrame(QRectF(w - 28, (h - 20) / 2, 20, 20));
}

void ExtensionGroupCellView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    // Calls TableCellView by name, so an override in HoverRowCellView would not run here.
    TableCellView::drawRect(painter, dirtyRect);
    painter.save();
    // 2 points off the bottom edge (the system's y 2 in its upward numbers).
    const QRectF r(dirtyRect.x(), 0, dirtyRect.width(), frame().height() - 2);
    fillBand(painter, r);
    painter.restore();
}

} // namespace RovoRodozoz
