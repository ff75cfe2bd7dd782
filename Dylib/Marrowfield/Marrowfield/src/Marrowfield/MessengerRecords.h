#pragma once
#include "Marrowfield/BaseEntity.h"
#include "Marrowfield/RecordArchive.h"
#include "Marrowfield/RecordCheckBox.h"
#include "Marrowfield/RecordField.h"

#include <QDateTime>

#include <initializer_list>
#include <utility>

// What the archived messenger records of a phone backup share: a
// conversation with its messages and their totals, and a message with its
// content record and a check box of its own. Plain holders with their stored
// totals, archived through RecordArchive.

class MessengerChat : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(RecordList messages MEMBER messages)
    Q_PROPERTY(QString lastMsgText MEMBER lastMsgText)
    Q_PROPERTY(QString lastMsgTime MEMBER lastMsgTime)
    Q_PROPERTY(QString timeStr MEMBER timeStr)
    Q_PROPERTY(qint64 messageCount MEMBER messageCount)
    Q_PROPERTY(qint64 messageSize MEMBER messageSize)
    Q_PROPERTY(qint64 attachmentCount MEMBER attachmentCount)
    Q_PROPERTY(qint64 attachmentSize MEMBER attachmentSize)

public:
    // The conversation's messages.
    RecordField<RecordList> messages;
    // Text and display time of the newest message; display time of the chat.
    RecordField<QString> lastMsgText;
    RecordField<QString> lastMsgTime;
    RecordField<QString> timeStr;
    RecordField<qint64> messageCount;
    RecordField<qint64> messageSize;
    RecordField<qint64> attachmentCount;
    RecordField<qint64> attachmentSize;
};

class MessengerMessage : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString msgDateText READ msgDateText)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(qint64 messageSize MEMBER messageSize)
    Q_PROPERTY(RecordRef msgObj MEMBER msgObj)
    Q_PROPERTY(bool send MEMBER send)
    Q_PROPERTY(qint64 type MEMBER type)

public:
    // Made on the first read, 14 by 14 and ticked (RecordCheckBox).
    QObject* checkButton() const override;
    // The message's date as "yyyy-MM-dd HH:mm", made on the first read and
    // never rebuilt.
    QString msgDateText();
    // The one-line summary the message list shows, by type.
    virtual QString description() const = 0;

    // Seconds counted from local midnight of 1 January 1970, with no further
    // zone shift; the one value 3130000000 counts from 08:00 of that day.
    static QDateTime fromUnixTime(double seconds);

    RecordField<QString> message;
    RecordField<qint64> messageSize;
    // The content of a message that is not plain text, or null.
    RecordField<RecordRef> msgObj;
    // Sent by the phone's owner.
    RecordField<bool> send;
    // The messenger's kind number.
    RecordField<qint64> type;

protected:
    virtual QString makeDateText() const = 0;
    // The message text, or the empty text for none.
    QString messageOrEmpty() const;
    // The localised text of key.
    static QString keyText(const char* key);
    // The key listed for the type, else null.
    static const char* keyOfType(qint64 type, std::initializer_list<std::pair<qint64, const char*>> keys);
    // A text property of the content record (title, label) when it has one
    // that is not null, and is of the class kind when one is named; else the
    // localised fallback.
    QString contentText(const char* fallback, const char* property, const QMetaObject* kind = nullptr) const;

private:
    QString m_msgDateText;
    mutable CheckBoxOnRead m_checkBox;
};
