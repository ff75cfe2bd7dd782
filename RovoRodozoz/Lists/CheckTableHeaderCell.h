#pragma once
#include "RovoRodozoz/Lists/HeaderTitleCell.h"

#include <QPointer>

class CheckBoxButton;

namespace RovoRodozoz {

// The title cell of a CustomTableView's check-box column: a bordered strip whose check
// box (select all) sits centred in the column, in the header view from its left edge.
// The cell owns the check box until the header view takes it as a subview.
class CheckTableHeaderCell : public HeaderTitleCell {
public:
    // With a 14 x 14 check box that allows the mixed state, off.
    explicit CheckTableHeaderCell(const Platform::AppKit::TableHeaderCell& cell);
    // The same without a check box.
    static std::unique_ptr<CheckTableHeaderCell> initWithSelectCell(const Platform::AppKit::TableHeaderCell& cell);
    ~CheckTableHeaderCell() override;
    CheckTableHeaderCell(const CheckTableHeaderCell&) = delete;
    CheckTableHeaderCell& operator=(const CheckTableHeaderCell&) = delete;

    // A copy has no check box of its own.
    std::unique_ptr<Platform::AppKit::TableHeaderCell> copy() const override;

    CheckBoxButton* checkboxButton() const { return m_checkbox.data(); }

    void drawBackgroundInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawInRect(QPainter& painter, const QRectF& rect, bool highlighted) override;
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    // Puts the check box in its place over the column in the header view, adding it there
    // the first time.
    void placeCheckbox(const QRectF& frame, QWidget* headerView);

private:
    struct NoCheckbox { };
    CheckTableHeaderCell(const Platform::AppKit::TableHeaderCell& cell, NoCheckbox);

    QPointer<CheckBoxButton> m_checkbox;
};

} // namespace RovoRodozoz
