/*
 * Converts contacts and their items (phone numbers, addresses, IM accounts and the like) from
 * nested dictionaries into objects and back. Every item is keyed by an identifier of three parts,
 * kind/contact/entity, which readIdentifier splits and recordIdentifier joins again. ContactEntity
 * reads its own fields through one property table and hands each group of items to ContactHelper,
 * which creates the objects and appends them to the matching list. putEntity goes the other way
 * about: it takes a single item or contact and places it in a contact, working on a copy of the
 * one it is given.
 */
#include "Marrowfield/ContactRecords.h"

#include "Marrowfield/MessageAndChatRecords.h"
#include "Marrowfield/RecordValues.h"
#include "Platform/Localization.h"

#include <QDebug>
#include <QStringList>

#include <optional>

namespace {

// The names below serve twice: as the keys that group items inside a contact's dictionary, and as
// the value stored under kEntityName in each written record.
const QString kEntityName = QStringLiteral("com.apple.syncservices.RecordEntityName");
const QString kContact = QStringLiteral("com.apple.contacts.Contact");
const QString kPhone = QStringLiteral("com.apple.contacts.Phone Number");
const QString kEmail = QStringLiteral("com.apple.contacts.Email Address");
const QString kRelated = QStringLiteral("com.apple.contacts.Related Name");
const QString kURL = QStringLiteral("com.apple.contacts.URL");
const QString kDate = QStringLiteral("com.apple.contacts.Date");
const QString kAddress = QStringLiteral("com.apple.contacts.Street Address");
const QString kIM = QStringLiteral("com.apple.contacts.IM");

bool isNilOrEmpty(const QString& s) { return s.isEmpty(); }

// What reading an item's entity number fails with; logged as "exception:<this>".
const QString kEntityNumberTooLong = QStringLiteral("the entity number does not fit 64 bits");

// The leading integer of a text, as the schema's identifiers are read: 0 for
// none, nothing when its digits do not fit 64 bits.
std::optional<qint64> leadingInteger(const QString& text)
{
    // Surrounding space and trailing text are ignored: " 12abc" gives 12, while "abc" and a lone
    // "-" give 0. Only a number too large for 64 bits gives no value.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    const qsizetype digits = end;
    // isDigit also accepts the digits of other scripts; the second test ends the number at the
    // first one that is not ASCII.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    if (end == digits)
        return 0;
    bool ok = false;
    const qint64 n = t.left(end).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// For callers that need no distinction: a text without a number and a number that does not fit
// both come out as 0.
qint64 integerValue(const QString& text) { return leadingInteger(text).value_or(0); }

// An id that was never set gives a null text, so the identifier then ends in a slash. A text id is
// returned as it is, and anything else is written as a decimal number.
QString entityText(const QVariant& entityId)
{
    if (!entityId.isValid())
        return QString();
    if (entityId.typeId() == QMetaType::QString)
        return entityId.toString();
    return QString::number(entityId.toLongLong());
}

// A text field from outside: the text, or the field's default.
QString textOf(const QVariantMap& fields, const QString& key)
{
    return RecordValues::coerce(fields.value(key), QMetaType::fromType<QString>()).toString();
}

// A missing key leaves the member as it was; a key that is present overwrites it, whatever text
// comes out.
void setWhenPresent(const QVariantMap& fields, const QString& key, const std::function<void(const QString&)>& set)
{
    if (fields.contains(key))
        set(textOf(fields, key));
}

// Tests for null, not for empty: a field set to an empty text is still written, and only one that
// was never set is left out.
void putWhenSet(QVariantMap& out, const QString& key, const QString& value)
{
    if (!value.isNull())
        out.insert(key, value);
}

// fillWithDict reads just the first entry of its dictionary, so every item is wrapped in a map of
// its own. A QVariantMap iterates in key order, so the items are appended sorted by identifier
// text, after whatever the list already holds.
template <class Item> void enumerate(const QVariantMap& items, ContactItems& list)
{
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        auto item = std::make_shared<Item>();
        item->fillWithDict(QVariantMap { { it.key(), it.value() } });
        list.append(item);
    }
}

} // namespace

ContactBaseEntity::ContactBaseEntity() = default;

ContactBaseEntity::~ContactBaseEntity() = default;

// Kind 3, contact "12" and entity 5 give "3/12/5". The kind is narrowed to 32 bits. All three
// parts are filled in by one arg call, so a percent sign in an id is not taken for a marker.
QString ContactBaseEntity::recordIdentifier() const
{
    return QStringLiteral("%1/%2/%3").arg(QString::number(qint32(m_contactData)), m_contactId, entityText(m_entityId));
}

