// QQ records: display names and identifiers, and the message summaries.
#include "Marrowfield/QQChatRecords.h"
#include "Platform/Localization.h"
#include "RecordChecks.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected texts go through the same lookup as the summaries, so the tests check which key is used
// and do not depend on the wording.
QString loc(const char* key) { return Platform::localized(QString::fromLatin1(key)); }

TEST(QQChatRecordsTest, DisplayNamesAndIdentifiers)
{
    // The first four columns are input, the last four the names and identifiers expected from a
    // contact and from an account.
    const struct {
        QString realName, nickName, markName, userName;
        QString contactName, contactID, accountName, accountID;
    } cases[] = {
        { u"Bob Li"_s, u"Bo"_s, u"B"_s, u"10001"_s, u"Bob Li"_s, u"B"_s, u"Bob Li"_s, u"10001"_s },
        { u""_s, u"Bo"_s, u"B"_s, u"10001"_s, u"Bo"_s, u"B"_s, u"Bo"_s, u"10001"_s },
        { u""_s, u""_s, u"B"_s, u"10001"_s, u"B"_s, u"B"_s, u"10001"_s, u"10001"_s },
        { {}, {}, u""_s, u"10001"_s, u"10001"_s, u"10001"_s, u"10001"_s, u"10001"_s },
        { {}, {}, {}, u""_s, QString(), QString(), QString(), QString() },
    };
    // A contact's name falls back from real name to nickname, mark name and user name, and its ID
    // from mark name to user name. An account skips the mark name: with only "B" and "10001"
    // filled, the contact shows "B" but the account "10001".
    for (const auto& c : cases) {
        QQ contact;
        contact.realName = c.realName;
        contact.nickName = c.nickName;
        contact.markName = c.markName;
        contact.userName = c.userName;
        EXPECT_EQ(contact.displayName(), c.contactName);
        // QString's == treats null and empty as equal, so nullness is compared apart. In the last
        // row an empty user name comes out as null.
        EXPECT_EQ(contact.displayName().isNull(), c.contactName.isNull());
        EXPECT_EQ(contact.ID(), c.contactID);
        QQChat account;
        account.realName = c.realName;
        account.nickName = c.nickName;
        account.userName = c.userName;
        EXPECT_EQ(account.displayName(), c.accountName);
        EXPECT_EQ(account.ID(), c.accountID);
        EXPECT_EQ(account.ID().isNull(), c.accountID.isNull());
    }
}

TEST(QQChatRecordsTest, MessageSummaries)
{
    // The lambda is generic because the record classes passed to it each have a title of their
    // own. Returning RecordRef lets them share one table.
    const auto titled = [](auto record, const QString& title) {
        record->title = title;
        return RecordRef(record);
    };
    auto place = std::make_shared<QQGeo>();
    place->label = u"Harbour"_s;
    // Type 1 ignores its text, while 109 prefers it. A link title that is empty but set stays
    // empty; only a link without content gets the fixed text. Content of the wrong class counts as
    // none: the QQFile under 7141 falls back to the subscription text. Type 2 has no fixed text
    // and gives its message, or an empty string.
    expectSummaries<QQMessage>({
        { 1, nullptr, u"x"_s, loc("Message_Image") },
        { 4, nullptr, {}, loc("Message_File") },
        { 15, nullptr, {}, loc("Message_Video_Call") },
        { 109, nullptr, u"Hello"_s, u"Hello"_s },
        { 109, nullptr, {}, loc("Message_Revoke") },
        { 141, titled(std::make_shared<QQLink>(), u"T"_s), {}, u"T"_s },
        { 141, titled(std::make_shared<QQLink>(), u""_s), {}, u""_s },
        { 141, nullptr, {}, loc("Message_Link") },
        { 337, place, {}, u"Harbour"_s },
        { 337, std::make_shared<QQGeo>(), {}, loc("Message_Location") },
        { 351, nullptr, {}, loc("Message_Emoji") },
        { 7132, titled(std::make_shared<QQEmailNotice>(), u"Mail"_s), {}, u"Mail"_s },
        { 7132, nullptr, {}, loc("Message_Email_Notice") },
        { 7141, titled(std::make_shared<QQSubscription>(), u"News"_s), {}, u"News"_s },
        { 7141, std::make_shared<QQFile>(), {}, loc("Message_Subscription") },
        { 7337, titled(std::make_shared<QQWeather>(), u"Rain"_s), {}, u"Rain"_s },
        { 7337, nullptr, {}, loc("Message_Weather") },
        { 2, nullptr, {}, u""_s },
        { 2, nullptr, u"hi"_s, u"hi"_s },
    });
}

TEST(QQChatRecordsTest, DateTextIsMadeOnceAndFileSizesPass2GB)
{
    const GmtZone gmt;
    QQMessage m;
    // Seconds since 1970. The text is kept from the first call, so the later 0 does not turn it
    // into a 1970 date.
    m.createTime = 1551796200;
    EXPECT_EQ(m.msgDateText(), u"2019-03-05 14:30"_s);
    m.createTime = 0;
    EXPECT_EQ(m.msgDateText(), u"2019-03-05 14:30"_s);

    QQFile file;
    // 3 << 31 is 6442450944. The cast comes before the shift, which would overflow an int. Reading
    // it back by name checks that the property is 64 bits wide as well as the member.
    file.fileSize = qint64(3) << 31;
    EXPECT_EQ(file.property("fileSize").toLongLong(), qint64(3) << 31) << "a file may pass 2 GB";
}

} // namespace
