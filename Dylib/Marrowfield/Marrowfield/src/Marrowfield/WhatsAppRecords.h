#pragma once
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/RecordField.h"

#include <QByteArray>
#include <QImage>

class CheckBoxButton;
class RecordCheckBox;
class WhatsAppAttachmentsContentEntity;
class WhatsAppGroupInfoEntity;
class WhatsAppGroupMemberEntity;

// The WhatsApp conversations of a phone backup: a chat whose children are its
// messages, a message with a check box of its own, an attachment file, the
// information and the members of a group chat. Plain holders filled by the
// backup reader; only a message's short date is derived here. Rows are known
// by their row key (zpk); a record of a chat holds the chat's key in
// chatSession, -1 for none.

// Totals summed over its filtered children.
class WhatsAppChatDataEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk MEMBER zpk)
    Q_PROPERTY(qint32 sessionType MEMBER sessionType)
    Q_PROPERTY(qint32 unReadCount MEMBER unReadCount)
    Q_PROPERTY(qint32 groupInfo MEMBER groupInfo)
    Q_PROPERTY(qint32 lastMsgId MEMBER lastMsgId)
    Q_PROPERTY(qint64 lastMessageDate MEMBER lastMessageDate)
    Q_PROPERTY(QString contactJid MEMBER contactJid)
    Q_PROPERTY(QString chatName MEMBER chatName)
    Q_PROPERTY(QString lastMsgText MEMBER lastMsgText)
    Q_PROPERTY(QImage chatImage MEMBER chatImage)
    Q_PROPERTY(QString contact MEMBER contact)
    Q_PROPERTY(QString profilePath MEMBER profilePath)
    Q_PROPERTY(qint64 messageCount MEMBER messageCount)
    Q_PROPERTY(qint64 messageSize MEMBER messageSize)
    Q_PROPERTY(qint64 attachmentCount MEMBER attachmentCount)
    Q_PROPERTY(qint64 attachmentSize MEMBER attachmentSize)
    Q_PROPERTY(QString lastMsgTime MEMBER lastMsgTime)
    Q_PROPERTY(QString lastPushName MEMBER lastPushName)
    Q_PROPERTY(QString timeStr MEMBER timeStr)

public:
    int kind() const override { return RecordKind::WhatsAppChatDataEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::WhatsAppChatDataEntity || BaseNode::isKindOf(kind);
    }

    RecordField<qint32> zpk;
    // The chat's kind number.
    RecordField<qint32> sessionType;
    RecordField<qint32> unReadCount;
    // Row key of the group information; 0 for a chat with one person.
    RecordField<qint32> groupInfo;
    // Row key and date of the newest message.
    RecordField<qint32> lastMsgId;
    RecordField<qint64> lastMessageDate;
    // Messenger address of the other party or of the group.
    RecordField<QString> contactJid { QStringLiteral("") };
    RecordField<QString> chatName { QStringLiteral("") };
    RecordField<QString> lastMsgText { QStringLiteral("") };
    RecordField<QImage> chatImage;
    // Contact name, and the path of the profile picture.
    RecordField<QString> contact { QStringLiteral("") };
    RecordField<QString> profilePath { QStringLiteral("") };
    RecordField<qint64> messageCount;
    RecordField<qint64> messageSize;
    RecordField<qint64> attachmentCount;
    RecordField<qint64> attachmentSize;
    // Display time of the newest message and the sender name shown with it.
    RecordField<QString> lastMsgTime { QStringLiteral("") };
    RecordField<QString> lastPushName { QStringLiteral("") };
    // A group chat's information and members, owned by the chat.
    RecordField<std::shared_ptr<WhatsAppGroupInfoEntity>> groupInfoEntity;
    RecordField<QList<std::shared_ptr<WhatsAppGroupMemberEntity>>> groupMemberList;
    // Display text of the chat's time.
    RecordField<QString> timeStr;
};

