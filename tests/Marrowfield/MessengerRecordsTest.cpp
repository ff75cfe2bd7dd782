// What the archived messenger records share: a message's check box made on
// its first read, and whole account trees through a keyed archive that makes
// only the classes it is given.
#include "Marrowfield/QQChatRecords.h"
#include "Marrowfield/ViberRecords.h"
#include "Marrowfield/WeChatRecords.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"
#include "RecordChecks.h"
#include "TreeFixture.h"

#include <QThread>

#include <cstring>
#include <functional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the same checks over three messenger families, each described by a way to make a message, a
// way to make a whole account and the classes its archive may create. Accounts go through
// RecordArchive to bytes and back and are compared with the originals. Other tests put archives
// together by hand from KeyedArchive objects and references, to reach unknown classes, shared
// records and loops that the sample accounts do not contain. The check box test depends on
// draining the main queue after its worker has ended.
struct MessengerFamily {
    const char* name;
    // Makes a new message on each call, so no check box or tick carries over from an earlier step.
    std::function<std::shared_ptr<MessengerMessage>()> message;
    // An account with a chat, its messages with content, and a friend.
    std::function<RecordRef()> account;
    // Passed to unarchive as the list of classes it may make; an object of another class is not
    // created.
    RecordClasses classes;
};

RecordRef weChatAccount()
{
    auto image = std::make_shared<WeChatImage>();
    image->fileName = u"a.jpg"_s;
    // 5 << 30 is 5368709120, past 32 bits; the cast comes before the shift so that the shift
    // itself is done in 64 bits.
    image->fileSize = quint64(5) << 30;
    image->hasPic = true;
    auto picture = std::make_shared<WeChatMessage>();
    picture->type = 3;
    picture->msgObj = image;
    picture->createTime = 1551796200;
    // This message has no msgObj, so the tree holds both a filled and an empty record reference.
    auto text = std::make_shared<WeChatMessage>();
    text->message = u"hi"_s;
    text->send = true;
    auto chat = std::make_shared<WeChatContact>();
    chat->userName = u"wxid_2"_s;
    chat->messages = RecordList { picture, text };
    // The low 32 bits of 3 << 32 are all zero, so a size cut to 32 bits would come back as 0.
    chat->messageSize = qint64(3) << 32;
    auto account = std::make_shared<WeChat>();
    account->nickName = u"Me"_s;
    account->chats = RecordList { chat };
    // The chat also stands in the list above, so one record is reached by two routes, and a plain
    // number sits beside it in the same dictionary. The RecordRef conversion matters: QVariant
    // stores the exact type, and readers ask for RecordRef.
    account->friends = QVariantMap { { u"wxid_2"_s, QVariant::fromValue(RecordRef(chat)) }, { u"count"_s, 1 } };
    return account;
}

RecordRef viberAccount()
{
    auto call = std::make_shared<ViberCall>();
    call->callType = u"outgoing_video"_s;
    call->callCount = 2;
    auto file = std::make_shared<ViberAttachFile>();
    file->type = u"picture"_s;
    file->fileSize = qint64(5) << 30;
    // 1.5 has an exact binary form, so no rounding can blur the comparison.
    file->duration = 1.5;
    auto calls = std::make_shared<VMessage>();
    calls->type = 4;
    // msgObj holds a different class in each of the two messages, so the class has to travel with
    // the object.
    calls->msgObj = call;
    calls->date = 573489000;
    auto picture = std::make_shared<VMessage>();
    picture->type = 7;
    picture->msgObj = file;
    picture->state = u"delivered"_s;
    auto chat = std::make_shared<VChat>();
    chat->isGroup = true;
    chat->groupName = u"Team"_s;
    chat->messages = RecordList { calls, picture };
    auto friendOne = std::make_shared<VContact>();
    friendOne->phone = u"555"_s;
    auto account = std::make_shared<ViberChat>();
    // Another value whose low 32 bits are zero: cut short, it would read back as 0.
    account->zpk = qint64(1) << 40;
    account->chats = RecordList { chat };
    account->friends = QVariantMap { { u"555"_s, QVariant::fromValue(RecordRef(friendOne)) } };
    return account;
}

