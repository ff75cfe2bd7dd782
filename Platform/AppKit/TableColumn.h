#pragma once
#include <QString>

namespace Platform::AppKit {

// A column of a table: found by its identifier; the last one widens to fill the table.
class TableColumn {
public:
    explicit TableColumn(const QString& identifier, double width = 100.0)
        : m_identifier(identifier)
        , m_width(width)
    {
    }

    QString identifier() const { return m_identifier; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

private:
    QString m_identifier;
    double m_width;
    bool m_hidden = false;
};

} // namespace Platform::AppKit
