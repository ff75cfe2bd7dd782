// The values the message views show, copied out of a chat and a message with attachments.
#include "Marrowfield/MessageViewContent.h"
#include "Marrowfield/MessageAndChatRecords.h"

#include <gtest/gtest.h>

// Fills a message with two attachments of two files each, copies it with messageViewContent and
// compares the plain values that come out, then does the same for a chat with chatViewContent. The
// copies must keep the order of attachments and files, since the checks pick them by position.
TEST(MessageViewContent, CopiesWhatTheViewsRead)
{
    auto message = std::make_shared<MessageDataEntity>();
    // U+FFFC is the object replacement character; the copy must keep it in the text.
    message->setMsgText(QStringLiteral("Look") + QChar(0xFFFC));
    message->setIsSent(true);
    message->setMsgDate(700000020);
    message->setIsAttachments(true);
    message->setAttachmentCount(2);
    const QStringList mimes { QStringLiteral("image/jpeg"), QStringLiteral("application/pdf") };
    for (const QString& mime : mimes) {
        auto attachment = std::make_shared<SMSAttachmentEntity>();
        attachment->setMimeType(mime);
        for (const char* name : { "file", "preview" }) {
            auto file = std::make_shared<AttachDetailEntity>();
            // The name joins type and role, so each of the four files has a different one, while
            // the paths repeat across attachments.
            file->setFileName(mime + QLatin1Char('.') + QLatin1String(name));
            file->setBackupFilePath(QStringLiteral("/backup/") + QLatin1String(name));
            file->setParent(attachment);
            attachment->addChild(file);
        }
        attachment->setParent(message);
        message->addChild(attachment);
    }
    const MessageContent content = messageViewContent(*message);
    EXPECT_TRUE(content.isSent);
    EXPECT_EQ(content.msgText, message->msgText());
    EXPECT_TRUE(content.isAttachments);
    EXPECT_EQ(content.attachmentCount, 2);
    EXPECT_EQ(content.msgDate, 700000020.0);
    ASSERT_EQ(content.attachments.size(), 2);
    EXPECT_EQ(content.attachments.at(1).mimeType, QStringLiteral("application/pdf"));
    ASSERT_EQ(content.attachments.at(1).files.size(), 2);
    // Second attachment, first file: "application/pdf" + "." + "file".
    EXPECT_EQ(content.attachments.at(1).files.first(),
        (MessageAttachmentFile { QStringLiteral("/backup/file"), QStringLiteral("application/pdf.file") }));

    SMSChatDataEntity chat;
    chat.setHandleService(QStringLiteral("iMessage"));
    QImage face(8, 8, QImage::Format_RGB32);
    // A filled image makes the comparison below depend on defined pixels.
    face.fill(Qt::green);
    chat.setHeadImage(face);
    const ChatContent shown = chatViewContent(chat);
    EXPECT_EQ(shown.handleService, QStringLiteral("iMessage"));
    EXPECT_EQ(shown.headImage, face);
}