RecordRef qqAccount()
{
    auto link = std::make_shared<QQLink>();
    link->title = u"T"_s;
    // Here summary is a list of strings, while the weather record below has a single string under
    // the same name.
    link->summary = QStringList { u"one"_s, u"two"_s };
    auto weather = std::make_shared<QQWeather>();
    weather->summary = u"rain"_s;
    auto shared = std::make_shared<QQMessage>();
    shared->type = 141;
    shared->msgObj = link;
    // A negative time checks that the sign survives; the account's birth below does the same.
    shared->createTime = -5;
    auto forecast = std::make_shared<QQMessage>();
    forecast->type = 7337;
    forecast->msgObj = weather;
    forecast->msgID = qint64(1) << 50;
    auto group = std::make_shared<QQ>();
    group->isGroup = true;
    group->memNum = 3;
    group->messages = RecordList { shared, forecast };
    // A dictionary of plain strings, unlike the friends below, which hold a record.
    group->members = QVariantMap { { u"10002"_s, u"Ann"_s } };
    auto account = std::make_shared<QQChat>();
    account->male = true;
    account->birth = -86400;
    account->chats = RecordList { group };
    account->friends = QVariantMap { { u"g"_s, QVariant::fromValue(RecordRef(group)) } };
    return account;
}

QList<MessengerFamily> families()
{
    return {
        { "WeChat", [] { return std::make_shared<WeChatMessage>(); }, weChatAccount, WeChatRecords::classes() },
        { "Viber", [] { return std::make_shared<VMessage>(); }, viberAccount, ViberRecords::classes() },
        { "QQ", [] { return std::make_shared<QQMessage>(); }, qqAccount, QQChatRecords::classes() },
    };
}

TEST(MessengerRecordsTest, MessageMakesItsCheckBoxOnFirstRead)
{
    for (const MessengerFamily& family : families()) {
        const auto onMain = family.message();
        auto* box = qobject_cast<CheckBoxButton*>(onMain->checkButton());
        ASSERT_NE(box, nullptr) << family.name;
        // The second read must return the kept box, not make another.
        EXPECT_EQ(onMain->checkButton(), box) << family.name << " the same box again";
        EXPECT_EQ(box->frame().size(), QSizeF(14, 14)) << family.name;
        EXPECT_EQ(box->state(), Platform::AppKit::Button::OnState) << family.name;

        // Made on the main thread but first read on the worker, so it is the reading thread that
        // decides: that read gives null, and the box appears once the main queue has run.
        const auto elsewhere = family.message();
        std::thread worker([&elsewhere] { EXPECT_EQ(elsewhere->checkButton(), nullptr); });
        // The join ends the worker's use of the captured reference and makes sure its read is over
        // before the queue is drained.
        worker.join();
        drainMainQueue();
        auto* late = qobject_cast<CheckBoxButton*>(elsewhere->checkButton());
        ASSERT_NE(late, nullptr) << family.name;
        EXPECT_EQ(late->thread(), QThread::currentThread()) << family.name;
        EXPECT_EQ(late->state(), Platform::AppKit::Button::OnState) << family.name;
    }
}

TEST(MessengerRecordsTest, AccountTreeComesBackWhole)
{
    for (const MessengerFamily& family : families()) {
        const RecordRef account = family.account();
        const QByteArray data = RecordArchive::archivedData(*account);
        const RecordRef back = RecordArchive::unarchive(data, family.classes);
        ASSERT_TRUE(back) << family.name;
        expectSameRecord(*account, *back);

        // Without the root's class on the list the result is null, not a partly filled record.
        EXPECT_EQ(RecordArchive::unarchive(data, {}), nullptr) << family.name << ": its class is not listed";
        // Each archive is also offered to the other two families' lists, six pairings in all, so
        // no list may admit another family's account class.
        for (const MessengerFamily& other : families()) {
            if (other.name != family.name) {
                EXPECT_EQ(RecordArchive::unarchive(data, other.classes), nullptr) << family.name;
            }
        }
    }
}