// Takes the first key apart and returns the fields stored under it. "3/12/5" sets the kind to 3
// and the contact id to "12", and hands "5" back through third, because the subclasses store that
// part differently. A contact part that is missing or contains a null character leaves m_contactId
// unchanged; a third part like that comes back as a null text. An empty dictionary changes
// nothing, third included.
QVariantMap ContactBaseEntity::readIdentifier(const QVariantMap& dict, QString* third)
{
    if (dict.isEmpty())
        return {};
    const QString key = dict.firstKey();
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() > 0)
        m_contactData = integerValue(parts.at(0));
    if (parts.size() > 1 && !parts.at(1).contains(QChar(0)))
        m_contactId = parts.at(1);
    if (third)
        *third = parts.size() > 2 && !parts.at(2).contains(QChar(0)) ? parts.at(2) : QString();
    // A value that is not a map counts as having no fields; the identifier parts read above are
    // kept all the same.
    const QVariant fields = dict.first();
    return fields.typeId() == QMetaType::QVariantMap ? fields.toMap() : QVariantMap();
}

// The fields that each item's toDict starts from. It is not const because a type never set is
// fixed as "other" on the object itself.
QVariantMap ContactBaseEntity::commonFields(const QString& label)
{
    if (m_type.isNull())
        m_type = QStringLiteral("other");
    QVariantMap fields;
    // The contact reference is a list holding one number as text: contact id "12" gives ["12"],
    // and an id without a leading number gives ["0"].
    fields.insert(QStringLiteral("contact"), QVariantList { QString::number(integerValue(m_contactId)) });
    putWhenSet(fields, QStringLiteral("label"), label);
    fields.insert(QStringLiteral("type"), m_type);
    return fields;
}

// Unlike the fields read by setWhenPresent, the type is replaced on every fill: without a "type"
// key it goes back to "other".
void ContactBaseEntity::readType(const QVariantMap& fields)
{
    const QString type = textOf(fields, QStringLiteral("type"));
    m_type = type.isNull() ? QStringLiteral("other") : type;
}

void ContactKeyValueEntity::fillWithDict(const QVariantMap& dict)
{
    QString third;
    const QVariantMap fields = readIdentifier(dict, &third);
    // Tests dict rather than fields, because fields is also empty when the entry's value is not a
    // map; such an item still gets its id and its type.
    if (dict.isEmpty())
        return;
    // This class keeps the entity id as a number, so "3/12/007" is written back as "3/12/7". A
    // missing or empty part leaves the id alone, as does a number that does not fit, which is
    // logged while the rest of the item is still read.
    if (!third.isEmpty()) {
        if (const std::optional<qint64> number = leadingInteger(third))
            m_entityId = *number;
        else
            qWarning().noquote() << QStringLiteral("exception:%1").arg(kEntityNumberTooLong);
    }
    setWhenPresent(fields, QStringLiteral("label"), [this](const QString& v) { m_label = v; });
    if (fields.contains(QStringLiteral("value")))
        m_value = RecordValues::coerce(fields.value(QStringLiteral("value")), QMetaType::fromType<QVariant>());
    readType(fields);
}

QVariantMap ContactKeyValueEntity::toDict()
{
    QVariantMap fields = commonFields(m_label);
    static const QHash<qint64, QString> names { { ContactKind::PhoneNumber, kPhone },
        { ContactKind::EmailAddress, kEmail }, { ContactKind::Date, kDate }, { ContactKind::URL, kURL },
        { ContactKind::RelatedName, kRelated } };
    // Street addresses and IM accounts have classes of their own and so no entry here. An item of
    // a kind outside the table is written without an entity name.
    if (names.contains(m_contactData))
        fields.insert(kEntityName, names.value(m_contactData));
    if (!RecordValues::isNil(m_value))
        fields.insert(QStringLiteral("value"), m_value);
    // One entry, keyed by the identifier, which is the shape fillWithDict takes.
    return { { recordIdentifier(), fields } };
}

bool ContactKeyValueEntity::isEmpty() const
{
    if (RecordValues::isNil(m_value))
        return true;
    // Only a text can be present and still empty; a value of another type that is not nil counts
    // as content, whatever it holds.
    return m_value.typeId() == QMetaType::QString && m_value.toString().isEmpty();
}

