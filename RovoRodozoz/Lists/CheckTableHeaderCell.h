#pragma once
#include "Platform/AppKit/TableHeaderCell.h"

#include <QGradientStops>
#include <QPointer>

class CheckBoxButton;

namespace RovoRodozoz {

// The title cell of a CustomTableView's check-box column: a bordered strip whose check
// box (select all) sits centred in the column, in the header view from its left edge.
// The cell owns the check box until the header view takes it as a subview.
class CheckTableHeaderCell : public Platform::AppKit::TableHeaderCell {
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

    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }
    qint64 priority() const { return m_priority; }
    void setPriority(qint64 priority) { m_priority = priority; }
    bool hasLeftTitleBorderLine() const { return m_hasLeftTitleBorderLine; }
    void setHasLeftTitleBorderLine(bool has) { m_hasLeftTitleBorderLine = has; }
    CheckBoxButton* checkboxButton() const { return m_checkbox.data(); }
    QGradientStops backgroundGradient() const { return m_gradient; }
    void setBackgroundGradient(const QGradientStops& gradient) { m_gradient = gradient; }
    bool hasTitleBorderline() const { return m_hasTitleBorderline; }
    void setHasTitleBorderline(bool has) { m_hasTitleBorderline = has; }

    void setTextAlignment(Qt::Alignment alignment);
    void setSort(bool ascending, qint64 priority);

    void drawBackgroundInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    void highlight(QPainter& painter, bool flag, const QRectF& frame, QWidget* view) override;
    void drawSortIndicatorWithFrame(
        QPainter& painter, const QRectF& frame, QWidget* view, bool ascending, qint64 priority) override;
    // Puts the check box in its place over the column in the header view, adding it there
    // the first time.
    void placeCheckbox(const QRectF& frame, QWidget* headerView);

private:
    struct NoCheckbox { };
    CheckTableHeaderCell(const Platform::AppKit::TableHeaderCell& cell, NoCheckbox);

    bool m_ascending = false;
    qint64 m_priority = 0;
    bool m_hasLeftTitleBorderLine = false;
    QPointer<CheckBoxButton> m_checkbox;
    QGradientStops m_gradient;
    bool m_hasTitleBorderline = false;
};

} // namespace RovoRodozoz
