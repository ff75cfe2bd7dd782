/*
 * Joins a text field to a search cell and two child buttons. The cell computes the rectangles and
 * makes the standard buttons; the field owns the buttons, and placeButtons applies the cell's
 * geometry and hides the cancel button while there is no text. Layout, a new string value, a new
 * button and typing in the editor all lead back to placeButtons.
 */
#include "Platform/AppKit/SearchField.h"

#include "Platform/AppKit/Button.h"

#include <QLineEdit>
#include <QPalette>

namespace Platform::AppKit {

SearchField::SearchField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
    setSearchCell(std::make_unique<SearchFieldCell>());
}

SearchField::~SearchField() = default;

SearchFieldCell* SearchField::searchCell() const { return dynamic_cast<SearchFieldCell*>(cell()); }

void SearchField::setSearchCell(std::unique_ptr<SearchFieldCell> cell)
{
    if (!cell)
        return;
    SearchFieldCell* taken = cell.get();
    setCell(std::move(cell));
    // The control view must be set before the resets: they return at once without one, and they
    // hand their new buttons back to this field through it.
    taken->setControlView(this);
    taken->resetSearchButtonCell();
    taken->resetCancelButtonCell();
}

Button* SearchField::searchButton() const { return m_searchButton.data(); }

Button* SearchField::cancelButton() const { return m_cancelButton.data(); }

void SearchField::setSearchButton(Button* button) { adopt(m_searchButton, button); }

void SearchField::setCancelButton(Button* button) { adopt(m_cancelButton, button); }

void SearchField::adopt(QPointer<Button>& slot, Button* button)
{
    // Without this check, setting the current button again would delete it and then keep using it.
    if (slot == button)
        return;
    delete slot.data();
    slot = button;
    if (button) {
        button->setParent(this);
        // A child added to a parent that is already visible stays hidden until shown. placeButtons
        // comes after this so that it can hide the cancel button again.
        button->show();
    }
    placeButtons();
}

void SearchField::setStringValue(const QString& text)
{
    TextField::setStringValue(text);
    placeButtons();
}

void SearchField::clear()
{
    // The editor is emptied too because placeButtons goes by its text while it is open; old text
    // there would keep the cancel button showing.
    if (QLineEdit* editor = currentEditor())
        editor->clear();
    setStringValue(QString());
    sendAction();
}

void SearchField::drawRect(QPainter& painter, const QRectF&)
{
    // The cell draws its bezel also while an editor shows the text.
    cell()->setEnabled(isEnabled());
    cell()->drawWithFrame(painter, bounds(), this);
}

void SearchField::performLayout()
{
    placeButtons();
    if (QLineEdit* editor = currentEditor())
        editor->setGeometry(cell()->editWithFrame(bounds()).toAlignedRect());
}

void SearchField::editorDidOpen(QLineEdit* editor)
{
    // The cell's ground shows through the editor.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(palette);
    // Typing changes the editor's text, so the cancel button is updated on each change. With this
    // as context, the connection ends when either the field or the editor is destroyed.
    connect(editor, &QLineEdit::textChanged, this, [this](const QString&) { placeButtons(); });
}

void SearchField::placeButtons()
{
    const SearchFieldCell* c = searchCell();
    if (!c)
        return;
    const QRectF b = bounds();
    if (m_searchButton)
        m_searchButton->setFrame(c->searchButtonRectForBounds(b));
    if (m_cancelButton) {
        m_cancelButton->setFrame(c->cancelButtonRectForBounds(b));
        // While an editor is open its text decides, otherwise the stored string value.
        const QString text = currentEditor() ? currentEditor()->text() : stringValue();
        m_cancelButton->setHidden(text.isEmpty());
    }
}

} // namespace Platform::AppKit