// Keeps its stored totals. Dates are seconds since 1 January 2001.
class WhatsAppMsgDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk MEMBER zpk)
    Q_PROPERTY(qint32 msgStatus MEMBER msgStatus)
    Q_PROPERTY(qint32 msgType MEMBER msgType)
    Q_PROPERTY(qint32 chatSession MEMBER chatSession)
    Q_PROPERTY(qint32 isFromMe MEMBER isFromMe)
    Q_PROPERTY(qint32 attachmentItem MEMBER attachmentItem)
    Q_PROPERTY(qint64 msgDate MEMBER msgDate)
    Q_PROPERTY(QString msgShortDateStr READ msgShortDateStr WRITE setMsgShortDateStr)
    Q_PROPERTY(qint64 msgSentDate MEMBER msgSentDate)
    Q_PROPERTY(QString fromContactJid MEMBER fromContactJid)
    Q_PROPERTY(QString toContactJid MEMBER toContactJid)
    Q_PROPERTY(QString pushName MEMBER pushName)
    Q_PROPERTY(QString stanzId MEMBER stanzId)
    Q_PROPERTY(QString msgText MEMBER msgText)
    Q_PROPERTY(qint64 messageSize MEMBER messageSize)
    Q_PROPERTY(qint32 memberId MEMBER memberId)
    Q_PROPERTY(QString msgDateText MEMBER msgDateText)
    Q_PROPERTY(QString msgReadDateText MEMBER msgReadDateText)
    Q_PROPERTY(QString sendChatName MEMBER sendChatName)
    Q_PROPERTY(qint32 attachZpk MEMBER attachZpk)
    Q_PROPERTY(qint64 attachFileSize MEMBER attachFileSize)
    Q_PROPERTY(qint32 attachMsgId MEMBER attachMsgId)
    Q_PROPERTY(QString attachLocalPath MEMBER attachLocalPath)
    Q_PROPERTY(QString attachUrl MEMBER attachUrl)
    Q_PROPERTY(QString attachTitle MEMBER attachTitle)
    Q_PROPERTY(QString attachVcardName MEMBER attachVcardName)
    Q_PROPERTY(QString attachVcardString MEMBER attachVcardString)
    Q_PROPERTY(QString attachThumbPath MEMBER attachThumbPath)
    Q_PROPERTY(QString attachID MEMBER attachID)
    Q_PROPERTY(QByteArray msgContentData MEMBER msgContentData)

public:
    // The record's check box: the given one, else one of its own, 14 by 14
    // and ticked (RecordCheckBox).
    explicit WhatsAppMsgDataEntity(CheckBoxButton* checkbox = nullptr);
    ~WhatsAppMsgDataEntity() override;

    int kind() const override { return RecordKind::WhatsAppMsgDataEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::WhatsAppMsgDataEntity || BaseEntity::isKindOf(kind);
    }

    // As a text message's short date (ShortDate), made while the stored text is empty.
    QString msgShortDateStr();
    void setMsgShortDateStr(const QString& v) { m_msgShortDateStr = v; }

    RecordField<qint32> zpk;
    RecordField<qint32> msgStatus { -1 };
    RecordField<qint32> msgType { -1 };
    RecordField<qint32> chatSession { -1 };
    // Non-zero when the phone's owner sent it.
    RecordField<qint32> isFromMe;
    RecordField<qint32> attachmentItem { -1 };
    RecordField<qint64> msgDate;
    RecordField<qint64> msgSentDate;
    // Messenger addresses of sender and receiver; the sender's chosen name.
    RecordField<QString> fromContactJid { QStringLiteral("") };
    RecordField<QString> toContactJid { QStringLiteral("") };
    RecordField<QString> pushName { QStringLiteral("") };
    // The message's network identifier.
    RecordField<QString> stanzId { QStringLiteral("") };
    RecordField<QString> msgText { QStringLiteral("") };
    RecordField<qint64> messageSize;
    // The group member who sent it.
    RecordField<qint32> memberId;
    // Display texts of the dates, as the reader sets them.
    RecordField<QString> msgDateText { QStringLiteral("") };
    RecordField<QString> msgReadDateText { QStringLiteral("") };
    RecordField<QString> sendChatName { QStringLiteral("") };
    RecordField<qint32> attachZpk;
    RecordField<qint64> attachFileSize;
    RecordField<qint32> attachMsgId { -1 };
    // The attachment on the phone; a shared link; a shared contact card;
    // the thumbnail; the attachment's identifier.
    RecordField<QString> attachLocalPath { QStringLiteral("") };
    RecordField<QString> attachUrl { QStringLiteral("") };
    RecordField<QString> attachTitle { QStringLiteral("") };
    RecordField<QString> attachVcardName { QStringLiteral("") };
    RecordField<QString> attachVcardString { QStringLiteral("") };
    RecordField<QString> attachThumbPath { QStringLiteral("") };
    RecordField<QString> attachID { QStringLiteral("") };
    // The attachment files found for the message, owned.
    RecordField<QList<std::shared_ptr<WhatsAppAttachmentsContentEntity>>> matchAttachmentList;
    // Raw content, unparsed.
    RecordField<QByteArray> msgContentData;

