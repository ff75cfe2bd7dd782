// Contacts and their items: reading and writing the sync-schema dictionaries,
// emptiness, gathering loose items, and copies.
#include "Marrowfield/ContactRecords.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Localization.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kPhone = QStringLiteral("com.apple.contacts.Phone Number");
const QString kContact = QStringLiteral("com.apple.contacts.Contact");
const QString kEntityName = QStringLiteral("com.apple.syncservices.RecordEntityName");

// Builds the dictionary of one contact with the identifier 12. The contact's own fields go under
// kContact, and more holds the item groups that lie beside it, such as phones under kPhone. An
// entry for kContact in more would be replaced by own.
QVariantMap contactForm(const QVariantMap& own, const QVariantMap& more = {})
{
    QVariantMap entity = more;
    entity.insert(kContact, own);
    return { { QStringLiteral("12"), entity } };
}

TEST(ContactRecordsTest, ReadsNamesAndItems)
{
    ContactEntity contact;
    // An item's identifier has three parts: 3 is the kind, 12 the contact it belongs to and 40 its
    // own number. The checks below find each of them in a separate field.
    const QVariantMap phones { { QStringLiteral("3/12/40"),
        QVariantMap { { QStringLiteral("label"), QStringLiteral("mobile") },
            { QStringLiteral("value"), QStringLiteral("+1 555 0100") } } } };
    contact.fillWithDict(
        contactForm({ { QStringLiteral("first name"), QStringLiteral("Ann") } }, { { kPhone, phones } }));
    // The dictionary has no last name; the field is then empty but not null.
    EXPECT_EQ(contact.lastName(), QStringLiteral(""));
    EXPECT_FALSE(contact.lastName().isNull());
    // The blank between last and first name is there even when the last name is empty, so the text
    // starts with it.
    EXPECT_EQ(contact.fullName(), QStringLiteral(" Ann"));
    EXPECT_EQ(contact.contactId(), QStringLiteral("12"));
    // The same identifier is held twice, as the text 12 and as a 64-bit number.
    EXPECT_EQ(contact.entityId(), QVariant(qint64(12)));
    ASSERT_EQ(contact.phoneNumbers().size(), 1);
    // The cast is unchecked and relies on phone items being made as ContactKeyValueEntity.
    auto* phone = static_cast<ContactKeyValueEntity*>(contact.phoneNumbers().first().get());
    EXPECT_EQ(phone->contactData(), 3);
    EXPECT_EQ(phone->contactId(), QStringLiteral("12"));
    EXPECT_EQ(phone->entityId(), QVariant(qint64(40)));
    // The source gives no type, so the item falls back to other, and that fallback is written out
    // again below.
    EXPECT_EQ(phone->type(), QStringLiteral("other"));

    // Writing puts the identifier together again from kind, contact and number, and adds the
    // entity name and a one-element list naming the contact.
    const QVariantMap written = phone->toDict();
    EXPECT_EQ(written,
        (QVariantMap { { QStringLiteral("3/12/40"),
            QVariantMap { { kEntityName, kPhone }, { QStringLiteral("contact"), QVariantList { QStringLiteral("12") } },
                { QStringLiteral("label"), QStringLiteral("mobile") },
                { QStringLiteral("type"), QStringLiteral("other") },
                { QStringLiteral("value"), QStringLiteral("+1 555 0100") } } } }));
}

TEST(ContactRecordsTest, WritesOnlyWhatItHolds)
{
    ContactEntity bare;
    // Only the entity number is set, and it alone gives the outer key 7.
    bare.setEntityId(qint64(7));
    const QVariantMap written = bare.toDict();
    ASSERT_EQ(written.keys(), QStringList { QStringLiteral("7") });
    const QVariantMap entity = written.value(QStringLiteral("7")).toMap();
    // Groups without items are left out entirely, and the contact's own dictionary holds nothing
    // but its entity name.
    EXPECT_EQ(entity.keys(), QStringList { kContact });
    EXPECT_EQ(entity.value(kContact).toMap(), (QVariantMap { { kEntityName, kContact } }));

    // These two kinds have no entity name; the key is then missing rather than present with an
    // empty text.
    for (const qint64 kind : { qint64(5), qint64(13) }) {
        ContactKeyValueEntity item;
        item.setContactData(kind);
        EXPECT_FALSE(item.toDict().first().toMap().contains(kEntityName)) << kind;
    }

    ContactKeyValueEntity noNumber;
    // The third part is there but empty, which gives no number at all. A part with text but no
    // digits, as 3/12/x in the next test, gives 0 instead.
    noNumber.fillWithDict({ { QStringLiteral("3/12/"), QVariantMap() } });
    EXPECT_FALSE(noNumber.entityId().isValid());
}

