#pragma once
#include "Platform/AppKit/ButtonCell.h"
#include "Platform/AppKit/TableHeaderCell.h"

#include <QString>

#include <memory>

namespace Platform::AppKit {

// A column of a table: found by its identifier; the last one widens to fill the table.
// It owns its header cell (the title over it) and, for a column that shows cells rather
// than views, its data cell.
class TableColumn {
public:
    explicit TableColumn(const QString& identifier, double width = 100.0)
        : m_identifier(identifier)
        , m_width(width)
        , m_headerCell(std::make_unique<TableHeaderCell>())
    {
    }

    QString identifier() const { return m_identifier; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    QString title() const { return m_headerCell ? m_headerCell->stringValue() : QString(); }
    void setTitle(const QString& title)
    {
        if (m_headerCell)
            m_headerCell->setStringValue(title);
    }
    TableHeaderCell* headerCell() const { return m_headerCell.get(); }
    void setHeaderCell(std::unique_ptr<TableHeaderCell> cell) { m_headerCell = std::move(cell); }
    // Null for a column of views.
    ButtonCell* dataCell() const { return m_dataCell.get(); }
    void setDataCell(std::unique_ptr<ButtonCell> cell) { m_dataCell = std::move(cell); }

private:
    QString m_identifier;
    double m_width;
    bool m_hidden = false;
    std::unique_ptr<TableHeaderCell> m_headerCell;
    std::unique_ptr<ButtonCell> m_dataCell;
};

} // namespace Platform::AppKit
