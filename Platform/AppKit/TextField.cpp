/*
 * Shows text through a cell and lays a line editor over it while the user edits or selects. The
 * cell holds the text and look, and the setters write through to it. A left press runs
 * beginEditing, and the editor's editingFinished signal runs endEditing, which stores the text and
 * sends the action if the field is editable. While m_editor is set, drawing leaves the text to the
 * editor.
 */
#include "Platform/AppKit/TextField.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/FieldEditor.h"

#include <QMouseEvent>

namespace Platform::AppKit {

TextField::TextField(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
    , m_cell(std::make_unique<TextFieldCell>())
{
}

TextField::~TextField()
{
    // An editor still open would end editing into a field half torn down when it loses focus.
    if (QLineEdit* editor = m_editor.data()) {
        // The QWidget destructor would delete this child only after m_cell is gone, so it goes
        // here, with its signals to the field cut first.
        disconnect(editor, nullptr, this, nullptr);
        delete editor;
    }
}

void TextField::setCell(std::unique_ptr<TextFieldCell> cell)
{
    // A null cell leaves the old one in place, so the other methods use m_cell without a check.
    if (!cell)
        return;
    cell->setStringValue(m_cell->stringValue());
    m_cell = std::move(cell);
    update();
}

void TextField::setStringValue(const QString& text)
{
    m_cell->setStringValue(text);
    update();
}

void TextField::setAttributedStringValue(const AttributedString& text)
{
    m_cell->setAttributedStringValue(text);
    update();
}

void TextField::setFont(const QFont& font)
{
    m_cell->setFont(font);
    update();
}

void TextField::setTextColor(const QColor& color)
{
    m_cell->setTextColor(color);
    update();
}

void TextField::setAlignment(Qt::Alignment alignment)
{
    m_cell->setAlignment(alignment);
    update();
}

void TextField::setEditable(bool editable)
{
    m_cell->setEditable(editable);
    if (!editable && m_editor)
        m_editor->setReadOnly(true);
}

void TextField::setSelectable(bool selectable)
{
    m_cell->setSelectable(selectable);
    // An editable field still counts as selectable and keeps its editor. Otherwise the editor goes
    // without storing text or sending the action.
    if (!isSelectable() && m_editor) {
        m_editor->deleteLater();
        m_editor = nullptr;
        update();
    }
}

void TextField::setBordered(bool bordered)
{
    m_cell->setBordered(bordered);
    update();
}

void TextField::setBezeled(bool bezeled)
{
    m_cell->setBezeled(bezeled);
    update();
}

void TextField::setDrawsBackground(bool draws)
{
    m_cell->setDrawsBackground(draws);
    update();
}

void TextField::setBackgroundColor(const QColor& color)
{
    m_cell->setBackgroundColor(color);
    update();
}

bool TextField::beginEditing()
{
    if (m_editor)
        return true;
    if (!isSelectable() || !isEnabled())
        return false;
    auto* editor = new FieldEditor(this);
    editor->setFrame(false);
    editor->setFont(drawingFont(m_cell->font()));
    editor->setAlignment(m_cell->alignment());
    editor->setText(stringValue());
    editor->setReadOnly(!isEditable());
    // toAlignedRect rounds outward to whole pixels: a place from x 2 to 98.5 becomes 2 to 99, 97
    // wide.
    const QRectF place = isEditable() ? m_cell->editWithFrame(bounds()) : m_cell->selectWithFrame(bounds());
    editor->setGeometry(place.toAlignedRect());
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor->selectAll();
    connect(editor, &QLineEdit::editingFinished, this, &TextField::endEditing);
    connect(editor, &QLineEdit::textEdited, this, [this] { textDidChange(); });
    editor->doCommand = [this](const QByteArray& command) { return doCommandBySelector(command); };
    m_cell->setUpFieldEditorAttributes(editor);
    // Set before editorDidOpen, so that currentEditor() already answers inside that hook.
    m_editor = editor;
    editorDidOpen(editor);
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    update();
    return true;
}

void TextField::endEditing()
{
    QLineEdit* editor = m_editor.data();
    if (!editor)
        return;
    // Cleared first: hiding the editor can take its focus and emit editingFinished again, and that
    // second call then returns above.
    m_editor = nullptr;
    const QString text = editor->text();
    const bool changes = isEditable() && !editor->isReadOnly();
    editor->hide();
    // Deleted later because this method may be running inside a signal of the editor itself.
    editor->deleteLater();
    if (changes) {
        // Stored before the action goes out, so its receiver reads the new text. The action is
        // sent even when the text is unchanged.
        setStringValue(text);
        sendAction();
    }
    update();
}

void TextField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    // Passed on at each draw because the cell picks its text colour by it.
    m_cell->setEnabled(isEnabled());
    if (!m_editor) {
        m_cell->drawWithFrame(painter, bounds(), this);
        return;
    }
    // The editor shows the text: the cell draws only its frame and background.
    Q_UNUSED(dirtyRect)
    TextFieldCell frameOnly;
    frameOnly.setBordered(m_cell->isBordered());
    frameOnly.setBezeled(m_cell->isBezeled());
    frameOnly.setDrawsBackground(m_cell->drawsBackground());
    frameOnly.setBackgroundColor(m_cell->backgroundColor());
    frameOnly.drawWithFrame(painter, bounds(), this);
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    // beginEditing is also true when an editor is already open. An ignored press goes on to the
    // parent widget.
    if (event->button() == Qt::LeftButton && beginEditing()) {
        event->accept();
        return;
    }
    event->ignore();
}

void TextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_editor)
        event->accept();
    else
        event->ignore();
}

} // namespace Platform::AppKit
