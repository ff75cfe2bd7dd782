// Chats, messages, attachments and attachment files: the totals the selection
// shows, the paths the transcript views open, the short date and the check box.
#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/MessageAndChatRecords.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/Localization.h"
#include "TreeFixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

namespace {

// Builds small trees in memory, a message over its attachments over their files, and compares what
// each level reports about itself. The helpers work from the bottom up and link parent and child
// in both directions, so totals can be read at any level. Later tests look at fresh records, then
// at the short date under a replaced clock, and last at check boxes, where work queued by another
// thread shows only after the main queue is drained.
std::shared_ptr<AttachDetailEntity> file(qint64 size, const QString& path = QString())
{
    auto f = std::make_shared<AttachDetailEntity>();
    f->setFileSize(size);
    f->setBackupFilePath(path);
    return f;
}

std::shared_ptr<SMSAttachmentEntity> attachment(const QList<std::shared_ptr<AttachDetailEntity>>& files)
{
    auto a = std::make_shared<SMSAttachmentEntity>();
    for (const auto& f : files) {
        // Both links are set by hand: the file's way up to its attachment and the attachment's
        // list of children.
        f->setParent(a);
        a->addChild(f);
    }
    return a;
}

std::shared_ptr<MessageDataEntity> message(const QString& text, qint64 size, const QList<qint64>& attachmentSizes)
{
    auto m = std::make_shared<MessageDataEntity>();
    m->setMsgText(text);
    m->setMessageSize(size);
    for (const qint64 s : attachmentSizes) {
        // Each size becomes an attachment of its own with one file and no path, so { 100, 200 }
        // gives two items and 300 bytes.
        auto a = attachment({ file(s) });
        a->setParent(m);
        m->addChild(a);
    }
    return m;
}

struct Totals {
    quint64 totalSize, totalCount, selectedSize, selectedCount;
};

Totals totalsOf(MessageDataEntity& m) { return { m.totalSize(), m.totalCount(), m.selectedSize(), m.selectedCount() }; }

void expectTotals(MessageDataEntity& m, Totals want, const char* what)
{
    // All four values are checked without stopping at the first mismatch; `what` names the step,
    // since a failure is reported at these shared lines.
    const Totals got = totalsOf(m);
    EXPECT_EQ(got.totalSize, want.totalSize) << what;
    EXPECT_EQ(got.totalCount, want.totalCount) << what;
    EXPECT_EQ(got.selectedSize, want.selectedSize) << what;
    EXPECT_EQ(got.selectedCount, want.selectedCount) << what;
}

TEST(MessageRecordsTest, MessageTotalsCountTextOnlyWhenPresent)
{
    // The text counts as one item of the message's own size. Unticking it leaves the totals at 10
    // and 1 and takes only the selected pair to zero.
    auto hi = message(QStringLiteral("Hi"), 10, {});
    expectTotals(*hi, { 10, 1, 10, 1 }, "ticked text");
    hi->setCheckState(CheckState::Off, true, nullptr);
    expectTotals(*hi, { 10, 1, 0, 0 }, "unticked text");

    // Empty text adds no item, so the count is 2 rather than 3 and the size is 100 + 200.
    auto pictures = message(QStringLiteral(""), 0, { 100, 200 });
    expectTotals(*pictures, { 300, 2, 300, 2 }, "two attachments ticked");
    const RefreshList attachments = pictures->attachmentData();
    attachments.at(1)->setCheckState(CheckState::Off, true, nullptr);
    // With the message mixed, the selected totals come from the children that are still ticked:
    // 100 bytes, one item.
    pictures->setCheckState(CheckState::Mixed);
    expectTotals(*pictures, { 300, 2, 100, 1 }, "only the first attachment ticked");

    // With neither text nor attachments there is nothing to count, so even a ticked message
    // selects no items.
    for (const CheckState state : { CheckState::On, CheckState::Off }) {
        auto empty = message(QString(), 0, {});
        empty->setCheckState(state);
        EXPECT_EQ(empty->totalCount(), 0u);
        EXPECT_EQ(empty->selectedCount(), 0u);
    }

    // A filter that hides the second attachment leaves it out of every total.
    pictures->setCheckState(CheckState::On, true, nullptr);
    const auto hidden = attachments.at(1);
    // The second attachment was ticked again first, so its absence from the selected totals is due
    // to the filter. The lambda keeps its own reference to the attachment and compares addresses,
    // not contents.
    pictures->setFilterPre(makeFilterPre([hidden](Base& b) { return &b != hidden.get(); }));
    expectTotals(*pictures, { 100, 1, 100, 1 }, "filtered");
}

TEST(MessageRecordsTest, AttachmentPathsAndSizes)
{
    // An attachment without files answers with empty paths and size zero.
    auto none = attachment({});
    EXPECT_TRUE(none->filePath().isEmpty());
    EXPECT_TRUE(none->perviewFilePath().isEmpty());
    EXPECT_EQ(none->totalFileSize(), 0);

    // The first file gives the path and the second the preview. A single file is not offered as
    // its own preview.
    auto one = attachment({ file(1, QStringLiteral("/b/ab/1")) });
    EXPECT_EQ(one->filePath(), QStringLiteral("/b/ab/1"));
    EXPECT_TRUE(one->perviewFilePath().isEmpty());

    // 3 GB + 2 GB is 5368709120 bytes, more than 32 bits hold, so a narrower sum on the way would
    // show here.
    const qint64 gb = qint64(1) << 30;
    auto big = attachment({ file(3 * gb, QStringLiteral("/b/full")), file(2 * gb, QStringLiteral("/b/preview")) });
    EXPECT_EQ(big->totalFileSize(), 5 * gb);
    EXPECT_EQ(big->totalSize(), quint64(5 * gb));
    EXPECT_EQ(big->perviewFilePath(), QStringLiteral("/b/preview"));
}

TEST(MessageRecordsTest, AttachmentFileCountsAsOneItemOfItsSize)
{
    auto f = file(500);
    EXPECT_EQ(f->totalSize(), 500u);
    EXPECT_EQ(f->totalCount(), 1u);
    EXPECT_EQ(f->selectedSize(), 500u);
    // Until a total is set, the file size of 500 stands in for it; a set total of 700 then takes
    // precedence.
    f->setTotalSize(700);
    EXPECT_EQ(f->totalSize(), 700u);
    f->setCheckState(CheckState::Mixed);
    EXPECT_EQ(f->selectedCount(), 0u) << "mixed is not selected";
    // -1 marks a file whose type was never set.
    EXPECT_EQ(f->attachType(), -1);
}

TEST(MessageRecordsTest, ChatAndMessageDefaults)
{
    SMSChatDataEntity chat;
    // Null and empty strings differ here: the service starts as a non-null string, the contact
    // name as a null one.
    EXPECT_FALSE(chat.handleService().isNull());
    EXPECT_TRUE(chat.contactName().isNull());
    // The append has to reach the chat's own list; on a returned copy the size below would still
    // be 0.
    chat.addressArray().append(QStringLiteral("+1 555 0100"));
    EXPECT_EQ(chat.addressArray().size(), 1);
    chat.setRowId(7);
    EXPECT_EQ(chat.contactRowID(), 7);

    MessageDataEntity m;
    EXPECT_FALSE(m.msgText().isNull());
    EXPECT_TRUE(m.guid().isNull());
    EXPECT_TRUE(m.attachmentInfoDic().isEmpty());
    EXPECT_EQ(m.checkState(), CheckState::On);
    // The transcript views read these by name.
    for (const char* name : { "msgDate", "isSent", "msgText", "isAttachments", "attachmentCount" })
        EXPECT_TRUE(m.property(name).isValid()) << name;
    // property() gives an invalid QVariant for an undeclared name, so renaming a property fails
    // here.
    EXPECT_TRUE(chat.property("handleService").isValid());
    EXPECT_TRUE(chat.property("headImage").isValid());
    EXPECT_TRUE(SMSAttachmentEntity().property("mimeType").isValid());
    EXPECT_TRUE(AttachDetailEntity().property("backupFilePath").isValid());
}

// The clock set through ExtendTool outlives the fixture object, so TearDown has to clear it or
// later tests would run on the fixed date.
class ShortDateTest : public ::testing::Test {
protected:
    // Wednesday 16 December 2026, noon, local time.
    void SetUp() override
    {
        ExtendTool::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0)); });
    }
    void TearDown() override { ExtendTool::setClock({}); }
};

