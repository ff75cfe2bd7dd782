/*
 * Sets up a password field on a SecureTextFieldCell, puts the cell's button, spinner and open
 * editor back in place at each layout, and strokes a blue ring while the editor has focus.
 */
#include "RovoRodozoz/Fields/SecureLoginTextField.h"

#include "RovoRodozoz/Fields/SecureTextFieldCell.h"

#include <QLineEdit>

namespace RovoRodozoz {

SecureLoginTextField::SecureLoginTextField(const QRectF& frame, QWidget* parent)
    : SecureTextField(frame, parent)
{
    auto cell = std::make_unique<SecureTextFieldCell>();
    // Before placeInView, which returns without doing anything until the button exists.
    cell->awakeFromNib();
    setCell(std::move(cell));
    loginCell()->placeInView(this, bounds());
}

SecureTextFieldCell* SecureLoginTextField::loginCell() const { return dynamic_cast<SecureTextFieldCell*>(cell()); }

void SecureLoginTextField::performLayout()
{
    if (SecureTextFieldCell* c = loginCell())
        c->placeInView(this, bounds());
    if (QLineEdit* editor = currentEditor())
        editor->setGeometry(cell()->editWithFrame(bounds()).toAlignedRect());
}

void SecureLoginTextField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    SecureTextField::drawRect(painter, dirtyRect);
    const SecureTextFieldCell* c = loginCell();
    if (!c || !currentEditor() || !currentEditor()->hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2D, 0xA8, 0xF0, 0xB0), 2));
    painter.setBrush(Qt::NoBrush);
    // Drawn 1 inside the bounds, since half of the 2-wide pen falls outside the path and would be
    // clipped at the edge.
    painter.drawPath(c->focusRingMaskWithFrame(bounds().adjusted(1, 1, -1, -1)));
    painter.restore();
}

} // namespace RovoRodozoz
