#pragma once
#include "Marrowfield/MessengerRecords.h"

#include <QVariantMap>

// The WeChat data of a phone backup: the owner's account, a person or group
// with its conversation, a message, the content of a message that is not
// plain text, and a pending download. Filled by the backup reader; derived
// here are a person's display name, identifier, portrait file names and
// picture, and a message's date and summary texts. Every class is archived
// through RecordArchive; WeChatRecords::classes() lists them.

// What the account and a contact share: a person's names and portraits.
class WeChatPerson : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString alias MEMBER alias)
    Q_PROPERTY(QString conRemark MEMBER conRemark)
    Q_PROPERTY(QString conChatRoomMem MEMBER conChatRoomMem)
    Q_PROPERTY(QString dbContactChatRoom MEMBER dbContactChatRoom)
    Q_PROPERTY(QString conStrRes2 MEMBER conStrRes2)
    Q_PROPERTY(QString portrait MEMBER portrait)
    Q_PROPERTY(QString portraitHD MEMBER portraitHD)
    Q_PROPERTY(QString localPortrait MEMBER localPortrait)
    Q_PROPERTY(bool portraitRequired MEMBER portraitRequired)

public:
    // conRemark, else nickName, else ID.
    QString displayName() const;
    // alias, else userName, else null.
    QString ID() const;
    // alias, portrait and portraitHD from the elements of conStrRes2; an
    // element it lacks clears its field. Nothing changes without conStrRes2.
    void processConStrRes2();
    // The portrait's file name: "<ID>.jpg", or the default head without a portrait.
    QString findPortrait();
    // "<ID>_hd.jpg", or findPortrait without a high-resolution portrait.
    QString findPortraitHD();
    // The stored picture, else the one at localPortrait, kept once loaded.
    QImage icon() override;

    RecordField<QString> userName;
    RecordField<QString> nickName;
    RecordField<QString> alias;
    // The remark name the owner gave.
    RecordField<QString> conRemark;
    // Group fields of the contact row, carried as read.
    RecordField<QString> conChatRoomMem;
    RecordField<QString> dbContactChatRoom;
    // Extra contact data with alias and portrait elements.
    RecordField<QString> conStrRes2;
    // Addresses of the portrait and of its high-resolution form.
    RecordField<QString> portrait;
    RecordField<QString> portraitHD;
    // A portrait file on this computer.
    RecordField<QString> localPortrait;
    // Set once a portrait file name was asked for.
    RecordField<bool> portraitRequired;
};

// The account of the phone's owner.
class WeChat : public WeChatPerson {
    Q_OBJECT
    Q_PROPERTY(QVariantMap friends MEMBER friends)
    Q_PROPERTY(RecordList chats MEMBER chats)
    Q_PROPERTY(QString userBase MEMBER userBase)

public:
    int kind() const override { return RecordKind::WeChat; }
    bool isKindOf(int kind) const override { return kind == RecordKind::WeChat || BaseEntity::isKindOf(kind); }

    // The contacts by key, as the reader files them.
    RecordField<QVariantMap> friends;
    // The chats (WeChatContact).
    RecordField<RecordList> chats;
    // Carried for the reader.
    RecordField<QString> userBase;
};

// One person or group and its conversation.
class WeChatContact : public WeChatPerson {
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
    WeChatContact() { portraitRequired = true; }
    // Read from an archive: the base's defaults, portraitRequired NO.
    explicit WeChatContact(ArchiveStart) { }

    int kind() const override { return RecordKind::WeChatContact; }
    bool isKindOf(int kind) const override { return kind == RecordKind::WeChatContact || BaseEntity::isKindOf(kind); }

    // As MessengerChat, which the account's other person record cannot be.
    RecordField<RecordList> messages;
    RecordField<QString> lastMsgText;
    RecordField<QString> lastMsgTime;
    RecordField<QString> timeStr;
    RecordField<qint64> messageCount;
    RecordField<qint64> messageSize;
    RecordField<qint64> attachmentCount;
    RecordField<qint64> attachmentSize;
};