void ContactAddressEntity::fillWithDict(const QVariantMap& dict)
{
    QString third;
    const QVariantMap fields = readIdentifier(dict, &third);
    if (dict.isEmpty())
        return;
    // The entity id is kept as text here, so recordIdentifier returns it unchanged, leading zeros
    // included.
    if (!third.isNull())
        m_entityId = third;
    setWhenPresent(fields, QStringLiteral("city"), [this](const QString& v) { m_city = v; });
    setWhenPresent(fields, QStringLiteral("country"), [this](const QString& v) { m_country = v; });
    setWhenPresent(fields, QStringLiteral("postal code"), [this](const QString& v) { m_postalCode = v; });
    setWhenPresent(fields, QStringLiteral("country code"), [this](const QString& v) { m_countryCode = v; });
    setWhenPresent(fields, QStringLiteral("state"), [this](const QString& v) { m_state = v; });
    setWhenPresent(fields, QStringLiteral("street"), [this](const QString& v) { m_street = v; });
    readType(fields);
    setWhenPresent(fields, QStringLiteral("label"), [this](const QString& v) { m_label = v; });
}

QVariantMap ContactAddressEntity::toDict()
{
    QVariantMap fields = commonFields(m_label);
    fields.insert(kEntityName, kAddress);
    putWhenSet(fields, QStringLiteral("city"), m_city);
    putWhenSet(fields, QStringLiteral("country"), m_country);
    putWhenSet(fields, QStringLiteral("country code"), m_countryCode);
    putWhenSet(fields, QStringLiteral("postal code"), m_postalCode);
    putWhenSet(fields, QStringLiteral("state"), m_state);
    putWhenSet(fields, QStringLiteral("street"), m_street);
    return { { recordIdentifier(), fields } };
}

// Label and type do not count: an address that has only those is empty.
bool ContactAddressEntity::isEmpty() const
{
    return isNilOrEmpty(m_city) && isNilOrEmpty(m_country) && isNilOrEmpty(m_countryCode) && isNilOrEmpty(m_postalCode)
        && isNilOrEmpty(m_state) && isNilOrEmpty(m_street);
}

void ContactIMEntity::fillWithDict(const QVariantMap& dict)
{
    QString third;
    const QVariantMap fields = readIdentifier(dict, &third);
    if (dict.isEmpty())
        return;
    if (!third.isNull())
        m_entityId = third;
    setWhenPresent(fields, QStringLiteral("label"), [this](const QString& v) { m_label = v; });
    readType(fields);
    setWhenPresent(fields, QStringLiteral("user"), [this](const QString& v) { m_user = v; });
    setWhenPresent(fields, QStringLiteral("service"), [this](const QString& v) { m_service = v; });
}

QVariantMap ContactIMEntity::toDict()
{
    QVariantMap fields = commonFields(m_label);
    fields.insert(kEntityName, kIM);
    putWhenSet(fields, QStringLiteral("service"), m_service);
    putWhenSet(fields, QStringLiteral("user"), m_user);
    return { { recordIdentifier(), fields } };
}

// The user alone decides; an account with just a service or a label counts as empty.
bool ContactIMEntity::isEmpty() const { return isNilOrEmpty(m_user); }

ContactEntity::ContactEntity() = default;

ContactEntity::~ContactEntity() = default;

// Pairs of property name and source key, used by both fillWithDict and toDict, so one new pair
// covers reading and writing. The first half must match the property's name, since values are
// assigned and read by it. mutableCopy does not use this table and needs its own line for a new
// field.
const QList<QPair<QString, QString>>& ContactEntity::fieldKeys()
{
    static const QList<QPair<QString, QString>> keys {
        { QStringLiteral("firstName"), QStringLiteral("first name") },
        { QStringLiteral("lastName"), QStringLiteral("last name") },
        { QStringLiteral("displayAsCompany"), QStringLiteral("display as company") },
        { QStringLiteral("image"), QStringLiteral("image") },
        { QStringLiteral("jobTitle"), QStringLiteral("job title") },
        { QStringLiteral("companyName"), QStringLiteral("company name") },
        { QStringLiteral("department"), QStringLiteral("department") },
        { QStringLiteral("birthday"), QStringLiteral("birthday") },
        { QStringLiteral("nickname"), QStringLiteral("nickname") },
        { QStringLiteral("notes"), QStringLiteral("notes") },
        { QStringLiteral("middleName"), QStringLiteral("middle name") },
        { QStringLiteral("firstNameYomi"), QStringLiteral("first name yomi") },
        { QStringLiteral("lastNameYomi"), QStringLiteral("last name yomi") },
        { QStringLiteral("suffix"), QStringLiteral("suffix") },
        { QStringLiteral("title"), QStringLiteral("title") },
    };
    return keys;
}

