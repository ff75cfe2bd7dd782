#pragma once
#include "RovoRodozoz/Lists/HeaderTitleCell.h"

namespace RovoRodozoz {

// The title cell of an ordinary column of a CustomTableView: a gradient strip with thin
// border lines, the title in "Myriad Pro" 12 centred vertically, and an optional sort
// chevron.
class CustomTableHeaderCell : public HeaderTitleCell {
public:
    // A text header cell with the old cell's title in the table's header style.
    explicit CustomTableHeaderCell(const Platform::AppKit::TableHeaderCell& cell);

    std::unique_ptr<Platform::AppKit::TableHeaderCell> copy() const override;

    bool isShowTriangle() const { return m_isShowTriangle; }
    void setIsShowTriangle(bool show) { m_isShowTriangle = show; }
    bool hasDiviation() const { return m_hasDiviation; }
    void setHasDiviation(bool has) { m_hasDiviation = has; }
    double diviationY() const { return m_diviationY; }
    void setDiviationY(double y) { m_diviationY = y; }

    void drawBackgroundInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawInRect(QPainter& painter, const QRectF& rect, bool highlighted) override;
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;

private:
    bool m_isShowTriangle = false;
    bool m_hasDiviation = false;
    double m_diviationY = 0;
};

} // namespace RovoRodozoz
