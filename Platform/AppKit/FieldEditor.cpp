/*
 * Offers editing keys as named commands to doCommand before the line edit sees them, and paints a
 * coloured insertion point over the finished line edit when a valid colour is set.
 */
#include "Platform/AppKit/FieldEditor.h"

#include <QKeyEvent>
#include <QPainter>

namespace Platform::AppKit {

FieldEditor::FieldEditor(QWidget* parent)
    : QLineEdit(parent)
{
}

void FieldEditor::setInsertionPointColor(const QColor& color)
{
    m_insertionPointColor = color;
    update();
}

void FieldEditor::keyPressEvent(QKeyEvent* event)
{
    QByteArray command;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = event->modifiers() & Qt::AltModifier ? QByteArrayLiteral("insertNewlineIgnoringFieldEditor:")
                                                       : QByteArrayLiteral("insertNewline:");
        break;
    case Qt::Key_Tab:
        command = QByteArrayLiteral("insertTab:");
        break;
    case Qt::Key_Escape:
        command = QByteArrayLiteral("cancelOperation:");
        break;
    default:
        break;
    }
    // Without a doCommand, or when it returns false, the key takes QLineEdit's usual course;
    // accepting a handled key keeps it from going on to the parent widget.
    if (!command.isEmpty() && doCommand && doCommand(command)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEditor::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // Without a colour of its own, without focus or when read-only, the editor leaves the line
    // edit's drawing as it is.
    if (!m_insertionPointColor.isValid() || !hasFocus() || isReadOnly())
        return;
    // Drawn over the platform's one-point insertion point, which sits in the middle of
    // cursorRect; this one does not blink.
    QPainter painter(this);
    const QRect place = cursorRect();
    painter.fillRect(QRect(place.center().x(), place.top(), 1, place.height()), m_insertionPointColor);
}

} // namespace Platform::AppKit
