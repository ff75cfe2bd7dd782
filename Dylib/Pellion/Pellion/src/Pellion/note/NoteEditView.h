#pragma once
#include "Pellion/note/NoteTextGrowthField.h"

#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QPointer>

// A note shown for editing: a one-line time field above a growing body field that can be
// made editable and bound to a record's property, and the note's pictures appended below.
class NoteEditView : public Platform::AppKit::View {
    Q_OBJECT
public:
    // With the two fields.
    NoteEditView();
    // Without fields: a frame only.
    explicit NoteEditView(const QRectF& frame, QWidget* parent = nullptr);
    // With the two fields, their text in the colour.
    NoteEditView(const QRectF& frame, const QColor& deleteColor, QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QString time() const { return m_time; }
    // Null or "" shows an empty time.
    void setTime(const QString& time);
    QString contentValue() const { return m_contentValue; }
    // Puts the body field into an edit and shows the text (a bound record takes it).
    void setContent(const QString& content);
    bool isEditing() const { return m_isEditing; }
    // Whether the user may type in the body.
    void setIsEditing(bool editing);
    void setBindingEntity(QObject* entity, const QString& keyPath);
    // Reach the fields at the next setTexts/setContent (isDelete) or field creation (colour).
    bool isDelete() const { return m_isDelete; }
    void setIsDelete(bool on) { m_isDelete = on; }
    QColor deleteColor() const { return m_deleteColor; }
    void setDeleteColor(const QColor& color) { m_deleteColor = color; }

    Platform::AppKit::TextField* timeField() const { return m_timeField; }
    NoteTextGrowthField* contentField() const { return m_contentField; }

    void initialViews();
    void setTexts();
    // Loaded from an interface file: the texts reach the fields.
    void awakeFromNib() { setTexts(); }
    // Appends the picture in the file below what the view holds (larger than 460 on a side:
    // scaled to 460); a file without a picture changes nothing.
    void addAttachment(const QString& path);

private:
    QString m_time;
    QString m_contentValue;
    QPointer<Platform::AppKit::TextField> m_timeField;
    QPointer<NoteTextGrowthField> m_contentField;
    bool m_isEditing = false;
    QColor m_deleteColor;
    bool m_isDelete = false;
};
