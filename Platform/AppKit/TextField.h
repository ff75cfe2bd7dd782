#pragma once
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/TextFieldCell.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace Platform::AppKit {

// A text field whose cell draws its text. Made as a label (not editable, selectable,
// bordered or bezeled, no background); presses go on to the view below unless the field
// is editable or selectable, when a click opens an editor over it. Editing ends with
// Return or leaving the editor: an editable field takes the text and sends its action.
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
    // The size the field takes to show its whole text as its cell draws it.
    QSizeF fittingSize() const { return m_cell->cellSize(); }
    void setFont(const QFont& font);
    QColor textColor() const { return m_cell->textColor(); }
    void setTextColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);

    bool isEditable() const { return m_cell->isEditable(); }
    void setEditable(bool editable);
    bool isSelectable() const { return m_cell->isSelectable(); }
    void setSelectable(bool selectable);
    bool isBordered() const { return m_cell->isBordered(); }
    void setBordered(bool bordered);
    bool isBezeled() const { return m_cell->isBezeled(); }
    void setBezeled(bool bezeled);
    bool drawsBackground() const { return m_cell->drawsBackground(); }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_cell->backgroundColor(); }
    void setBackgroundColor(const QColor& color);

    // The open editor, or null.
    QLineEdit* currentEditor() const { return m_editor; }
    // Opens the editor as a click would; false when the field neither edits nor selects.
    bool beginEditing();
    // Closes the editor as leaving it would: an editable field takes its text.
    void endEditing();

protected:
    // Told when an editor opens over the field, before it shows.
    virtual void editorDidOpen(QLineEdit* editor) { Q_UNUSED(editor) }
    // Told of each change the user makes to the text in the editor.
    virtual void textDidChange() { }
    // Asked of each editing command ("insertNewline:" for Return...) before the editor
    // handles it; true keeps the editor from handling it.
    virtual bool doCommandBySelector(const QByteArray& command)
    {
        Q_UNUSED(command)
        return false;
    }
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<TextFieldCell> m_cell;
    QPointer<QLineEdit> m_editor;
};

} // namespace Platform::AppKit
