/*
 * Edits a note's text in a QPlainTextEdit laid over the field, and grows the field and its
 * superview with the text. stringValue() holds the text: setStringValue() pushes it down into the
 * editor, and typing comes back up through textDidChange(true). Both routes end in
 * textDidChange(), which styles the text, recomputes the height and writes the bound property.
 * m_updatingEditor marks the field's own changes to the editor, so they do not return as typing.
 * The editor is made once the field is visible, so m_editor can be null before that.
 */
#include "Pellion/note/NoteTextGrowthField.h"

#include "Corvath/category/NSFontExtendTool.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/Dispatch.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>

using Platform::AppKit::AttributedString;
using Platform::AppKit::TextField;
using Platform::AppKit::View;

NoteTextGrowthField::NoteTextGrowthField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
    cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    setSelectable(true);
}

NoteTextGrowthField::~NoteTextGrowthField() = default;

QTextCharFormat NoteTextGrowthField::attributes() const
{
    QTextCharFormat format;
    format.setFont(ExtendTool::fontWithFontSize(14));
    // Without deletion the foreground stays unset, which styleEditor() tests for to fall back on
    // textColor().
    if (m_isDelete) {
        format.setForeground(QColor(Qt::red));
        format.setFontStrikeOut(true);
    }
    return format;
}

Platform::AppKit::ParagraphStyle NoteTextGrowthField::paragraphStyle() const
{
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineSpacing = 4;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    return paragraph;
}

AttributedString NoteTextGrowthField::textAttributeString() const
{
    AttributedString text(stringValue(), attributes());
    text.setParagraphStyle(paragraphStyle());
    return text;
}

double NoteTextGrowthField::heightForStringDrawingWithWidth(double width) const
{
    if (stringValue().isNull())
        return 0;
    return textAttributeString().boundingSize(width).height();
}

void NoteTextGrowthField::setIsEditing(bool editing)
{
    // The flag changes even if the field is disabled and refuses focus. False clears the flag
    // alone and leaves the focus where it is.
    m_isEditing = editing;
    if (editing)
        becomeFirstResponder();
}

