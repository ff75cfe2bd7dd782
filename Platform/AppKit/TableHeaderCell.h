#pragma once
#include "Platform/AppKit/AttributedString.h"

#include <QRectF>

#include <memory>

class QPainter;
class QWidget;

namespace Platform::AppKit {

// What draws a column's title in the band over a table: the standard look is a light
// strip with a line below and the title inset from the left. Subclasses draw their own;
// the header view asks drawWithFrame normally and highlight while the title is pressed.
// Main thread only.
class TableHeaderCell {
public:
    TableHeaderCell() = default;
    explicit TableHeaderCell(const QString& title);
    TableHeaderCell(const TableHeaderCell&) = default;
    TableHeaderCell& operator=(const TableHeaderCell&) = default;
    virtual ~TableHeaderCell() = default;

    QString stringValue() const { return m_title.string(); }
    void setStringValue(const QString& title);
    const AttributedString& attributedStringValue() const { return m_title; }
    void setAttributedStringValue(const AttributedString& title) { m_title = title; }

    virtual std::unique_ptr<TableHeaderCell> copy() const { return std::make_unique<TableHeaderCell>(*this); }
    virtual void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view);
    virtual QRectF titleRectForBounds(const QRectF& bounds) const;
    // Drawing while the title is pressed.
    virtual void highlight(QPainter& painter, bool flag, const QRectF& frame, QWidget* view);
    virtual void drawSortIndicatorWithFrame(
        QPainter& painter, const QRectF& frame, QWidget* view, bool ascending, qint64 priority)
    {
    }

private:
    AttributedString m_title;
};

} // namespace Platform::AppKit
