#pragma once
#include "Platform/AppKit/TableHeaderCell.h"

#include <QGradientStops>

namespace RovoRodozoz {

// The title cell of an ordinary column of a CustomTableView: a gradient strip with thin
// border lines, the title in "Myriad Pro" 12 centred vertically, and an optional sort
// chevron. priority 0 marks the primary sort column, whose pressed title shows a white
// sort triangle.
class CustomTableHeaderCell : public Platform::AppKit::TableHeaderCell {
public:
    // A text header cell with the old cell's title in the table's header style.
    explicit CustomTableHeaderCell(const Platform::AppKit::TableHeaderCell& cell);

    std::unique_ptr<Platform::AppKit::TableHeaderCell> copy() const override;

    qint64 priority() const { return m_priority; }
    void setPriority(qint64 priority) { m_priority = priority; }
    // Shared with copies.
    QGradientStops backgroundGradient() const { return m_gradient; }
    void setBackgroundGradient(const QGradientStops& gradient) { m_gradient = gradient; }
    bool hasTitleBorderline() const { return m_hasTitleBorderline; }
    void setHasTitleBorderline(bool has) { m_hasTitleBorderline = has; }
    bool hasLeftTitleBorderLine() const { return m_hasLeftTitleBorderLine; }
    void setHasLeftTitleBorderLine(bool has) { m_hasLeftTitleBorderLine = has; }
    bool isShowTriangle() const { return m_isShowTriangle; }
    void setIsShowTriangle(bool show) { m_isShowTriangle = show; }
    bool hasDiviation() const { return m_hasDiviation; }
    void setHasDiviation(bool has) { m_hasDiviation = has; }
    double diviationY() const { return m_diviationY; }
    void setDiviationY(double y) { m_diviationY = y; }
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }

    // Sets the paragraph alignment over the whole title, when there is one.
    void setTextAlignment(Qt::Alignment alignment);
    void setSort(bool ascending, qint64 priority);

    void drawBackgroundInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawInRect(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    void highlight(QPainter& painter, bool flag, const QRectF& frame, QWidget* view) override;
    void drawSortIndicatorWithFrame(
        QPainter& painter, const QRectF& frame, QWidget* view, bool ascending, qint64 priority) override;

    // Shared by both header cells of the table.
    static void styleTitle(Platform::AppKit::TableHeaderCell& cell, const QString& title);
    static QGradientStops plainGradient();
    // Lines from x = 46 across the header view, for cells without their own title lines.
    static void drawOuterLines(QPainter& painter, QWidget* view, bool hasLeftLine);
    // The title's paragraph alignment over its whole text, when there is a title.
    static void alignTitle(Platform::AppKit::TableHeaderCell& cell, Qt::Alignment alignment);
    // The top line, and the bottom line with the left edge before it when asked.
    static void drawTitleLines(QPainter& painter, const QRectF& rect, bool hasLeftLine);
    static void drawSortTriangle(QPainter& painter, const QRectF& frame, bool ascending, qint64 priority);
    static QRectF centredTitleRect(
        const Platform::AppKit::TableHeaderCell& cell, const QRectF& titleRect, const QRectF& bounds);
    static QRectF insetTitle(const Platform::AppKit::TableHeaderCell& cell, qint64 priority, const QRectF& rect);

private:
    qint64 m_priority = 1;
    QGradientStops m_gradient;
    bool m_hasTitleBorderline = true;
    bool m_hasLeftTitleBorderLine = true;
    bool m_isShowTriangle = false;
    bool m_hasDiviation = false;
    double m_diviationY = 0;
    bool m_ascending = true;
};

} // namespace RovoRodozoz