TEST(MessengerRecordsTest, UnknownOrTooDeepRecordsGiveDefaults)
{
    // An object whose class is on no list. It is placed below as a single reference, as a list
    // element and as a dictionary value.
    QVariantMap stranger = Platform::KeyedArchive::object(u"NSTask"_s);
    stranger.insert(u"launchPath"_s, u"/bin/sh"_s);
    QVariantMap message = Platform::KeyedArchive::object(u"WeChatMessage"_s);
    message.insert(u"msgObj"_s, stranger);
    message.insert(u"message"_s, u"kept"_s);
    QVariantMap chat = Platform::KeyedArchive::object(u"WeChatContact"_s);
    // The known message stands beside the stranger to show that one unknown element empties the
    // whole list, not just its own place.
    chat.insert(u"messages"_s, QVariantList { message, stranger });
    chat.insert(u"nickName"_s, u"Bo"_s);
    QVariantMap account = Platform::KeyedArchive::object(u"WeChat"_s);
    account.insert(u"chats"_s, QVariantList { chat });
    account.insert(u"friends"_s, QVariantMap { { u"x"_s, stranger } });

    const auto back
        = RecordArchive::unarchive<WeChat>(Platform::KeyedArchive::archivedData(account), WeChatRecords::classes());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->friends().isEmpty()) << "a dictionary holding an unknown class";
    ASSERT_EQ(back->chats().size(), 1);
    const auto contact = std::dynamic_pointer_cast<WeChatContact>(back->chats().at(0));
    ASSERT_TRUE(contact);
    // The loss stays within the property that held the stranger: the chat itself and its name are
    // still read.
    EXPECT_EQ(contact->nickName(), u"Bo"_s);
    EXPECT_TRUE(contact->messages().isEmpty()) << "a list holding an unknown class";

    // A record that holds itself is written once; read back, the reference
    // that closes the loop is left out rather than made again.
    auto loop = std::make_shared<WeChatContact>();
    auto note = std::make_shared<WeChatMessage>();
    // Closes the loop: the contact lists the note, and the note refers back to the contact.
    note->msgObj = loop;
    loop->messages = RecordList { note };
    const auto looped
        = RecordArchive::unarchive<WeChatContact>(RecordArchive::archivedData(*loop), WeChatRecords::classes());
    // The two records hold each other through shared pointers and would never be freed; emptying
    // the list breaks the cycle once the archive has been written.
    loop->messages = RecordList();
    ASSERT_TRUE(looped);
    ASSERT_EQ(looped->messages().size(), 1);
    const auto backNote = std::dynamic_pointer_cast<WeChatMessage>(looped->messages().at(0));
    ASSERT_TRUE(backNote);
    // The contact was still being read when the note asked for it, so the note's reference stays
    // empty.
    EXPECT_FALSE(backNote->msgObj());
}

// Accounts whose chats each hold the next level four times: a lattice with
// 4^(levels-1) paths but only `levels` records.
std::shared_ptr<WeChat> lattice(int levels)
{
    std::shared_ptr<WeChat> below;
    std::shared_ptr<WeChat> top;
    // Built from the deepest level up, so the top is named "0" and each level below is one higher.
    // The deepest record has no chats, which ends the walk in the test.
    for (int i = levels - 1; i >= 0; --i) {
        top = std::make_shared<WeChat>();
        top->userName = QString::number(i);
        if (below)
            top->chats = RecordList { below, below, below, below };
        below = top;
    }
    return top;
}

TEST(MessengerRecordsTest, ARecordHeldInManyPlacesIsWrittenAndReadOnce)
{
    constexpr int kLevels = 8;
    const auto top = lattice(kLevels);
    const QByteArray data = RecordArchive::archivedData(*top);
    // Eight levels written once per path would be 1 + 4 + ... + 4^7 = 21845 objects, which could
    // not fit in 16384 bytes.
    EXPECT_LT(data.size(), 16 * 1024) << "one object per record, not one per path";
    const auto back = RecordArchive::unarchive<WeChat>(data, WeChatRecords::classes());
    ASSERT_TRUE(back);
    int levels = 1;
    // The count goes up after the body, so the first step down, to the record named "1", is
    // checked while levels is still 1. The walk ends at 8.
    for (auto at = back; !at->chats().isEmpty(); ++levels) {
        const RecordList chats = at->chats();
        ASSERT_EQ(chats.size(), 4);
        // Comparing shared pointers compares addresses, so four equal copies would fail; all four
        // places must hold one object.
        for (const RecordRef& chat : chats)
            EXPECT_EQ(chat, chats.first()) << "level " << levels;
        at = std::dynamic_pointer_cast<WeChat>(chats.first());
        ASSERT_TRUE(at);
        EXPECT_EQ(at->userName(), QString::number(levels));
    }
    EXPECT_EQ(levels, kLevels);

    // The same chat in the list and among the friends, the same message twice.
    auto message = std::make_shared<WeChatMessage>();
    auto chat = std::make_shared<WeChatContact>();
    chat->messages = RecordList { message, message };
    WeChat account;
    account.chats = RecordList { chat };
    account.friends = QVariantMap { { u"wxid"_s, QVariant::fromValue(RecordRef(chat)) } };
    const auto shared
        = RecordArchive::unarchive<WeChat>(RecordArchive::archivedData(account), WeChatRecords::classes());
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->chats().size(), 1);
    const auto backChat = std::dynamic_pointer_cast<WeChatContact>(shared->chats().first());
    ASSERT_TRUE(backChat);
    // Sharing has to hold across properties too: the friend is the very object in the chat list,
    // not a second chat with the same content.
    EXPECT_EQ(shared->friends().value(u"wxid"_s).value<RecordRef>(), RecordRef(backChat));
    ASSERT_EQ(backChat->messages().size(), 2);
    EXPECT_EQ(backChat->messages().at(0), backChat->messages().at(1));
}

