#pragma once
#include "Marrowfield/MessengerRecords.h"

#include <QStringList>
#include <QVariantMap>

// The QQ data of a phone backup: the owner's account, a friend or group with
// its conversation, a message and the six kinds of rich content a message can
// carry. Filled by the backup reader; derived here are display names and
// identifiers, and a message's date and summary texts. Every class is
// archived through RecordArchive; QQChatRecords::classes() lists them.

// The owner's account.
class QQChat : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString realName MEMBER realName)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(qint32 age MEMBER age)
    Q_PROPERTY(bool male MEMBER male)
    Q_PROPERTY(qint64 birth MEMBER birth)
    Q_PROPERTY(QString college MEMBER college)
    Q_PROPERTY(QVariantMap friends MEMBER friends)
    Q_PROPERTY(RecordList chats MEMBER chats)
    Q_PROPERTY(QString userBase MEMBER userBase)

public:
    int kind() const override { return RecordKind::QQChat; }
    bool isKindOf(int kind) const override { return kind == RecordKind::QQChat || BaseEntity::isKindOf(kind); }

    // realName, else nickName, else ID.
    QString displayName() const;
    // userName, else null.
    QString ID() const;

    // The account number.
    RecordField<QString> userName;
    RecordField<QString> nickName;
    RecordField<QString> realName;
    RecordField<QString> email;
    RecordField<qint32> age;
    RecordField<bool> male;
    // The birth date as stored.
    RecordField<qint64> birth;
    RecordField<QString> college;
    // The friends by account number.
    RecordField<QVariantMap> friends;
    // The conversations (QQ).
    RecordField<RecordList> chats;
    // The account's data folder.
    RecordField<QString> userBase;
};

// One friend or group and its conversation of QQMessage records.
class QQ : public MessengerChat {
    Q_OBJECT
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString markName MEMBER markName)
    Q_PROPERTY(QString realName MEMBER realName)
    Q_PROPERTY(qint32 age MEMBER age)
    Q_PROPERTY(qint32 gender MEMBER gender)
    Q_PROPERTY(qint32 memNum MEMBER memNum)
    Q_PROPERTY(bool isGroup MEMBER isGroup)
    Q_PROPERTY(QVariantMap members MEMBER members)

public:
    int kind() const override { return RecordKind::QQ; }
    bool isKindOf(int kind) const override { return kind == RecordKind::QQ || BaseEntity::isKindOf(kind); }

    // realName, else nickName, else ID.
    QString displayName() const;
    // markName, else userName, else null.
    QString ID() const;

    // Account or group number.
    RecordField<QString> userName;
    RecordField<QString> nickName;
    // The remark name the owner gave.
    RecordField<QString> markName;
    RecordField<QString> realName;
    RecordField<qint32> age;
    RecordField<qint32> gender;
    // Number of group members.
    RecordField<qint32> memNum;
    RecordField<bool> isGroup;
    // The group members by account number.
    RecordField<QVariantMap> members;
};

class QQMessage : public MessengerMessage {
    Q_OBJECT
    Q_PROPERTY(QString sender MEMBER sender)
    Q_PROPERTY(qint64 msgID MEMBER msgID)
    Q_PROPERTY(qint32 createTime MEMBER createTime)

public:
    int kind() const override { return RecordKind::QQMessage; }
    bool isKindOf(int kind) const override { return kind == RecordKind::QQMessage || BaseEntity::isKindOf(kind); }

    QString description() const override;

    // Account number of the sender.
    RecordField<QString> sender;
    RecordField<qint64> msgID;
    // A time stamp whose epoch its size tells.
    RecordField<qint32> createTime;

protected:
    QString makeDateText() const override;
};

class QQFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileUuid MEMBER fileUuid)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    Q_PROPERTY(QString filePath MEMBER filePath)
    Q_PROPERTY(bool isMatch MEMBER isMatch)

public:
    RecordField<QString> fileUuid;
    RecordField<QString> fileName;
    // Bytes; a file may pass 2 GB.
    RecordField<qint64> fileSize;
    RecordField<QString> filePath;
    // The file was found in the backup.
    RecordField<bool> isMatch;
};

class QQLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList summary MEMBER summary)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString thumbUrl MEMBER thumbUrl)

public:
    RecordField<QString> title;
    RecordField<QStringList> summary;
    RecordField<QString> url;
    // Address of the thumbnail.
    RecordField<QString> thumbUrl;
};

class QQGeo : public QObject {
    Q_OBJECT
    Q_PROPERTY(double longitude MEMBER longitude)
    Q_PROPERTY(double latitude MEMBER latitude)
    Q_PROPERTY(QString label MEMBER label)

public:
    // Degrees.
    RecordField<double> longitude;
    RecordField<double> latitude;
    // The place's name.
    RecordField<QString> label;
};

// The fields of a link.
class QQSubscription : public QQLink {
    Q_OBJECT
};

class QQEmailNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList summary MEMBER summary)
    Q_PROPERTY(QString to MEMBER to)
    Q_PROPERTY(QString dirname MEMBER dirname)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(qint32 createTime MEMBER createTime)

public:
    RecordField<QString> title;
    RecordField<QStringList> summary;
    // The recipient and the mail folder.
    RecordField<QString> to;
    RecordField<QString> dirname;
    RecordField<QString> url;
    RecordField<qint32> createTime;
};

class QQWeather : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(QString weather MEMBER weather)
    Q_PROPERTY(QString prompt MEMBER prompt)

public:
    RecordField<QString> title;
    // One text here, not a list.
    RecordField<QString> summary;
    RecordField<QString> city;
    RecordField<QString> weather;
    RecordField<QString> prompt;
};

namespace QQChatRecords {
// Every class an archive of these records may make.
RecordClasses classes();
} // namespace QQChatRecords