private:
    QString m_msgShortDateStr { QStringLiteral("") };
    std::shared_ptr<RecordCheckBox> m_checkBox;
};

class WhatsAppAttachmentsContentEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(bool isThumbImage MEMBER isThumbImage)
    Q_PROPERTY(QString attachFileName MEMBER attachFileName)
    Q_PROPERTY(qint64 attachFileSize MEMBER attachFileSize)
    Q_PROPERTY(QString attachFilePath MEMBER attachFilePath)
    Q_PROPERTY(qint32 attachType MEMBER attachType)

public:
    int kind() const override { return RecordKind::WhatsAppAttachmentsContentEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::WhatsAppAttachmentsContentEntity || BaseEntity::isKindOf(kind);
    }

    RecordField<bool> isThumbImage;
    RecordField<QString> attachFileName { QStringLiteral("") };
    RecordField<qint64> attachFileSize;
    RecordField<QString> attachFilePath { QStringLiteral("") };
    RecordField<qint32> attachType;
};

class WhatsAppGroupInfoEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk MEMBER zpk)
    Q_PROPERTY(qint32 chatSession MEMBER chatSession)
    Q_PROPERTY(qint64 createGroupDate MEMBER createGroupDate)
    Q_PROPERTY(QString createGroupJid MEMBER createGroupJid)
    Q_PROPERTY(QString pictureId MEMBER pictureId)
    Q_PROPERTY(QString picturePath MEMBER picturePath)

public:
    int kind() const override { return RecordKind::WhatsAppGroupInfoEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::WhatsAppGroupInfoEntity || BaseEntity::isKindOf(kind);
    }

    RecordField<qint32> zpk;
    RecordField<qint32> chatSession { -1 };
    RecordField<qint64> createGroupDate;
    // Messenger address of the group's creator.
    RecordField<QString> createGroupJid { QStringLiteral("") };
    // The group picture.
    RecordField<QString> pictureId { QStringLiteral("") };
    RecordField<QString> picturePath { QStringLiteral("") };
};

class WhatsAppGroupMemberEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk MEMBER zpk)
    Q_PROPERTY(qint32 isAdmin MEMBER isAdmin)
    Q_PROPERTY(qint32 chatSession MEMBER chatSession)
    Q_PROPERTY(QString contactName MEMBER contactName)
    Q_PROPERTY(QString memberJid MEMBER memberJid)

public:
    int kind() const override { return RecordKind::WhatsAppGroupMemberEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::WhatsAppGroupMemberEntity || BaseEntity::isKindOf(kind);
    }

    RecordField<qint32> zpk;
    // Non-zero for an administrator of the group.
    RecordField<qint32> isAdmin;
    RecordField<qint32> chatSession { -1 };
    RecordField<QString> contactName { QStringLiteral("") };
    RecordField<QString> memberJid { QStringLiteral("") };
};

// A path and the matching path inside the backup.
class ProfileEntity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString turePath MEMBER turePath)
    Q_PROPERTY(QString backupPath MEMBER backupPath)

public:
    RecordField<QString> turePath { QStringLiteral("") };
    RecordField<QString> backupPath { QStringLiteral("") };
};