void NoteTextGrowthField::setCanBeEditing(bool can)
{
    // Kept even without an editor; makeEditor() applies it later.
    m_canBeEditing = can;
    if (!m_editor)
        return;
    m_editor->setReadOnly(!can);
    // Follows setReadOnly(), which sets interaction flags of its own; the other order would lose
    // selection by keyboard in the read-only state.
    m_editor->setTextInteractionFlags(
        can ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void NoteTextGrowthField::setStringValue(const QString& text)
{
    const QString value = text.isEmpty() ? QStringLiteral("") : text;
    // The value goes in first, since styling, measuring and write-back all read stringValue(). The
    // base method is named because this one would call itself.
    TextField::setStringValue(value);
    showInEditor(value);
    textDidChange(false);
}

void NoteTextGrowthField::setBindingEntity(QObject* entity, const QString& keyPath)
{
    // The old record keeps the text it has; it follows no more.
    m_bindingEntity = entity;
    m_bindingEntityKeyPath = keyPath;
    // Binding runs one way: the record takes the field's present text at once and its own value is
    // not read. Show the record's text before binding, or it is overwritten.
    writeBack();
}

void NoteTextGrowthField::writeBack()
{
    if (!m_bindingEntity || m_bindingEntityKeyPath.isEmpty())
        return;
    // A dotted path is followed through the records its properties hold; a missing one
    // along the way takes nothing.
    const QStringList keys = m_bindingEntityKeyPath.split(QLatin1Char('.'));
    QObject* target = m_bindingEntity;
    // Stops before the last key: for "note.body" it fetches the object held in "note", and "body"
    // is then set on that object. A path with a single key skips the loop.
    for (qsizetype i = 0; target && i + 1 < keys.size(); ++i)
        target = target->property(keys.at(i).toUtf8().constData()).value<QObject*>();
    if (target)
        target->setProperty(keys.last().toUtf8().constData(), stringValue());
}

bool NoteTextGrowthField::becomeFirstResponder()
{
    const bool accepted = isEnabled();
    if (!accepted)
        return false;
    // Set before any sizing, because intrinsicContentSize() returns its cached result while this
    // is false.
    m_isEditing = true;
    m_firstResponder = true;
    if (!m_editor) {
        // True is returned although the editor may still be missing; the Show event finishes the
        // focusing if the wait is still running by then.
        findEditor();
        return accepted;
    }
    QTextCursor start(m_editor->document());
    start.setPosition(0);
    m_editor->setTextCursor(start);
    if (!stringValue().isEmpty())
        styleEditor();
    m_editor->setFocus(Qt::OtherFocusReason);
    intrinsicContentSize();
    return accepted;
}

void NoteTextGrowthField::findEditor()
{
    if (!m_editor && isVisible())
        makeEditor();
    if (m_editor) {
        stopWaiting();
        nudgeLayout();
        return;
    }
    if (m_waitingForEditor)
        return;
    // The Show event ends the wait; a window that never shows ends it after the bound.
    m_waitingForEditor = true;
    // The round number ties each timer to its own wait: a timer from round 1 that fires during
    // round 2 finds a different number and leaves that wait alone. The QPointer covers a field
    // destroyed before the timer fires.
    const quint64 round = ++m_waitRound;
    QPointer<NoteTextGrowthField> self(this);
    Platform::Dispatch::after(kEditorWaitMs, [self, round] {
        if (self && self->m_waitingForEditor && self->m_waitRound == round)
            self->stopWaiting();
    });
}

void NoteTextGrowthField::nudgeLayout()
{
    // Lays the field out again once the editor holds the text.
    QTimer::singleShot(0, this, [this] {
        // The text is read when the timer fires, so later changes count. Adding a line break makes
        // it differ, as showInEditor() skips equal text: "ab" becomes "ab\n", then "ab" again. A
        // bound record sees both values.
        const QString text = stringValue();
        setStringValue(text + QLatin1Char('\n'));
        setStringValue(text);
    });
}

void NoteTextGrowthField::stopWaiting() { m_waitingForEditor = false; }

void NoteTextGrowthField::makeEditor()
{
    auto* editor = new QPlainTextEdit(this);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->viewport()->setAutoFillBackground(false);
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    editor->document()->setDocumentMargin(2);
    editor->setGeometry(bounds().toAlignedRect());
    // Assigned before the next two calls, which do nothing while m_editor is null. The text is
    // filled in before textChanged is connected, so the first filling is not taken for typing.
    m_editor = editor;
    setCanBeEditing(m_canBeEditing);
    showInEditor(stringValue());
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updatingEditor)
            textDidChange(true);
    });
    editor->installEventFilter(this);
    // A child added to a widget that is already visible stays hidden until shown explicitly.
    editor->show();
    update();
}

void NoteTextGrowthField::showInEditor(const QString& text)
{
    // Equal text is left alone, because setPlainText() would reset the insertion point and clear
    // the undo history.
    if (!m_editor || m_editor->toPlainText() == text)
        return;
    m_updatingEditor = true;
    m_editor->setPlainText(text);
    styleEditor();
    m_updatingEditor = false;
}

