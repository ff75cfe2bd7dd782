#pragma once
#include "Platform/AppKit/TableHeaderCell.h"

#include <QGradientStops>

namespace RovoRodozoz {

// What the header cells of a CustomTableView share: the sort state, the strip's gradient,
// its border lines and how the title sits. priority 0 marks the primary sort column, whose
// pressed title shows a white sort triangle. Each cell draws its own strip in drawInRect.
class HeaderTitleCell : public Platform::AppKit::TableHeaderCell {
public:
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }
    qint64 priority() const { return m_priority; }
    void setPriority(qint64 priority) { m_priority = priority; }
    // Shared with copies.
    QGradientStops backgroundGradient() const { return m_gradient; }
    void setBackgroundGradient(const QGradientStops& gradient) { m_gradient = gradient; }
    bool hasTitleBorderline() const { return m_hasTitleBorderline; }
    void setHasTitleBorderline(bool has) { m_hasTitleBorderline = has; }
    bool hasLeftTitleBorderLine() const { return m_hasLeftTitleBorderLine; }
    void setHasLeftTitleBorderLine(bool has) { m_hasLeftTitleBorderLine = has; }

    // Sets the paragraph alignment over the whole title, when there is one.
    void setTextAlignment(Qt::Alignment alignment);
    void setSort(bool ascending, qint64 priority);

    virtual void drawInRect(QPainter& painter, const QRectF& rect, bool highlighted) = 0;
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    void highlight(QPainter& painter, bool flag, const QRectF& frame, QWidget* view) override;
    void drawSortIndicatorWithFrame(
        QPainter& painter, const QRectF& frame, QWidget* view, bool ascending, qint64 priority) override;

    static QGradientStops plainGradient();

protected:
    // The sort state and whether the strip draws its own title lines, which also decides
    // the left line.
    HeaderTitleCell(const QString& title, bool ascending, qint64 priority, bool hasTitleBorderlines);

    // Lines from x = 46 across the header view, for cells without their own title lines.
    void drawOuterLines(QPainter& painter, QWidget* view) const;
    // The top line, and the bottom line with the left edge before it when asked.
    void drawTitleLines(QPainter& painter, const QRectF& rect) const;
    // The rectangle less the insets the title's alignment and the sort priority ask for.
    QRectF insetTitle(const QRectF& rect) const;

private:
    bool m_ascending;
    qint64 m_priority;
    QGradientStops m_gradient = plainGradient();
    bool m_hasTitleBorderline;
    bool m_hasLeftTitleBorderLine;
};

} // namespace RovoRodozoz