TEST_F(ShortDateTest, RecentDaysByNameOlderByDate)
{
    // Every stamp is taken at 09:05 local time, so the expected strings differ only in their day
    // part.
    const auto stamp = [](QDate day) { return qint64(ExtendTool::getTimeStampFrom2001(QDateTime(day, QTime(9, 5)))); };
    const QString time = QStringLiteral(" 09:05 AM");
    struct Case {
        QDate day;
        QString want;
    };
    const QDate old(2025, 3, 4);
    const QDate saturday(2026, 12, 12);
    // Counting back from the 16th, today and the two days before it are named; the 12th, four days
    // back, is already written as a date.
    const Case cases[] = {
        { QDate(2026, 12, 16), Platform::localized(QStringLiteral("Day_1")) + time },
        { QDate(2026, 12, 15), Platform::localized(QStringLiteral("Day_2")) + time },
        { QDate(2026, 12, 14), Platform::localized(QStringLiteral("Day_3")) + time },
        { saturday, saturday.toString(ExtendTool::systemDateFormatter()) + time },
        { old, old.toString(ExtendTool::systemDateFormatter()) + time },
    };
    for (const Case& c : cases) {
        MessageDataEntity m;
        m.setMsgDate(stamp(c.day));
        EXPECT_EQ(m.msgShortDateStr(), c.want) << c.day.toString(Qt::ISODate).toStdString();
    }

    // The string is kept after its first read, so a new date alone does not change it. Setting a
    // null string drops the kept one, and the next read builds it from the current date.
    MessageDataEntity kept;
    kept.setMsgDate(stamp(QDate(2026, 12, 16)));
    const QString first = kept.msgShortDateStr();
    kept.setMsgDate(stamp(old));
    EXPECT_EQ(kept.msgShortDateStr(), first) << "made once";
    kept.setMsgShortDateStr(QString());
    EXPECT_EQ(kept.msgShortDateStr(), old.toString(ExtendTool::systemDateFormatter()) + time);
}

