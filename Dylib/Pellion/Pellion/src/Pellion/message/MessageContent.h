#pragma once
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// What the message views show of a conversation, as plain values. The records live in a
// library above this one; the host copies what the views read out of them.

// One file of an attachment: the first one of an attachment is the file itself.
struct MessageAttachmentFile {
    QString backupFilePath;
    QString fileName;
    bool operator==(const MessageAttachmentFile&) const = default;
};

struct MessageAttachment {
    QString mimeType;
    QList<MessageAttachmentFile> files;
    bool operator==(const MessageAttachment&) const = default;
};

// One message; U+FFFC in msgText marks where an attachment stands.
struct MessageContent {
    bool isSent = false;
    QString msgText;
    bool isAttachments = false;
    qint64 attachmentCount = 0;
    QList<MessageAttachment> attachments;
    double msgDate = 0; // seconds since 1 January 2001
    bool operator==(const MessageContent&) const = default;
};

// The conversation: the other party's service ("iMessage", "SMS"...) and picture.
struct ChatContent {
    QString handleService;
    QImage headImage;
};
