#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/TextField.h"

#include <QPointer>

#include <QPlainTextEdit>

// The body of a note: a multi-line field that grows with its text and makes its superview
// tall enough for it, styles the text in one font (red and struck through for a deleted
// note), turns Return into a line break, and writes its text into one property of a record
// at every change. Whether the user may type is switched apart from focus.
//
// Its editor (a multi-line text view over the field) exists once the field is shown in a
// window; until then the field waits for that on the GUI thread, for a bounded time.
class NoteTextGrowthField : public Platform::AppKit::TextField {
    Q_OBJECT
public:
    explicit NoteTextGrowthField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~NoteTextGrowthField() override;

    // How long the field waits for its window to show before giving up, in milliseconds
    // of the dispatch time scale.
    static constexpr int kEditorWaitMs = 2000;

    bool isEditing() const { return m_isEditing; }
    // True also takes focus.
    void setIsEditing(bool editing);
    bool canBeEditing() const { return m_canBeEditing; }
    // The editor takes typing only when true; it always lets the text be selected.
    void setCanBeEditing(bool can);
    bool isDelete() const { return m_isDelete; }
    void setIsDelete(bool on) { m_isDelete = on; }
    Platform::AppKit::AttributedString editAttributedString() const { return m_editAttributedString; }
    void setEditAttributedString(const Platform::AppKit::AttributedString& text) { m_editAttributedString = text; }

    // Null and "" both show an empty field; a bound record takes the text.
    void setStringValue(const QString& text);
    // The record's property at keyPath follows the text from now on (an empty path: nothing
    // is written); a dotted path goes through the records the properties before the last hold. The record is not owned:
    // it must outlive the binding or be a QObject whose end the field notices.
    void setBindingEntity(QObject* entity, const QString& keyPath);
    QObject* bindingEntity() const { return m_bindingEntity; }
    QString bindingEntityKeyPath() const { return m_bindingEntityKeyPath; }

    // The editor (null until the field is shown in a window) and whether the field waits for it.
    QPlainTextEdit* fieldEditor() const { return m_editor; }
    bool isWaitingForEditor() const { return m_waitingForEditor; }

    bool becomeFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    // Waits, without polling, until the field shows in a window; then takes focus and
    // nudges the layout. Gives up after kEditorWaitMs (the editor still comes with the
    // showing, without focus).
    void findEditor();

    // The attributes of the text: "Helvetica Neue" 14, line spacing 4, word wrapping, red and
    // struck through when deleted.
    QTextCharFormat attributes() const;
    Platform::AppKit::ParagraphStyle paragraphStyle() const;
    Platform::AppKit::AttributedString textAttributeString() const;
    // Computes and applies the height: the field's and its superview's (10 below the field).
    QSizeF intrinsicContentSize();
    // The height of the text in the field's attributes within the width; 0 for no text.
    double heightForStringDrawingWithWidth(double width) const;

    // Editing notices. A change reaches the field's own value only when it came from the
    // editor (notified) and the user may type; styling, growth and write-back always run.
    void textDidBeginEditing();
    void textDidEndEditing();
    void textDidChange(bool notified);
    // The line editor's notice stays: this field edits in its own multi-line editor.
    using Platform::AppKit::TextField::textDidChange;
    // Return: a line break replaces the selection and the insertion point follows it.
    void insertLineBreak();

protected:
    // What the growth starts from: the field's own one-line size, and the height its text
    // needs in a 400-wide scratch field.
    virtual QSizeF inheritedIntrinsicSize() const;
    virtual double scratchTextHeight() const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    void makeEditor();
    void stopWaiting();
    void nudgeLayout();
    void showInEditor(const QString& text);
    void styleEditor();
    void writeBack();

    bool m_hasLastIntrinsicSize = false;
    bool m_isEditing = false;
    QSizeF m_lastIntrinsicSize { 0, 0 };
    Platform::AppKit::AttributedString m_editAttributedString;
    QPointer<QObject> m_bindingEntity;
    QString m_bindingEntityKeyPath;
    bool m_canBeEditing = false;
    bool m_isDelete = false;
    QPointer<QPlainTextEdit> m_editor;
    bool m_waitingForEditor = false;
    quint64 m_waitRound = 0;
    bool m_firstResponder = false;
    bool m_updatingEditor = false;
};