TEST(MessageCheckBoxTest, MadeOnTheMainThreadOnly)
{
    // On the main thread the box is there at once, 14 by 14, and ticked like the message's default
    // state.
    auto onMain = std::make_shared<MessageDataEntity>();
    auto* box = qobject_cast<CheckBoxButton*>(onMain->checkButton());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frame().size(), QSizeF(14, 14));
    EXPECT_EQ(box->state(), Platform::AppKit::Button::OnState);

    std::shared_ptr<MessageDataEntity> made;
    std::shared_ptr<MessageDataEntity> dropped;
    std::thread worker([&made, &dropped] {
        made = std::make_shared<MessageDataEntity>();
        dropped = std::make_shared<MessageDataEntity>();
        EXPECT_EQ(made->checkButton(), nullptr);
    });
    worker.join();
    // Released before the main queue runs, so anything queued for this message must cope with its
    // being gone.
    dropped.reset();
    EXPECT_EQ(made->checkButton(), nullptr) << "not before the main queue ran";
    drainMainQueue();
    auto* late = qobject_cast<CheckBoxButton*>(made->checkButton());
    ASSERT_NE(late, nullptr);
    // A QObject belongs to the thread that made it, so this shows the box was made here and not on
    // the worker.
    EXPECT_EQ(late->thread(), QThread::currentThread());
    EXPECT_EQ(late->state(), Platform::AppKit::Button::OnState);

    // A supplied box is kept and given the usual size. It is a local declared before the message,
    // so it outlives the message, which must not delete it.
    CheckBoxButton own;
    MessageDataEntity supplied(&own);
    EXPECT_EQ(supplied.checkButton(), &own);
    EXPECT_EQ(own.frame().size(), QSizeF(14, 14));
}

} // namespace
