// Viber records: the kind of a call, the message summaries and date text, and
// a person's display name and identifier.
#include "Marrowfield/ViberRecords.h"
#include "Platform/Localization.h"
#include "RecordChecks.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

QString loc(const char* key) { return Platform::localized(QString::fromLatin1(key)); }

TEST(ViberRecordsTest, CallKinds)
{
    // The rows fix the precedence. Video is decided first, so missed_video is 3 and not 5; then
    // missed beats outgoing, so outgoing_missed is 5 and not 2. Case matters: Outgoing with a
    // capital falls through to 1, as a null text does.
    const struct {
        QString callType;
        qint64 want;
    } cases[] = { { u"outgoing_video"_s, 4 }, { u"missed_video"_s, 3 }, { u"incoming video"_s, 3 }, { u"missed"_s, 5 },
        { u"outgoing_missed"_s, 5 }, { u"outgoing"_s, 2 }, { u"Outgoing"_s, 1 }, { u"incoming"_s, 1 },
        { QString(), 1 } };
    for (const auto& c : cases) {
        ViberCall call;
        call.callType = c.callType;
        EXPECT_EQ(call.messageType(), c.want) << c.callType.toStdString();
    }
}

TEST(ViberRecordsTest, MessageSummaries)
{
    // Both helpers return the common RecordRef, so one table can mix calls, files and places as
    // content.
    const auto call = [](qint32 count) {
        auto c = std::make_shared<ViberCall>();
        c->callCount = count;
        return RecordRef(c);
    };
    const auto file = [](const QString& type) {
        auto f = std::make_shared<ViberAttachFile>();
        f->type = type;
        return RecordRef(f);
    };
    auto place = std::make_shared<ViberGeo>();
    place->label = u"Harbour"_s;
    // The number in brackets is the callCount of a call; missing content or a file gives (0), and
    // kind 5 shows no number at all. Kind 7 goes by the file's type and falls back to the emoji
    // text.
    expectSummaries<VMessage>({
        { 1, call(1), {}, loc("CallType_Viber_CallIn") + u"(1)"_s },
        { 2, call(3), {}, loc("CallType_Viber_CallOut") + u"(3)"_s },
        { 2, nullptr, {}, loc("CallType_Viber_CallOut") + u"(0)"_s },
        { 3, call(2), {}, loc("CallType_Video_CallIn") + u"(2)"_s },
        { 4, file(u"video"_s), {}, loc("CallType_Video_CallOut") + u"(0)"_s },
        { 5, call(9), {}, loc("CallType_Missed_Call") },
        { 6, place, {}, u"Harbour"_s },
        { 6, std::make_shared<ViberGeo>(), {}, loc("Message_Location") },
        { 7, file(u"picture"_s), {}, loc("Message_Image") },
        { 7, file(u"video"_s), {}, loc("Message_Video") },
        { 7, file(u"audio"_s), {}, loc("Message_Voice") },
        { 7, file(u"sticker"_s), {}, loc("Message_Emoji") },
        { 7, nullptr, {}, loc("Message_Emoji") },
        { 0, nullptr, u"hi"_s, u"hi"_s },
        { 8, nullptr, {}, u""_s },
    });
}

TEST(ViberRecordsTest, PersonNames)
{
    // Empty and null texts are both passed over. The name prefers userName, then shortName, and
    // can come down to phone; the identifier takes phoneNumber before phone.
    const struct {
        QString userName, shortName, phoneNumber, phone;
        QString displayName, id;
    } cases[] = {
        { u"Ann"_s, u"A"_s, u"+1 555"_s, u"555"_s, u"Ann"_s, u"+1 555"_s },
        { u""_s, u"A"_s, {}, u"555"_s, u"A"_s, u"555"_s },
        { u""_s, u""_s, u""_s, u"555"_s, u"555"_s, u"555"_s },
        { {}, {}, {}, {}, QString(), QString() },
    };
    // Both classes run through the same table, so a rule changed for one of them alone fails here.
    const std::function<std::shared_ptr<ViberPerson>()> makers[]
        = { [] { return std::make_shared<ViberChat>(); }, [] { return std::make_shared<VContact>(); } };
    for (const auto& make : makers) {
        for (const auto& c : cases) {
            const auto person = make();
            person->userName = c.userName;
            person->shortName = c.shortName;
            person->phoneNumber = c.phoneNumber;
            person->phone = c.phone;
            EXPECT_EQ(person->displayName(), c.displayName) << person->metaObject()->className();
            // Qt compares a null and an empty QString as equal, so nullness needs its own check.
            EXPECT_EQ(person->displayName().isNull(), c.displayName.isNull());
            EXPECT_EQ(person->ID(), c.id) << person->metaObject()->className();
        }
    }
}

TEST(ViberRecordsTest, DateTextTellsTheEpochBySize)
{
    const GmtZone gmt;
    // All three rows are the same moment: seconds since 1970, nanoseconds since 1970, and seconds
    // since 2001, where 573489000 + 978307200 = 1551796200.
    const struct {
        double date;
        QString want;
    } cases[] = { { 1551796200, u"2019-03-05 14:30"_s }, { 1551796200e9, u"2019-03-05 14:30"_s },
        { 573489000, u"2019-03-05 14:30"_s } };
    for (const auto& c : cases) {
        VMessage m;
        m.date = c.date;
        EXPECT_EQ(m.msgDateText(), c.want) << c.date;
        // The text is kept from the first call, so the date has to be set before anyone reads it.
        m.date = 0;
        EXPECT_EQ(m.msgDateText(), c.want) << "never rebuilt";
    }
}

} // namespace
