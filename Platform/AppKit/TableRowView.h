#pragma once
#include "Platform/AppKit/View.h"

namespace Platform::AppKit {

// The view of one shown row of a table: holds the row's cell views. Presses that no
// cell view takes go on to the table.
class TableRowView : public View {
    Q_OBJECT
public:
    explicit TableRowView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    qint64 row() const { return m_row; }
    void setRow(qint64 row) { m_row = row; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qint64 m_row = -1;
    bool m_selected = false;
};

} // namespace Platform::AppKit
