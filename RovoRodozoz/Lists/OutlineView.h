#pragma once
#include "Platform/AppKit/OutlineView.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/Palette/DrawnProperty.h"

namespace RovoRodozoz {

// The list control of every page: an outline with the application's look (no focus
// ring, clear background and selection, no disclosure triangles, optional inset
// dividing lines) and a single-click delegate asked on every press before the
// standard handling, which always runs after it.
class OutlineView : public Platform::AppKit::OutlineView {
    Q_OBJECT
public:
    using Item = Platform::AppKit::OutlineItem;
    // The column whose rows' check boxes the control hit-tests.
    static const QString CheckboxColumn;
    // The identifier of the standard disclosure buttons, which never stay in a row.
    static const QString DisclosureButtonKey;

    explicit OutlineView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor selectionHighlightColor() const override;
    void setSelectionHighlightColor(const QColor& color) { setAndUpdate(*this, m_selectionHighlightColor, color); }
    bool hasDividingLine() const { return m_hasDividingLine; }
    void setHasDividingLine(bool has);
    QColor dividingLineColor() const { return m_dividingLineColor; }
    void setDividingLineColor(const QColor& color) { setAndUpdate(*this, m_dividingLineColor, color); }
    // Not owned: it must outlive the control or be cleared first.
    OutlineViewSingleClick* singleDelegate() const { return m_singleDelegate; }
    void setSingleDelegate(OutlineViewSingleClick* delegate) { m_singleDelegate = delegate; }

    // The cell view an item has now in the named column; never makes one.
    QWidget* cellViewOfItem(const Item& item, const QString& columnName) const;
    QWidget* makeViewWithIdentifier(const QString& identifier, QObject* owner) override;
    QRectF frameOfCellAtColumn(qint64 column, qint64 row) const override;
    Platform::AppKit::Menu* menuForEvent(QMouseEvent* event) override;

protected:
    // A view-based table prepares no cells: every cell size is zero.
    virtual QSizeF preparedCellSize(qint64 column, qint64 row) const { return {}; }
    void mouseDown(QMouseEvent* event) override;
    void drawGridInClipRect(QPainter& painter, const QRectF& clipRect) override;
    void didTile() override;

private:
    bool asks(OutlineViewSingleClick::Operation operation) const
    {
        return m_singleDelegate && m_singleDelegate->answers(operation);
    }

    QColor m_selectionHighlightColor = Qt::transparent;
    bool m_hasDividingLine = false;
    QColor m_dividingLineColor;
    OutlineViewSingleClick* m_singleDelegate = nullptr;
};

} // namespace RovoRodozoz