// Global because a Qt message handler is a plain function and cannot carry a list of its own.
QStringList g_log;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_log.append(message); }

// The entity number is the leading integer of the identifier's third part; the
// value is taken as it is, an archived object excepted.
TEST(ContactRecordsTest, ItemIdentifierNumberAndValueAsGiven)
{
    // A dictionary marked as an archived object of a class, the one sort of value an item refuses.
    const QVariantMap archived = Platform::KeyedArchive::object(QStringLiteral("NSTask"));
    // Leading digits count and the rest is dropped: 40x gives 40, blanks around 7 do no harm, x
    // gives 0 and -3 keeps its sign. The twenty nines are beyond 2^63 - 1, so that item gets no
    // number and one message is logged; the same row also tries the archived value.
    const struct {
        const char* key;
        QVariant value;
        QVariant entityId, wantValue;
        bool logged;
    } cases[] = {
        { "3/12/40x", QStringLiteral("a"), qint64(40), QStringLiteral("a"), false },
        { "3/12/ 7 ", 5, qint64(7), 5, false },
        { "3/12/x", QVariantList { 1, QStringLiteral("b") }, qint64(0), QVariantList { 1, QStringLiteral("b") },
            false },
        { "3/12/-3", QByteArray("\x01"), qint64(-3), QByteArray("\x01"), false },
        { "3/12/99999999999999999999", archived, QVariant(), QVariant(), true },
    };
    for (const auto& c : cases) {
        g_log.clear();
        // The handler is set for the whole process and prints nothing, so the old one goes back as
        // soon as the item is filled, before any check can report.
        const QtMessageHandler old = qInstallMessageHandler(&keepMessage);
        ContactKeyValueEntity item;
        item.fillWithDict({ { QString::fromLatin1(c.key), QVariantMap { { QStringLiteral("value"), c.value } } } });
        qInstallMessageHandler(old);
        EXPECT_EQ(item.entityId(), c.entityId) << c.key;
        EXPECT_EQ(item.value(), c.wantValue) << c.key;
        // Other messages may be in the log; only those with the exception prefix are compared, and
        // there must be exactly one or none.
        EXPECT_EQ(g_log.filter(QStringLiteral("exception:")),
            c.logged ? QStringList { QStringLiteral("exception:the entity number does not fit 64 bits") }
                     : QStringList())
            << c.key;
        EXPECT_EQ(item.type(), QStringLiteral("other")) << c.key << ": the item fields are read all the same";
    }
}

TEST(ContactRecordsTest, ItemsAreEmptyByTheirValues)
{
    ContactKeyValueEntity kv;
    EXPECT_TRUE(kv.isEmpty());
    // No value and an empty text are the same to isEmpty.
    kv.setValue(QStringLiteral(""));
    EXPECT_TRUE(kv.isEmpty());
    kv.setValue(QStringLiteral(" "));
    EXPECT_FALSE(kv.isEmpty()) << "blanks are not trimmed";
    // A value that is not a text, here a date, counts as content.
    kv.setValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(kv.isEmpty());

    ContactAddressEntity address;
    address.setLabel(QStringLiteral("home"));
    // Neither the label nor addrState makes an address worth keeping; the postal code set below
    // does.
    address.setAddrState(QStringLiteral("x"));
    EXPECT_TRUE(address.isEmpty());
    address.setPostalCode(QStringLiteral("10115"));
    EXPECT_FALSE(address.isEmpty());

    ContactIMEntity im;
    // A service alone does not say whom to reach, so the item is still empty.
    im.setService(QStringLiteral("Jabber"));
    EXPECT_TRUE(im.isEmpty());
}

