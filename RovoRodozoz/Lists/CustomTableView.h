#pragma once
#include "Platform/AppKit/TableHeaderView.h"
#include "Platform/AppKit/TableView.h"
#include "RovoRodozoz/Lists/CustomTableViewDelegate.h"
#include "RovoRodozoz/Palette/DrawnProperty.h"

#include <QPointer>

namespace RovoRodozoz {

// The application's table: striped rows in its own colours, its own selection mark,
// inset dividing lines, a 30-point header whose cells it draws, an optional select-all
// check box over the check-box column, row check boxes that can be pressed without
// changing the selection, a drag picture with a count badge, and a delegate told of
// presses, right presses, the header check box and changes of the visible rows.
//
// A press on the check box of an unselected row sets clickRowCheckBox, and the next
// selection request is ignored; that is how the box is ticked without moving the
// selection. Tables are made with their columns (as an interface file declares them):
// the header cells are set up for the columns present at construction. Main thread only.
class CustomTableView : public Platform::AppKit::TableView {
    Q_OBJECT
public:
    // The identifier of the check-box column, laid out as the first column.
    static const QString CheckboxColumn;
    struct Column {
        QString identifier;
        double width = 100;
    };

    explicit CustomTableView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    CustomTableView(const QRectF& frame, const QList<Column>& columns, QWidget* parent = nullptr);
    ~CustomTableView() override;

    // Not owned; it must outlive the table or be cleared first.
    CustomTableViewDelegate* tableviewDelgate() const { return m_delegate; }
    void setTableviewDelgate(CustomTableViewDelegate* delegate) { m_delegate = delegate; }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color) { setAndUpdate(*this, m_selectionColor, color); }
    bool selectionColorIsRangeFull() const { return m_selectionColorIsRangeFull; }
    void setSelectionColorIsRangeFull(bool full) { setAndUpdate(*this, m_selectionColorIsRangeFull, full); }
    QColor evenRowBackgroundColor() const { return m_evenRowBackgroundColor; }
    void setEvenRowBackgroundColor(const QColor& color) { setAndUpdate(*this, m_evenRowBackgroundColor, color); }
    QColor oddRowBackgroundColor() const { return m_oddRowBackgroundColor; }
    void setOddRowBackgroundColor(const QColor& color) { setAndUpdate(*this, m_oddRowBackgroundColor, color); }
    bool refresh() const { return m_refresh; }
    void setRefresh(bool refresh) { m_refresh = refresh; }
    bool hasHeaderCheckbox() const { return m_hasHeaderCheckbox; }
    void setHasHeaderCheckbox(bool has);
    bool isCheckAll() const { return m_isCheckAll; }
    void setIsCheckAll(bool all) { m_isCheckAll = all; }
    bool isHighlight() const { return m_isHighlight; }
    void setIsHighlight(bool highlight) { setAndUpdate(*this, m_isHighlight, highlight); }
    bool isSupportHighlight() const { return m_isSupportHighlight; }
    void setIsSupportHighlight(bool support) { setAndUpdate(*this, m_isSupportHighlight, support); }
    bool hasDividingLine() const { return m_hasDividingLine; }
    void setHasDividingLine(bool has);
    bool clickRowCheckBox() const { return m_clickRowCheckBox; }
    void setClickRowCheckBox(bool click) { m_clickRowCheckBox = click; }
    bool canSelect() const { return m_canSelect; }
    void setCanSelect(bool can) { m_canSelect = can; }
    bool acceptScrollEvent() const { return m_acceptScrollEvent; }
    void setAcceptScrollEvent(bool accept) { m_acceptScrollEvent = accept; }
    bool acceptMouseMovedEvent() const { return m_acceptMouseMovedEvent; }
    void setAcceptMouseMovedEvent(bool accept) { m_acceptMouseMovedEvent = accept; }
    VisibleRows visibleRows() const { return m_visibleRows; }

    // The header band the table made; the owner places it over the table.
    Platform::AppKit::TableHeaderView* tableHeaderView() const { return m_header.data(); }
    // Turns on mouse-moved events for the table's window.
    void awakeFromNib();
    // The header check box's action.
    void doSelectAll();
    void changeHeaderCheckState(int state);
    void setHeaderTextAlignment(Qt::Alignment alignment);
    // Selects exactly these rows, whatever canSelect and clickRowCheckBox say.
    void selectRowIndexes(const QList<qint64>& rows);
    // The path of presses: ignored when a row's check box was hit or selection is off.
    void selectRowIndexes(const QList<qint64>& rows, bool byExtendingSelection) override;
    void showVisibleRect();
    QImage dragImageForRowsWithIndexes(const QList<qint64>& rows, const QList<Platform::AppKit::TableColumn*>& columns,
        QMouseEvent* event, QPointF* offset) override;

protected:
    QColor selectionHighlightColor() const override;
    void drawBackgroundInClipRect(QPainter& painter, const QRectF& clipRect) override;
    void drawRow(QPainter& painter, qint64 row, const QRectF& clipRect) override;
    void drawGridInClipRect(QPainter& painter, const QRectF& clipRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The selection mark follows the first-responder state.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void didTile() override;

private:
    bool asks(CustomTableViewDelegate::Operation operation) const
    {
        return m_delegate && m_delegate->answers(operation);
    }
    void commonInit();
    void setupHeaderCell();
    void setupCornerView();
    bool isFirstResponder() const;
    // Over the check-box column in the header, from the header's left edge.
    void placeHeaderCheckbox();

    CustomTableViewDelegate* m_delegate = nullptr;
    QColor m_selectionColor;
    bool m_selectionColorIsRangeFull = false;
    QColor m_evenRowBackgroundColor;
    QColor m_oddRowBackgroundColor;
    bool m_refresh = false;
    bool m_hasHeaderCheckbox = false;
    bool m_isCheckAll = false;
    bool m_isHighlight = false;
    bool m_isSupportHighlight = true;
    bool m_hasDividingLine = false;
    bool m_clickRowCheckBox = false;
    bool m_canSelect = true;
    bool m_acceptScrollEvent = true;
    bool m_acceptMouseMovedEvent = false;
    VisibleRows m_visibleRows;
    QPointer<Platform::AppKit::TableHeaderView> m_header;
    QPointer<QWidget> m_corner;
};

} // namespace RovoRodozoz