void NoteTextGrowthField::styleEditor()
{
    if (!m_editor)
        return;
    // Restored at the end, not cleared: showInEditor() calls this with the guard already on. The
    // guard is needed because applying formats also emits textChanged.
    const bool updating = m_updatingEditor;
    m_updatingEditor = true;
    QTextCharFormat format = attributes();
    format.setFont(Platform::AppKit::drawingFont(format.font()));
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        format.setForeground(textColor());
    // Set after setFont(), which writes the font's own strike-out into the format.
    format.setFontStrikeOut(m_isDelete);
    m_editor->setFont(format.font());
    QTextCursor all(m_editor->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    QTextBlockFormat block;
    block.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
    all.setBlockFormat(block);
    // Gives text typed next the same look, also when the document is empty and the selection above
    // covers nothing.
    m_editor->setCurrentCharFormat(format);
    m_updatingEditor = updating;
}

QSizeF NoteTextGrowthField::inheritedIntrinsicSize() const { return cell()->cellSize(); }

double NoteTextGrowthField::scratchTextHeight() const
{
    QTextCharFormat format;
    format.setFont(ExtendTool::fontWithFontSize(14));
    AttributedString scratch(stringValue(), format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    scratch.setParagraphStyle(paragraph);
    // The scratch field is 400 wide; its text sits two points in from each side.
    return scratch.boundingSize(396, 1000).height();
}

QSizeF NoteTextGrowthField::intrinsicContentSize()
{
    // Outside an edit the first computed size is kept, so a change of text alone does not resize
    // the field.
    if (!m_isEditing && m_hasLastIntrinsicSize)
        return m_lastIntrinsicSize;
    const QSizeF inherited = inheritedIntrinsicSize();
    const double h0 = inherited.height();
    // With an inherited height of 20, h1 is 60. A text height of 50 fits and keeps 60; a text
    // height of 200 does not, and gives 220. An inherited height of 700 starts from 900.
    const double h1 = h0 <= 600 ? h0 + 40 : h0 + 200;
    const double hc = scratchTextHeight();
    const double h2 = h1 < hc ? hc + 20 : h1;
    const double height = std::max(27.0, h2);
    setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), height)));
    if (QWidget* super = superview()) {
        // A field at y 50 and 220 high makes its superview 280 high. A plain widget takes whole
        // pixels, so the height is rounded up there.
        const double superHeight = frame().y() + height + 10;
        if (auto* view = qobject_cast<View*>(super))
            view->setFrame(QRectF(view->frame().topLeft(), QSizeF(view->frame().width(), superHeight)));
        else
            super->resize(super->width(), int(std::ceil(superHeight)));
    }
    m_lastIntrinsicSize = QSizeF(inherited.width(), height);
    m_hasLastIntrinsicSize = true;
    return m_lastIntrinsicSize;
}

void NoteTextGrowthField::textDidBeginEditing()
{
    m_isEditing = true;
    setAttributedStringValue(textAttributeString());
    intrinsicContentSize();
}

void NoteTextGrowthField::textDidEndEditing()
{
    m_isEditing = false;
    m_firstResponder = false;
}

void NoteTextGrowthField::textDidChange(bool notified)
{
    // Uses the base setter, since the field's own would push the text back into the editor and
    // call this method again. Without the right to type, the stored value stands.
    if (notified && m_canBeEditing && m_editor)
        TextField::setStringValue(m_editor->toPlainText());
    setAttributedStringValue(textAttributeString());
    intrinsicContentSize();
    writeBack();
}

void NoteTextGrowthField::insertLineBreak()
{
    if (!m_editor)
        return;
    const QTextCursor cursor = m_editor->textCursor();
    const int location = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString text = stringValue();
    // With "abcd" and "bc" selected, location is 1 and end is 3: the result is "a\nd" and the
    // insertion point goes to 2. It has to be placed again because replacing the editor's text
    // resets it.
    const QString replaced = text.left(location) + QLatin1Char('\n') + text.mid(end);
    setStringValue(replaced);
    if (location + 1 <= replaced.size()) {
        QTextCursor after(m_editor->document());
        after.setPosition(location + 1);
        m_editor->setTextCursor(after);
    }
    intrinsicContentSize();
}

bool NoteTextGrowthField::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (parentWidget()) {
            setIsEditing(true);
            // A disabled field refuses focus in setIsEditing() and starts no wait there, so the
            // wait starts here. If one is already running, the call changes nothing.
            if (!m_editor)
                findEditor();
        }
        break;
    case QEvent::Show:
        // Shown: the editor takes over the text. Focus follows only while a wait for it runs.
        if (!m_editor) {
            // Read before stopWaiting() clears it.
            const bool wanted = m_waitingForEditor;
            stopWaiting();
            makeEditor();
            if (wanted) {
                nudgeLayout();
                if (m_isEditing)
                    becomeFirstResponder();
            }
        }
        break;
    default:
        break;
    }
    return TextField::event(event);
}

bool NoteTextGrowthField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                insertLineBreak();
                // Consumes the key, or the editor would add a line break of its own. Focus events
                // are observed and passed on.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            textDidBeginEditing();
        } else if (event->type() == QEvent::FocusOut) {
            textDidEndEditing();
        }
    }
    return TextField::eventFilter(watched, event);
}

void NoteTextGrowthField::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && !m_firstResponder)
        becomeFirstResponder();
    event->accept();
}

void NoteTextGrowthField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    // The editor shows the text once it exists.
    if (!m_editor)
        TextField::drawRect(painter, dirtyRect);
}

void NoteTextGrowthField::performLayout()
{
    if (m_editor)
        m_editor->setGeometry(bounds().toAlignedRect());
}