TEST(ContactRecordsTest, PutEntityGathersItemsIntoContacts)
{
    auto phone = std::make_shared<ContactKeyValueEntity>();
    phone->fillWithDict({ { QStringLiteral("3/12/40"), QVariantMap() } });
    // With no contact to join, a new one is made that takes its identifier, 12, from the item and
    // files the item by its kind, 3, among the phones.
    auto made = ContactHelper::putEntity(phone, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->contactId(), QStringLiteral("12"));
    EXPECT_EQ(made->displayAsCompany(), Platform::localized(QStringLiteral("Contact_Person")));
    EXPECT_EQ(made->phoneNumbers(), (ContactItems { phone }));

    // Kind 6 does not belong to the phones. A contact is made all the same, so the caller gets one
    // back, but the phone list stays empty.
    auto odd = std::make_shared<ContactKeyValueEntity>();
    odd->setContactData(6);
    auto alone = ContactHelper::putEntity(odd, nullptr);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->phoneNumbers().isEmpty());

    auto existing = std::make_shared<ContactEntity>();
    existing->setFirstName(QStringLiteral("Ann"));
    auto joiner = std::make_shared<ContactEntity>();
    joiner->setFirstName(QStringLiteral("Bob"));
    // Joining a contact to an existing one returns a new object with the existing contact's
    // fields: the first name stays Ann, and Bob does not replace it. Callers must go on with the
    // returned contact, not the one they passed.
    auto kept = ContactHelper::putEntity(joiner, existing);
    EXPECT_NE(kept, existing);
    EXPECT_EQ(kept->firstName(), QStringLiteral("Ann"));
}

TEST(ContactRecordsTest, CopyKeepsPictureAndNickname)
{
    auto contact = std::make_shared<ContactEntity>();
    contact->setImage(QByteArray("\x89PNG", 4));
    contact->setNickname(QStringLiteral("Annie"));
    contact->setFirstName(QStringLiteral("Ann"));
    contact->phoneNumbers().append(std::make_shared<ContactKeyValueEntity>());
    auto copy = contact->mutableCopy();
    EXPECT_EQ(copy->image(), contact->image());
    EXPECT_EQ(copy->nickname(), QStringLiteral("Annie"));
    // The lists hold shared pointers, so equal lists mean the very same items. Changing an item
    // through the copy would change it in the original too.
    EXPECT_EQ(copy->phoneNumbers(), contact->phoneNumbers()) << "items are shared";
    copy->phoneNumbers().clear();
    EXPECT_EQ(contact->phoneNumbers().size(), 1) << "lists are not";

    // Gathering an item into an existing contact goes through the copy.
    auto phone = std::make_shared<ContactKeyValueEntity>();
    // Kind 3 sends the item to the phone list; no identifier is set on it here.
    phone->setContactData(3);
    auto gathered = ContactHelper::putEntity(phone, contact);
    EXPECT_EQ(gathered->nickname(), QStringLiteral("Annie"));
    EXPECT_EQ(gathered->image(), contact->image());
}

TEST(ContactRecordsTest, HostileShapesLeaveDefaults)
{
    // In turn: nothing at all, a text where the contact's dictionary belongs, fields of the wrong
    // type with a list in place of the phone group, and phone entries whose identifiers lack parts
    // and whose contents are no dictionaries.
    const QVariantMap shapes[] = {
        {},
        { { QStringLiteral("12"), QStringLiteral("not a dictionary") } },
        contactForm({ { QStringLiteral("first name"), 5 }, { QStringLiteral("image"), QStringLiteral("text") },
                        { QStringLiteral("birthday"), QStringLiteral("yesterday") } },
            { { kPhone, QVariantList { 1 } } }),
        contactForm(
            {}, { { kPhone, QVariantMap { { QStringLiteral("a/b"), 3 }, { QStringLiteral(""), QVariant() } } } }),
    };
    for (const QVariantMap& shape : shapes) {
        ContactEntity contact;
        contact.fillWithDict(shape);
        EXPECT_TRUE(contact.image().isNull());
        EXPECT_FALSE(contact.birthday().isValid());
        EXPECT_TRUE(contact.firstName().isEmpty());
        // Whether a broken entry yields an item is left open; an item that does appear must hold
        // no value.
        for (const auto& item : contact.phoneNumbers())
            EXPECT_TRUE(item->isEmpty());
        // The result is not looked at: writing out a contact filled from such input must merely
        // not crash.
        contact.toDict();
    }
}

} // namespace
