#pragma once
#include "Platform/AppKit/SearchFieldCell.h"

namespace RovoRodozoz {

class SearchField;

// The cell of the collapsing search field: its search button empties the field and
// collapses or expands it, and its rounded white ground fades in as the field widens.
class SearchFieldCell : public Platform::AppKit::SearchFieldCell {
public:
    SearchFieldCell() = default;

    void awakeFromNib();
    void resetSearchButtonCell() override;
    // The search button's action: a click on the cancel button, then a toggle of the width.
    void search();
    bool isCollapsed() const;

    // How far the field has widened from its stub to its expanded width, 0 to 1.
    float widenedFraction() const;
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    void drawBackgroundInRect(QPainter& painter, const QRectF& rect);

private:
    SearchField* collapsingField() const;
};

} // namespace RovoRodozoz
