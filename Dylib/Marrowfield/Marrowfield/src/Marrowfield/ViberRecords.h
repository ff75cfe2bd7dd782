#pragma once
#include "Marrowfield/MessengerRecords.h"

#include <QVariantMap>

// The Viber data of a phone backup: the owner's account, a contact, a
// conversation, a message and the content of a message that is not plain
// text (a call, a place, a file). Filled by the backup reader; derived here
// are a person's display name, identifier and picture, the kind of a call,
// and a message's date and summary texts. Every class is archived through
// RecordArchive; ViberRecords::classes() lists them.

// What the account and a contact share.
class ViberPerson : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint64 zpk MEMBER zpk)
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString shortName MEMBER shortName)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    Q_PROPERTY(QString phoneNumber MEMBER phoneNumber)
    Q_PROPERTY(QString phone MEMBER phone)

public:
    // userName, else shortName, else ID.
    QString displayName() const;
    // phoneNumber, else phone, else null.
    QString ID() const;
    // The stored picture, else the one at iconPath, kept once loaded.
    QImage icon() override;

    RecordField<qint64> zpk;
    RecordField<QString> userName;
    RecordField<QString> shortName;
    // The person's picture on this computer.
    RecordField<QString> iconPath;
    RecordField<QString> phoneNumber;
    // Used when phoneNumber is empty.
    RecordField<QString> phone;
};

// The account of the phone's owner.
class ViberChat : public ViberPerson {
    Q_OBJECT
    Q_PROPERTY(QVariantMap friends MEMBER friends)
    Q_PROPERTY(RecordList chats MEMBER chats)
    Q_PROPERTY(QString userBase MEMBER userBase)

public:
    int kind() const override { return RecordKind::ViberChat; }
    bool isKindOf(int kind) const override { return kind == RecordKind::ViberChat || BaseEntity::isKindOf(kind); }

    // The contacts by key, as the reader files them.
    RecordField<QVariantMap> friends;
    // The conversations (VChat).
    RecordField<RecordList> chats;
    // Carried for the reader.
    RecordField<QString> userBase;
};

class VContact : public ViberPerson {
    Q_OBJECT

public:
    int kind() const override { return RecordKind::VContact; }
    bool isKindOf(int kind) const override { return kind == RecordKind::VContact || BaseEntity::isKindOf(kind); }
};

// A conversation; its messages are VMessage records.
class VChat : public MessengerChat {
    Q_OBJECT
    Q_PROPERTY(qint64 userID MEMBER userID)
    Q_PROPERTY(qint64 chatID MEMBER chatID)
    Q_PROPERTY(bool isGroup MEMBER isGroup)
    Q_PROPERTY(QString groupID MEMBER groupID)
    Q_PROPERTY(QString groupName MEMBER groupName)
    Q_PROPERTY(QString groupIconPath MEMBER groupIconPath)

public:
    int kind() const override { return RecordKind::VChat; }
    bool isKindOf(int kind) const override { return kind == RecordKind::VChat || BaseEntity::isKindOf(kind); }

    // The other party and the conversation.
    RecordField<qint64> userID;
    RecordField<qint64> chatID;
    RecordField<bool> isGroup;
    RecordField<QString> groupID;
    RecordField<QString> groupName;
    RecordField<QString> groupIconPath;
};

class VMessage : public MessengerMessage {
    Q_OBJECT
    Q_PROPERTY(qint64 senderID MEMBER senderID)
    Q_PROPERTY(double date MEMBER date)
    Q_PROPERTY(double stateDate MEMBER stateDate)
    Q_PROPERTY(QString state MEMBER state)

public:
    int kind() const override { return RecordKind::VMessage; }
    bool isKindOf(int kind) const override { return kind == RecordKind::VMessage || BaseEntity::isKindOf(kind); }

    // By type: 1 to 5 a call (as ViberCall::messageType), 6 a place, 7 a file.
    QString description() const override;

    RecordField<qint64> senderID;
    // A time stamp whose epoch its size tells.
    RecordField<double> date;
    RecordField<double> stateDate;
    RecordField<QString> state;

protected:
    QString makeDateText() const override;
};

class ViberCall : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString callType MEMBER callType)
    Q_PROPERTY(qint32 callCount MEMBER callCount)
    Q_PROPERTY(qint32 duration MEMBER duration)

public:
    // 1 incoming, 2 outgoing, 3 incoming video, 4 outgoing video, 5 missed.
    qint64 messageType() const;

    // The call's kind as read: "outgoing...", "...video...", "...missed...".
    RecordField<QString> callType;
    RecordField<qint32> callCount;
    RecordField<qint32> duration;
};

class ViberGeo : public QObject {
    Q_OBJECT
    Q_PROPERTY(double longitude MEMBER longitude)
    Q_PROPERTY(double latitude MEMBER latitude)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString mapPath MEMBER mapPath)

public:
    RecordField<double> longitude;
    RecordField<double> latitude;
    // The place's name, and a map picture of it.
    RecordField<QString> label;
    RecordField<QString> mapPath;
};

class ViberAttachFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString filePath MEMBER filePath)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(bool isMatch MEMBER isMatch)

public:
    RecordField<QString> fileName;
    RecordField<QString> filePath;
    RecordField<qint64> fileSize;
    // "picture", "video", "audio" or another kind.
    RecordField<QString> type;
    RecordField<double> duration;
    // Set by the reader once it matched the file.
    RecordField<bool> isMatch;
};

namespace ViberRecords {
// Every class an archive of these records may make.
RecordClasses classes();
} // namespace ViberRecords