class WeChatMessage : public MessengerMessage {
    Q_OBJECT
    Q_PROPERTY(QString senderID MEMBER senderID)
    Q_PROPERTY(QString sender MEMBER sender)
    Q_PROPERTY(qint64 msgID MEMBER msgID)
    Q_PROPERTY(qint64 createTime MEMBER createTime)

public:
    int kind() const override { return RecordKind::WeChatMessage; }
    bool isKindOf(int kind) const override { return kind == RecordKind::WeChatMessage || BaseEntity::isKindOf(kind); }

    QString description() const override;

    // User name and display name of the sender.
    RecordField<QString> senderID;
    RecordField<QString> sender;
    RecordField<qint64> msgID;
    // Seconds since 1970.
    RecordField<qint64> createTime;

protected:
    QString makeDateText() const override;
};

class WeChatImage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasThum MEMBER hasThum)
    Q_PROPERTY(bool hasPic MEMBER hasPic)
    Q_PROPERTY(QString thumPath MEMBER thumPath)
    Q_PROPERTY(QString picPath MEMBER picPath)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(quint64 fileSize MEMBER fileSize)

public:
    // "name(size)".
    QString description() const;

    RecordField<bool> hasThum;
    RecordField<bool> hasPic;
    RecordField<QString> thumPath;
    RecordField<QString> picPath;
    RecordField<QString> fileName;
    RecordField<quint64> fileSize;
};

class WeChatVoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 voiceLen MEMBER voiceLen)
    Q_PROPERTY(QString voicePath MEMBER voicePath)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)

public:
    // "name(size)".
    QString description() const;

    RecordField<qint32> voiceLen;
    RecordField<QString> voicePath;
    RecordField<QString> fileName;
    RecordField<qint64> fileSize;
};

// A shared contact card.
class WeChatCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString alias MEMBER alias)
    Q_PROPERTY(bool male MEMBER male)
    Q_PROPERTY(QString headImgUrl MEMBER headImgUrl)
    Q_PROPERTY(QString province MEMBER province)
    Q_PROPERTY(QString city MEMBER city)

public:
    // nickName, else alias, else userName.
    QString displayName() const;

    RecordField<QString> userName;
    RecordField<QString> nickName;
    RecordField<QString> alias;
    RecordField<bool> male;
    RecordField<QString> headImgUrl;
    RecordField<QString> province;
    RecordField<QString> city;
};

class WeChatEmoji : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filePath MEMBER filePath)

public:
    RecordField<QString> filePath;
};

class WeChatGeo : public QObject {
    Q_OBJECT
    Q_PROPERTY(double longitude MEMBER longitude)
    Q_PROPERTY(double latitude MEMBER latitude)
    Q_PROPERTY(QString label MEMBER label)

public:
    RecordField<double> longitude;
    RecordField<double> latitude;
    // The place's name.
    RecordField<QString> label;
};

// A shared link.
class WeChatLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString des MEMBER des)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString thumbUrl MEMBER thumbUrl)

public:
    RecordField<QString> title;
    // The description.
    RecordField<QString> des;
    RecordField<QString> url;
    RecordField<QString> thumbUrl;
};

class WeChatVideo : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasThum MEMBER hasThum)
    Q_PROPERTY(bool hasVideo MEMBER hasVideo)
    Q_PROPERTY(QString thumPath MEMBER thumPath)
    Q_PROPERTY(QString videoPath MEMBER videoPath)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)

public:
    RecordField<bool> hasThum;
    RecordField<bool> hasVideo;
    RecordField<QString> thumPath;
    RecordField<QString> videoPath;
    RecordField<QString> fileName;
    RecordField<qint64> fileSize;
};

// A remote file to fetch and where to save it.
class WeChatDownloadTask : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString local READ local WRITE setLocal)

public:
    WeChatDownloadTask() = default;
    WeChatDownloadTask(const QString& url, const QString& local);

    QString url() const { return m_url; }
    QString local() const { return m_local; }
    // The same task, or one holding the very same address and path texts
    // (shared, not merely equal).
    bool isEqual(const QObject* other) const;
    size_t hash() const;

private:
    // Only the archive sets them after construction.
    void setUrl(const QString& v) { m_url = v; }
    void setLocal(const QString& v) { m_local = v; }

    QString m_url;
    QString m_local;
};

namespace WeChatRecords {
// Every class an archive of these records may make.
RecordClasses classes();
} // namespace WeChatRecords
