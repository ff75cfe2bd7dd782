// WhatsApp chats, messages, attachments and groups: defaults, the message's
// check box and short date, and a chat's totals over its shown messages.
#include "Marrowfield/WhatsAppRecords.h"
#include "Corvath/category/NSDateExtendTool.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/Localization.h"
#include "RecordChecks.h"
#include "TreeFixture.h"

#include <thread>

namespace {

// Covers all six record types in one go. The list given for a type names the properties to look at
// with the value expected of each. Pointers and lists are not in those lists and are checked by
// direct calls, so a new field of that kind needs a line of its own.
TEST(WhatsAppRecordsTest, Defaults)
{
    WhatsAppMsgDataEntity message;
    expectDefaults(message,
        { { "msgStatus", -1 }, { "msgType", -1 }, { "chatSession", -1 }, { "attachmentItem", -1 },
            { "attachMsgId", -1 }, { "isFromMe", 0 }, { "msgText", QStringLiteral("") },
            { "fromContactJid", QStringLiteral("") }, { "attachID", QStringLiteral("") },
            { "msgDateText", QStringLiteral("") }, { "attachFileSize", qint64(0) } });
    EXPECT_TRUE(message.matchAttachmentList().isEmpty());
    EXPECT_TRUE(message.msgContentData().isNull());

    WhatsAppChatDataEntity chat;
    expectDefaults(chat,
        { { "contactJid", QStringLiteral("") }, { "lastPushName", QStringLiteral("") }, { "timeStr", QString() },
            { "messageSize", qint64(0) }, { "groupInfo", 0 } });
    EXPECT_FALSE(chat.isDeleted());
    EXPECT_EQ(chat.groupInfoEntity(), nullptr);
    EXPECT_TRUE(chat.groupMemberList().isEmpty());

    expectDefaults(WhatsAppGroupInfoEntity(), { { "chatSession", -1 }, { "createGroupJid", QStringLiteral("") } });
    expectDefaults(WhatsAppGroupMemberEntity(), { { "chatSession", -1 }, { "memberJid", QStringLiteral("") } });
    expectDefaults(WhatsAppAttachmentsContentEntity(),
        { { "isThumbImage", false }, { "attachFileName", QStringLiteral("") }, { "attachType", 0 } });
    expectDefaults(ProfileEntity(), { { "turePath", QStringLiteral("") }, { "backupPath", QStringLiteral("") } });
}

// On the main thread the constructor sizes and ticks the given box before it returns. On another
// thread it leaves that work to the main queue, so the box changes only once the queue has run.
TEST(WhatsAppRecordsTest, CheckBoxIsSetOnTheMainThread)
{
    CheckBoxButton given;
    WhatsAppMsgDataEntity onMain(&given);
    EXPECT_EQ(onMain.checkButton(), &given);
    EXPECT_EQ(given.frame().size(), QSizeF(14, 14));
    EXPECT_EQ(given.state(), Platform::AppKit::Button::OnState);

    CheckBoxButton later;
    std::shared_ptr<WhatsAppMsgDataEntity> made;
    // The join lets the main thread read what the worker wrote. It also blocks the main thread, so
    // the constructor must queue its work and return: waiting there for the main queue would
    // deadlock.
    std::thread worker([&made, &later] { made = std::make_shared<WhatsAppMsgDataEntity>(&later); });
    worker.join();
    EXPECT_EQ(later.state(), Platform::AppKit::Button::OffState) << "not before the main queue ran";
    drainMainQueue();
    EXPECT_EQ(made->checkButton(), &later);
    EXPECT_EQ(later.frame().size(), QSizeF(14, 14));
    EXPECT_EQ(later.state(), Platform::AppKit::Button::OnState);
}

TEST(WhatsAppRecordsTest, ShortDateIsMadeOnceUntilCleared)
{
    // Fixes the present at noon on 16 December 2026, since the day word depends on today's date:
    // the 16th gives Day_1 and the 15th gives Day_2.
    ExtendTool::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0)); });
    const auto stamp = [](QDate day) { return qint64(ExtendTool::getTimeStampFrom2001(QDateTime(day, QTime(9, 5)))); };
    WhatsAppMsgDataEntity message;
    message.msgDate = stamp(QDate(2026, 12, 16));
    const QString today = Platform::localized(QStringLiteral("Day_1")) + QStringLiteral(" 09:05 AM");
    EXPECT_EQ(message.msgShortDateStr(), today);
    // Assigning the date does not drop the text already made from it. Code that changes the date
    // of a message has to clear the short date too, as the setter call below does.
    message.msgDate = stamp(QDate(2026, 12, 15));
    EXPECT_EQ(message.msgShortDateStr(), today) << "kept";
    message.setMsgShortDateStr(QStringLiteral(""));
    EXPECT_EQ(message.msgShortDateStr(), Platform::localized(QStringLiteral("Day_2")) + QStringLiteral(" 09:05 AM"));
    // The clock is static and would stay fixed for later tests. The checks above do not end the
    // test when they fail, so this line is still reached.
    ExtendTool::setClock({});
}

TEST(WhatsAppRecordsTest, ChatSumsItsShownMessages)
{
    auto chat = std::make_shared<WhatsAppChatDataEntity>();
    QList<std::shared_ptr<WhatsAppMsgDataEntity>> messages;
    for (const quint64 size : { 100u, 250u }) {
        auto message = std::make_shared<WhatsAppMsgDataEntity>();
        message->setTotalCount(1);
        message->setTotalSize(size);
        message->setParent(chat);
        chat->addChild(message);
        messages.append(message);
    }
    // Sums the two children: 100 + 250 for the size and 1 + 1 for the count.
    EXPECT_EQ(chat->totalSize(), 350u);
    EXPECT_EQ(chat->totalCount(), 2u);
    const auto hidden = messages.at(1);
    // The filter returns true for messages to show and compares addresses, so it drops exactly the
    // second message. That leaves 100 and 1, which shows that totals read earlier are not kept
    // once the filter changes.
    chat->setFilterPre(makeFilterPre([hidden](Base& b) { return &b != hidden.get(); }));
    EXPECT_EQ(chat->totalSize(), 100u);
    EXPECT_EQ(chat->totalCount(), 1u);
}

} // namespace
