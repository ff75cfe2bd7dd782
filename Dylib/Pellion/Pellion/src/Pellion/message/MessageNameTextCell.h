#pragma once
#include "Platform/AppKit/TextFieldCell.h"

#include <QColor>
#include <QFont>

#include <memory>

// A table cell of two lines: its value is a title, a line break and a subtitle (a name and
// a message count). The title is drawn larger and darker, the rest smaller and lighter,
// both cut at the tail, as a block centred in the row. A deleted item is red and struck
// through, one that exists and is deleted dark grey and struck through; a selected row on
// the dark selection background is white (black when its table is not focused).
class MessageNameTextCell : public Platform::AppKit::TextFieldCell {
public:
    MessageNameTextCell();
    // A copy carries the fonts, colours and flags.
    std::unique_ptr<MessageNameTextCell> copy() const { return std::make_unique<MessageNameTextCell>(*this); }

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font) { m_titleFont = font; }
    QFont subTitleFont() const { return m_subTitleFont; }
    void setSubTitleFont(const QFont& font) { m_subTitleFont = font; }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color) { m_titleColor = color; }
    QColor subTitleColor() const { return m_subTitleColor; }
    void setSubTitleColor(const QColor& color) { m_subTitleColor = color; }
    bool isSupportHighlight() const { return m_isSupportHighlight; }
    void setIsSupportHighlight(bool on) { m_isSupportHighlight = on; }
    // Kept for the host; the highlighted drawing is white whatever these say.
    QColor hilightTitleColor() const { return m_hilightTitleColor; }
    void setHilightTitleColor(const QColor& color) { m_hilightTitleColor = color; }
    QColor hilightSubTitleColor() const { return m_hilightSubTitleColor; }
    void setHilightSubTitleColor(const QColor& color) { m_hilightSubTitleColor = color; }
    // True only while a drawing decides its colours.
    bool ishigh() const { return m_ishigh; }
    bool isDeleted() const { return m_isDeleted; }
    void setIsDeleted(bool on) { m_isDeleted = on; }
    // Kept for the host; drawing does not read it.
    bool isMessageCell() const { return m_isMessageCell; }
    void setIsMessageCell(bool on) { m_isMessageCell = on; }
    // Wins over isDeleted.
    bool hasExistAndDeleted() const { return m_hasExistAndDeleted; }
    void setHasExistAndDeleted(bool on) { m_hasExistAndDeleted = on; }

    static QColor defaultTitleColor() { return QColor(51, 51, 51); }
    static QColor defaultSubTitleColor() { return QColor(125, 125, 125); }

    // The text as drawn in the view (highlight included).
    Platform::AppKit::AttributedString styledText(QWidget* view);
    // A block two lines high, indented by 8 and centred in the bounds, when it fits.
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;

private:
    void commonInit();

    QFont m_titleFont;
    QFont m_subTitleFont;
    QColor m_titleColor;
    QColor m_subTitleColor;
    bool m_isSupportHighlight = true;
    QColor m_hilightTitleColor;
    QColor m_hilightSubTitleColor;
    bool m_ishigh = false;
    bool m_isDeleted = false;
    bool m_isMessageCell = false;
    bool m_hasExistAndDeleted = false;
};
