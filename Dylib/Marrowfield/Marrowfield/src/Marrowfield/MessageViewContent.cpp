/*
 * Flattens message records into plain values for the views. Two levels of children are walked:
 * attachments under the message, then files under each attachment, with dynamic casts picking out
 * the expected classes at both levels.
 */
#include "Marrowfield/MessageViewContent.h"

#include "Marrowfield/MessageAndChatRecords.h"

MessageContent messageViewContent(const MessageDataEntity& message)
{
    MessageContent content;
    content.isSent = message.isSent();
    content.msgText = message.msgText();
    content.isAttachments = message.isAttachments();
    content.attachmentCount = message.attachmentCount();
    content.msgDate = double(message.msgDate());
    for (const auto& child : message.childs()) {
        const auto attachment = std::dynamic_pointer_cast<SMSAttachmentEntity>(child);
        // Children of other classes are skipped, while an attachment without files is still listed
        // with its MIME type.
        if (!attachment)
            continue;
        MessageAttachment shown;
        shown.mimeType = attachment->mimeType();
        for (const auto& fileChild : attachment->childs())
            if (const auto file = std::dynamic_pointer_cast<AttachDetailEntity>(fileChild))
                shown.files.append(MessageAttachmentFile { file->backupFilePath(), file->fileName() });
        content.attachments.append(shown);
    }
    return content;
}

ChatContent chatViewContent(const SMSChatDataEntity& chat)
{
    return ChatContent { chat.handleService(), chat.headImage() };
}