// Returns a pointer to the member list itself, so appending through it changes this contact; it
// must not outlive the contact. The result is null for a kind that has no list, and callers have
// to check for that.
ContactItems* ContactEntity::listOfKind(qint64 kind)
{
    switch (kind) {
    case ContactKind::PhoneNumber:
        return &m_phoneNumbers;
    case ContactKind::EmailAddress:
        return &m_emailAddresses;
    case ContactKind::StreetAddress:
        return &m_addresses;
    case ContactKind::Date:
        return &m_dates;
    case ContactKind::IM:
        return &m_iMs;
    case ContactKind::URL:
        return &m_urls;
    case ContactKind::RelatedName:
        return &m_relatedNames;
    default:
        return nullptr;
    }
}

void ContactEntity::fillWithDict(const QVariantMap& dict)
{
    if (dict.isEmpty())
        return;
    // Here the key is just the contact's id, not a three-part identifier: "12" sets the entity id
    // to the number 12 and the contact id to the text "12". A key containing a null character
    // leaves both as they were.
    const QString key = dict.firstKey();
    if (!key.contains(QChar(0))) {
        m_entityId = integerValue(key);
        m_contactId = key;
    }
    const QVariant entityValue = dict.first();
    const QVariantMap entity = entityValue.typeId() == QMetaType::QVariantMap ? entityValue.toMap() : QVariantMap();
    // The contact's own fields lie directly under its entity name, whereas the other entity names
    // lead to maps of items keyed by identifier.
    const QVariant ownValue = entity.value(kContact);
    const QVariantMap own = ownValue.typeId() == QMetaType::QVariantMap ? ownValue.toMap() : QVariantMap();
    for (const auto& [property, sourceKey] : fieldKeys()) {
        if (own.contains(sourceKey))
            RecordValues::assign(*this, property, own.value(sourceKey));
    }
    // Done after the table loop, so that a name read from the dictionary wins, and before the full
    // name is put together from both.
    if (m_lastName.isNull())
        m_lastName = QStringLiteral("");
    if (m_firstName.isNull())
        m_firstName = QStringLiteral("");
    // The last name comes first and the space is always there: with only a first name the text
    // starts with a space, and with neither name it is a single space.
    m_fullName = QStringLiteral("%1 %2").arg(m_lastName, m_firstName);

    const auto items = [&entity](const QString& name) {
        const QVariant v = entity.value(name);
        return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
    };
    // The helpers append, so a second fill of the same object adds to the items of the first;
    // start from a new object to replace them.
    ContactHelper::enumerateKeyValueDict(items(kPhone), m_phoneNumbers);
    ContactHelper::enumerateKeyValueDict(items(kEmail), m_emailAddresses);
    ContactHelper::enumerateKeyValueDict(items(kRelated), m_relatedNames);
    ContactHelper::enumerateKeyValueDict(items(kURL), m_urls);
    ContactHelper::enumerateKeyValueDict(items(kDate), m_dates);
    ContactHelper::enumerateAddressDict(items(kAddress), m_addresses);
    ContactHelper::enumerateIMDict(items(kIM), m_iMs);
}

// The reverse of fillWithDict: one entry under the contact's number, holding the own fields and
// one map of items per list. The full name is not in the field table and so is not written.
QVariantMap ContactEntity::toDict()
{
    QVariantMap own { { kEntityName, kContact } };
    for (const auto& [property, sourceKey] : fieldKeys()) {
        const QVariant value = RecordValues::read(*this, property);
        if (!RecordValues::isNil(value))
            own.insert(sourceKey, value);
    }
    QVariantMap entity { { kContact, own } };
    const QPair<QString, ContactItems*> lists[]
        = { { kPhone, &m_phoneNumbers }, { kEmail, &m_emailAddresses }, { kRelated, &m_relatedNames },
              { kURL, &m_urls }, { kDate, &m_dates }, { kAddress, &m_addresses }, { kIM, &m_iMs } };
    for (const auto& [name, list] : lists) {
        QVariantMap items;
        for (const auto& item : *list) {
            if (!item)
                continue;
            const QVariantMap one = item->toDict();
            // Items are stored under their identifiers, so within a list these have to differ: of
            // two equal ones only the later item remains.
            if (!one.isEmpty())
                items.insert(one.firstKey(), one.first());
        }
        if (!items.isEmpty())
            entity.insert(name, items);
    }
    // The outer key comes from the entity id, not from the contact id, and is narrowed to 32 bits;
    // a contact whose id was never set is written under "0".
    const qint32 number = m_entityId.isValid() ? qint32(m_entityId.toLongLong()) : 0;
    return { { QString::number(number), entity } };
}