// An archive made to expand: thirty levels, each object referring to the next
// four times, and one that refers to itself. Each object is made once; the
// loop is left out.
TEST(MessengerRecordsTest, CraftedReferencesAreReadOncePerObject)
{
    using Platform::KeyedArchive::reference;
    Platform::KeyedArchive::ObjectTable table;
    // References count from 1 in the order objects are appended, so 1 is the first object and
    // reference(i + 1) is the one added in the next pass.
    table.root = 1;
    constexpr int kLevels = 30;
    for (int i = 1; i <= kLevels; ++i) {
        QVariantMap object = Platform::KeyedArchive::object(u"WeChat"_s);
        object.insert(u"userName"_s, QString::number(i));
        // The last object gets no chats, which ends the chain. Followed path by path, the thirty
        // levels would mean 4^29 visits to the bottom, so this test can finish only if each object
        // is read once.
        if (i < kLevels) {
            const QVariant next = reference(quint64(i + 1));
            object.insert(u"chats"_s, QVariantList { next, next, next, next });
        }
        table.objects.append(object);
    }
    const auto back
        = RecordArchive::unarchive<WeChat>(Platform::KeyedArchive::archivedObjects(table), WeChatRecords::classes());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->chats().size(), 4);
    // The first and fourth references must lead to the same record.
    EXPECT_EQ(back->chats().at(0), back->chats().at(3));

    Platform::KeyedArchive::ObjectTable loop;
    loop.root = 1;
    QVariantMap self = Platform::KeyedArchive::object(u"WeChat"_s);
    // The list's only element is the root itself, still being read when it is reached, so the list
    // comes back empty while the name is kept.
    self.insert(u"chats"_s, QVariantList { reference(1) });
    self.insert(u"nickName"_s, u"me"_s);
    loop.objects.append(self);
    const auto looped
        = RecordArchive::unarchive<WeChat>(Platform::KeyedArchive::archivedObjects(loop), WeChatRecords::classes());
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->nickName(), u"me"_s);
    EXPECT_TRUE(looped->chats().isEmpty());
}

// A date an archive gives a field of plain values is written back as the date read, its
// seconds bit for bit.
TEST(MessengerRecordsTest, ADateReadFromAnArchiveIsWrittenBackAsRead)
{
    using Platform::PropertyList::Date;
    // The second number is the first times a million, rounded: ...345678.9 becomes ...345679. A
    // date rebuilt from it would lose the last digit of the seconds.
    const Date clock { 731326272.3456789, 731326272345679 };
    QVariantMap account = Platform::KeyedArchive::object(u"WeChat"_s);
    account.insert(u"friends"_s, QVariantMap { { u"since"_s, QVariant::fromValue(clock) }, { u"count"_s, 2 } });
    const auto read
        = RecordArchive::unarchive<WeChat>(Platform::KeyedArchive::archivedData(account), WeChatRecords::classes());
    ASSERT_TRUE(read);
    // The first reading came from a handmade archive; this one comes from what the record itself
    // wrote, so both directions are covered.
    const auto again = RecordArchive::unarchive<WeChat>(RecordArchive::archivedData(*read), WeChatRecords::classes());
    ASSERT_TRUE(again);
    const QVariant since = again->friends().value(u"since"_s);
    // The type is checked first because value<Date>() on another type could quietly give a default
    // date.
    ASSERT_EQ(since.metaType(), QMetaType::fromType<Date>());
    EXPECT_EQ(since.value<Date>(), clock);
    const double seconds = since.value<Date>().seconds;
    // Compares bytes rather than values, so even the last bit of the double counts.
    EXPECT_EQ(std::memcmp(&seconds, &clock.seconds, sizeof seconds), 0);
    EXPECT_EQ(again->friends().value(u"count"_s), QVariant(qlonglong(2)));
}

// The properties a record inherits travel with it.
TEST(MessengerRecordsTest, InheritedTickAndNameComeBack)
{
    for (const MessengerFamily& family : families()) {
        const auto message = family.message();
        // Off differs from the ticked state a new message starts in, so a tick that was not
        // archived would show as On.
        message->setCheckState(CheckState::Off);
        message->setName(u"kept"_s);
        message->setSortStr(u"b"_s);
        message->setTotalSize(42);
        // The message is known here only through its base type, so the archive has to go by the
        // object's real class to write something the family's list can read back.
        const auto back = std::dynamic_pointer_cast<MessengerMessage>(
            RecordArchive::unarchive(RecordArchive::archivedData(*message), family.classes));
        ASSERT_TRUE(back) << family.name;
        EXPECT_EQ(back->checkState(), CheckState::Off) << family.name;
        EXPECT_EQ(back->name(), u"kept"_s) << family.name;
        EXPECT_EQ(back->sortStr(), u"b"_s) << family.name;
        EXPECT_EQ(back->totalSize(), 42u) << family.name;
    }
}

} // namespace
