// Call history and voice memos: defaults, the kind names, the date texts made
// once, and a call counted as one item.
#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/CallHistoryAndVoiceMemoRecords.h"
#include "Marrowfield/RecordValues.h"
#include "Platform/Localization.h"
#include "RecordChecks.h"

#include <limits>

namespace {

TEST(CallHistoryRecordsTest, Defaults)
{
    CallHistoryDataEntity call;
    // QString compares null and empty as equal, so the name has to be asked for both.
    EXPECT_TRUE(call.name().isEmpty() && !call.name().isNull());
    expectDefaults(call,
        { { "callType", qint64(2) }, { "z_ent", 2 }, { "z_opt", 1 }, { "zoriginated", 1 }, { "read", 1 },
            { "zread", 0 }, { "answered", 0 }, { "address", QStringLiteral("") }, { "dateStr", QString() },
            { "zname", QString() }, { "date", 0.0 } });
    // The text follows the default kind 2, an outgoing call.
    EXPECT_EQ(call.callTypeString(), Platform::localized(QStringLiteral("CallType_Calling_Call")));

    CallContactModel party;
    expectDefaults(party, { { "contactName", QStringLiteral("") }, { "callHistoryCount", 0 } });
    party.contactName = QStringLiteral("Ann");
    // The party has no separate name to set: name() gives back contactName.
    EXPECT_EQ(party.name(), QStringLiteral("Ann"));

    ContactInfoModel card;
    expectDefaults(card, { { "firstName", QStringLiteral("") }, { "phoneContent", QStringLiteral("") } });
    EXPECT_TRUE(card.image().isNull());

    VoiceMemosEntity memo;
    expectDefaults(memo,
        { { "customLabel", QStringLiteral("") }, { "zPath", QStringLiteral("") }, { "backupPath", QStringLiteral("") },
            { "fileSize", qint64(0) } });
    memo.fileSize = qint64(5) << 30;
    EXPECT_EQ(memo.fileSize(), qint64(5) << 30) << "sizes hold past 32 bits";
    // The stored 9 wins although fileSize is over five thousand million by now; the total is not
    // worked out from the file.
    memo.setTotalSize(9);
    EXPECT_EQ(memo.totalSize(), 9u) << "stored totals";
    EXPECT_EQ(memo.totalCount(), 0u);
}

TEST(CallHistoryRecordsTest, KindNames)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    // 2^32, the step at which a number cut to 32 bits repeats. 2^32 + 1 would read as 1, 2^32 - 1
    // as -1 and -2^32 + 3 as 3, all of them kinds with a name.
    constexpr qint64 wrap32 = qint64(1) << 32;
    // A null key stands for a kind without a name, whose text is empty. Both -1 and 0 are missed
    // calls, so the named range runs from -1 to 7.
    const struct {
        qint64 type;
        const char* key;
    } cases[] = { { -2, nullptr }, { -1, "CallType_Missed_Call" }, { 0, "CallType_Missed_Call" },
        { 1, "CallType_Received_Call" }, { 2, "CallType_Calling_Call" }, { 3, "CallType_Canceled_Call" },
        { 4, "CallType_Missed_Facetime" }, { 5, "CallType_Calling_Facetime" }, { 6, "CallType_Received_Facetime" },
        { 7, "CallType_Canceled_Facetime" }, { 8, nullptr },
        // The ends of the range and their neighbours name no kind, nor do kinds that
        // would read as one when cut to 32 bits.
        { most, nullptr }, { most - 1, nullptr }, { least, nullptr }, { least + 1, nullptr }, { wrap32 + 1, nullptr },
        { wrap32 - 1, nullptr }, { -wrap32 + 3, nullptr } };
    for (const auto& c : cases) {
        // As a reader's dictionary sets it.
        CallHistoryDataEntity call;
        RecordValues::assignAll(call, { { QStringLiteral("callType"), c.type } });
        // The number must have arrived whole, or the text below would be judged for another kind;
        // hence the stop on failure.
        ASSERT_EQ(call.callType(), c.type);
        // The expected text goes through the same localization as the record's, so the check holds
        // in whatever language is active.
        const QString want = c.key ? Platform::localized(QString::fromLatin1(c.key)) : QStringLiteral("");
        EXPECT_EQ(call.callTypeString(), want) << c.type;
    }
}

TEST(CallHistoryRecordsTest, DateTextsAreMadeOnceFromTheFirstDate)
{
    // The clock times expected below, 14:30 and 2:30, are those of the stamp in GMT and would
    // differ in another zone.
    const GmtZone gmt;
    // 2019-03-05 14:30 GMT.
    const double stamp = 1551796200;

    CallHistoryDataEntity call;
    // Asked while date is still 0, the three give an invalid date and empty texts. That answer
    // must not be kept, or the real date set next would never show.
    EXPECT_FALSE(call.callDate().isValid());
    EXPECT_TRUE(call.callDateStr().isEmpty());
    EXPECT_TRUE(call.callTimeStr().isEmpty());
    call.date = stamp;
    EXPECT_EQ(call.callDate().toString(Qt::ISODate), QStringLiteral("2019-03-05T14:30:00")) << "a later date is taken";
    EXPECT_EQ(call.callDateStr(), QStringLiteral("March 05.2019"));
    EXPECT_EQ(call.callTimeStr(), QStringLiteral("14:30"));
    const QDateTime made = call.callDate();
    // Forty days on is 14 April, but the date and both texts were made from the first stamp and
    // stay at 5 March. Code that changes date after reading them will not see the change.
    call.date = stamp + 86400 * 40;
    EXPECT_EQ(call.callDate(), made);
    EXPECT_EQ(call.callDateStr(), QStringLiteral("March 05.2019"));
    EXPECT_EQ(call.callTimeStr(), QStringLiteral("14:30"));

    CallContactModel party;
    // Without a last call the text is empty, and as with the call this empty answer is not kept.
    EXPECT_EQ(party.lastcallStr(), QStringLiteral(""));
    party.lastcalldate = stamp;
    const QString text = party.lastcallStr();
    // Only parts of the text are checked, not its whole layout. 2:30 does not occur in 14:30, so a
    // 24-hour text would fail.
    EXPECT_TRUE(text.contains(QStringLiteral("2019")) && text.contains(QStringLiteral("2:30"))) << text.toStdString();
    party.lastcalldate = stamp + 86400 * 40;
    EXPECT_EQ(party.lastcallStr(), text);
}

TEST(CallHistoryRecordsTest, CallIsOneItemSelectedOnlyWhenTicked)
{
    // The total is 1 in each state, while the selection is 1 for On alone; Mixed counts like Off.
    const struct {
        CheckState state;
        quint64 selected;
    } cases[] = { { CheckState::On, 1 }, { CheckState::Off, 0 }, { CheckState::Mixed, 0 } };
    for (const auto& c : cases) {
        CallHistoryDataEntity call;
        call.setCheckState(c.state);
        EXPECT_EQ(call.totalCount(), 1u) << qint64(c.state);
        EXPECT_EQ(call.selectedCount(), c.selected) << qint64(c.state);
        // A call has no size to add, even when it is ticked.
        EXPECT_EQ(call.selectedSize(), 0u) << qint64(c.state);
    }
}

} // namespace