// The lists are copied but the items in them are shared: appending to the copy leaves the
// original's list alone, while editing an item shows in both contacts.
std::shared_ptr<ContactEntity> ContactEntity::mutableCopy() const
{
    auto copy = std::make_shared<ContactEntity>();
    copy->m_fullName = m_fullName;
    copy->m_entityId = m_entityId;
    copy->m_contactId = m_contactId;
    copy->m_birthday = m_birthday;
    copy->m_companyName = m_companyName;
    copy->m_department = m_department;
    copy->m_displayAsCompany = m_displayAsCompany;
    copy->m_firstName = m_firstName;
    copy->m_firstNameYomi = m_firstNameYomi;
    copy->m_jobTitle = m_jobTitle;
    copy->m_middleName = m_middleName;
    copy->m_lastName = m_lastName;
    copy->m_lastNameYomi = m_lastNameYomi;
    copy->m_notes = m_notes;
    copy->m_suffix = m_suffix;
    copy->m_title = m_title;
    copy->m_allName = m_allName;
    // The dictionary form carries these two, so a copy must too.
    copy->m_image = m_image;
    copy->m_nickname = m_nickname;
    copy->m_phoneNumbers = m_phoneNumbers;
    copy->m_emailAddresses = m_emailAddresses;
    copy->m_relatedNames = m_relatedNames;
    copy->m_urls = m_urls;
    copy->m_dates = m_dates;
    copy->m_addresses = m_addresses;
    copy->m_iMs = m_iMs;
    return copy;
}

quint64 ContactEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 ContactEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 ContactEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

namespace ContactHelper {

// The dictionary does not say which class its entries need, so each of these three helpers fixes
// one; the caller picks the helper by entity name.
void enumerateKeyValueDict(const QVariantMap& items, ContactItems& list)
{
    enumerate<ContactKeyValueEntity>(items, list);
}

void enumerateAddressDict(const QVariantMap& items, ContactItems& list)
{
    enumerate<ContactAddressEntity>(items, list);
}

void enumerateIMDict(const QVariantMap& items, ContactItems& list) { enumerate<ContactIMEntity>(items, list); }

// Returns the contact that results from adding entity to contact. The contact passed in is never
// changed, so the caller has to keep the returned one. With no entity the result is a plain copy,
// or null when there is no contact either.
std::shared_ptr<ContactEntity> putEntity(
    const std::shared_ptr<ContactBaseEntity>& entity, const std::shared_ptr<ContactEntity>& contact)
{
    std::shared_ptr<ContactEntity> holder = contact ? contact->mutableCopy() : nullptr;
    if (!entity)
        return holder;
    if (!entity->isKindOf(RecordKind::ContactEntity)) {
        // An item without a contact gets a new one built from its contact id: "12" becomes both
        // the text id and the entity number 12.
        if (!holder) {
            holder = std::make_shared<ContactEntity>();
            holder->setDisplayAsCompany(Platform::localized(QStringLiteral("Contact_Person")));
            holder->setContactId(entity->contactId());
            holder->setEntityId(integerValue(entity->contactId()));
        }
        // An item whose kind has no list is not added; the holder is returned without it.
        if (ContactItems* list = holder->listOfKind(entity->contactData()))
            list->append(entity);
        return holder;
    }
    // When both arguments are contacts, the copy of the second is returned and the first is not
    // merged into it.
    if (holder)
        return holder;
    // The kind test above is what makes this static cast valid. No copy is made on this path: the
    // caller's own object is completed and returned, and its entity id is replaced by the number
    // in its contact id.
    auto self = std::static_pointer_cast<ContactEntity>(entity);
    self->setEntityId(integerValue(self->contactId()));
    if (self->displayAsCompany().isNull())
        self->setDisplayAsCompany(Platform::localized(QStringLiteral("Contact_Person")));
    return self;
}

} // namespace ContactHelper
