#pragma once
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/TextFieldCell.h"

#include <memory>

namespace Platform::AppKit {

// A label: a control whose cell draws its text. Owners reach the cell to restyle it;
// presses go on to the view below, as a label takes none.
class TextField : public Control {
    Q_OBJECT
public:
    explicit TextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~TextField() override;

    bool isFlipped() const override { return true; }
    TextFieldCell* cell() const { return m_cell.get(); }
    // Takes the cell; the text of the old one moves over.
    void setCell(std::unique_ptr<TextFieldCell> cell);

    QString stringValue() const { return m_cell->stringValue(); }
    void setStringValue(const QString& text);
    AttributedString attributedStringValue() const { return m_cell->attributedStringValue(); }
    void setAttributedStringValue(const AttributedString& text);
    QFont font() const { return m_cell->font(); }
    void setFont(const QFont& font);
    QColor textColor() const { return m_cell->textColor(); }
    void setTextColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<TextFieldCell> m_cell;
};

} // namespace Platform::AppKit
