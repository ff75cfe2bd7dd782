#pragma once
#include "Marrowfield/BaseEntity.h"

#include <QDateTime>
#include <QVariantMap>

// An address-book contact of a phone or device backup and its items (phone
// numbers, e-mail addresses, related names, web addresses, dates, postal
// addresses, messaging accounts), read from and written to the record
// dictionaries of the contacts sync schema. An item's record identifier is
// "kind/contact/entity", e.g. "3/12/40".

// Item kinds (contactData); 0 is a contact.
namespace ContactKind {
enum : qint64 {
    PhoneNumber = 3,
    EmailAddress = 4,
    StreetAddress = 5,
    Date = 12,
    IM = 13,
    URL = 22,
    RelatedName = 23,
};
} // namespace ContactKind

class ContactBaseEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint64 contactData READ contactData WRITE setContactData)
    Q_PROPERTY(QString contactId READ contactId WRITE setContactId)
    Q_PROPERTY(QVariant entityId READ entityId WRITE setEntityId)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(bool isCustomLabel READ isCustomLabel WRITE setIsCustomLabel)

public:
    ContactBaseEntity();
    ~ContactBaseEntity() override;

    int kind() const override { return RecordKind::ContactBaseEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::ContactBaseEntity || BaseEntity::isKindOf(kind);
    }

    // Reading and writing the dictionary form; nothing here.
    virtual void fillWithDict(const QVariantMap& dict) { }
    virtual QVariantMap toDict() { return {}; }
    // The stored flag; the items answer isEmpty from their values instead.
    virtual bool isEmpty() const { return m_isEmpty; }
    void setIsEmpty(bool v) { m_isEmpty = v; }

    qint64 contactData() const { return m_contactData; }
    void setContactData(qint64 v) { m_contactData = v; }
    QString contactId() const { return m_contactId; }
    void setContactId(const QString& v) { m_contactId = v; }
    QVariant entityId() const { return m_entityId; }
    void setEntityId(const QVariant& v) { m_entityId = v; }
    QString type() const { return m_type; }
    void setType(const QString& v) { m_type = v; }
    bool isCustomLabel() const { return m_isCustomLabel; }
    void setIsCustomLabel(bool v) { m_isCustomLabel = v; }

protected:
    // "kind/contact/entity"; the entity number printed as a number, a text as it is.
    QString recordIdentifier() const;
    // contactData, contactId and the third part, from the first key; its fields.
    QVariantMap readIdentifier(const QVariantMap& dict, QString* third);
    // The fields every item writes: "contact", "label" and "type" ("other" when unset).
    QVariantMap commonFields(const QString& label);
    void readType(const QVariantMap& fields);

    qint64 m_contactData = 0;
    QString m_contactId;
    QVariant m_entityId;
    QString m_type;
    bool m_isCustomLabel = false;
    bool m_isEmpty = false;
};

class ContactKeyValueEntity : public ContactBaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(QVariant value READ value WRITE setValue)

public:
    int kind() const override { return RecordKind::ContactKeyValueEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::ContactKeyValueEntity || ContactBaseEntity::isKindOf(kind);
    }
    void fillWithDict(const QVariantMap& dict) override;
    QVariantMap toDict() override;
    // No value, or an empty text; a date is never empty.
    bool isEmpty() const override;

    QString label() const { return m_label; }
    void setLabel(const QString& v) { m_label = v; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& v) { m_value = v; }

private:
    QString m_label;
    QVariant m_value;
};

class ContactAddressEntity : public ContactBaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString country READ country WRITE setCountry)
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode)
    Q_PROPERTY(QString city READ city WRITE setCity)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode)
    Q_PROPERTY(QString addrState READ addrState WRITE setAddrState)
    Q_PROPERTY(QString street READ street WRITE setStreet)
    Q_PROPERTY(QString state READ state WRITE setState)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    int kind() const override { return RecordKind::ContactAddressEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::ContactAddressEntity || ContactBaseEntity::isKindOf(kind);
    }
    void fillWithDict(const QVariantMap& dict) override;
    QVariantMap toDict() override;
    // Every place field empty (addrState and label do not count).
    bool isEmpty() const override;

    QString country() const { return m_country; }
    void setCountry(const QString& v) { m_country = v; }
    QString countryCode() const { return m_countryCode; }
    void setCountryCode(const QString& v) { m_countryCode = v; }
    QString city() const { return m_city; }
    void setCity(const QString& v) { m_city = v; }
    QString postalCode() const { return m_postalCode; }
    void setPostalCode(const QString& v) { m_postalCode = v; }
    QString addrState() const { return m_addrState; }
    void setAddrState(const QString& v) { m_addrState = v; }
    QString street() const { return m_street; }
    void setStreet(const QString& v) { m_street = v; }
    QString state() const { return m_state; }
    void setState(const QString& v) { m_state = v; }
    QString label() const { return m_label; }
    void setLabel(const QString& v) { m_label = v; }

private:
    QString m_country;
    QString m_countryCode;
    QString m_city;
    QString m_postalCode;
    QString m_addrState;
    QString m_street;
    QString m_state;
    QString m_label;
};

class ContactIMEntity : public ContactBaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString service READ service WRITE setService)
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(QString user READ user WRITE setUser)

public:
    int kind() const override { return RecordKind::ContactIMEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::ContactIMEntity || ContactBaseEntity::isKindOf(kind);
    }
    void fillWithDict(const QVariantMap& dict) override;
    QVariantMap toDict() override;
    bool isEmpty() const override;

    QString service() const { return m_service; }
    void setService(const QString& v) { m_service = v; }
    QString label() const { return m_label; }
    void setLabel(const QString& v) { m_label = v; }
    QString user() const { return m_user; }
    void setUser(const QString& v) { m_user = v; }

private:
    QString m_service;
    QString m_label;
    QString m_user;
};

using ContactItems = QList<std::shared_ptr<ContactBaseEntity>>;

// Counts as one item of its stored size. Lists share their item records.
class ContactEntity : public ContactBaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString allName READ allName WRITE setAllName)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName)
    Q_PROPERTY(QString displayAsCompany READ displayAsCompany WRITE setDisplayAsCompany)
    Q_PROPERTY(QByteArray image READ image WRITE setImage)
    Q_PROPERTY(QString jobTitle READ jobTitle WRITE setJobTitle)
    Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName)
    Q_PROPERTY(QString department READ department WRITE setDepartment)
    Q_PROPERTY(QDateTime birthday READ birthday WRITE setBirthday)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname)
    Q_PROPERTY(QString notes READ notes WRITE setNotes)
    Q_PROPERTY(QString middleName READ middleName WRITE setMiddleName)
    Q_PROPERTY(QString firstNameYomi READ firstNameYomi WRITE setFirstNameYomi)
    Q_PROPERTY(QString lastNameYomi READ lastNameYomi WRITE setLastNameYomi)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    ContactEntity();
    ~ContactEntity() override;

    int kind() const override { return RecordKind::ContactEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::ContactEntity || ContactBaseEntity::isKindOf(kind);
    }

    // Property name and dictionary key of each field the dictionary form carries.
    static const QList<QPair<QString, QString>>& fieldKeys();

    void fillWithDict(const QVariantMap& dict) override;
    QVariantMap toDict() override;
    // A new contact with the same fields (picture and nickname included) and
    // new lists of the same item records.
    std::shared_ptr<ContactEntity> mutableCopy() const;

    QString name() override { return m_allName; }
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    ContactItems& phoneNumbers() { return m_phoneNumbers; }
    ContactItems& emailAddresses() { return m_emailAddresses; }
    ContactItems& relatedNames() { return m_relatedNames; }
    ContactItems& urls() { return m_urls; }
    ContactItems& dates() { return m_dates; }
    ContactItems& addresses() { return m_addresses; }
    ContactItems& iMs() { return m_iMs; }
    // The list that holds items of a kind; null for any other kind.
    ContactItems* listOfKind(qint64 kind);

    QString allName() const { return m_allName; }
    void setAllName(const QString& v) { m_allName = v; }
    QString fullName() const { return m_fullName; }
    void setFullName(const QString& v) { m_fullName = v; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& v) { m_firstName = v; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& v) { m_lastName = v; }
    QString displayAsCompany() const { return m_displayAsCompany; }
    void setDisplayAsCompany(const QString& v) { m_displayAsCompany = v; }
    QByteArray image() const { return m_image; }
    void setImage(const QByteArray& v) { m_image = v; }
    QString jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& v) { m_jobTitle = v; }
    QString companyName() const { return m_companyName; }
    void setCompanyName(const QString& v) { m_companyName = v; }
    QString department() const { return m_department; }
    void setDepartment(const QString& v) { m_department = v; }
    QDateTime birthday() const { return m_birthday; }
    void setBirthday(const QDateTime& v) { m_birthday = v; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& v) { m_nickname = v; }
    QString notes() const { return m_notes; }
    void setNotes(const QString& v) { m_notes = v; }
    QString middleName() const { return m_middleName; }
    void setMiddleName(const QString& v) { m_middleName = v; }
    QString firstNameYomi() const { return m_firstNameYomi; }
    void setFirstNameYomi(const QString& v) { m_firstNameYomi = v; }
    QString lastNameYomi() const { return m_lastNameYomi; }
    void setLastNameYomi(const QString& v) { m_lastNameYomi = v; }
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString& v) { m_suffix = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }

private:
    QString m_allName;
    QString m_fullName;
    QString m_firstName;
    QString m_lastName;
    QString m_displayAsCompany;
    QByteArray m_image;
    QString m_jobTitle;
    QString m_companyName;
    QString m_department;
    QDateTime m_birthday;
    QString m_nickname;
    QString m_notes;
    QString m_middleName;
    QString m_firstNameYomi;
    QString m_lastNameYomi;
    QString m_suffix;
    QString m_title;
    ContactItems m_phoneNumbers, m_emailAddresses, m_relatedNames, m_urls, m_dates, m_addresses, m_iMs;
};

namespace ContactHelper {
// One item record per entry of an item dictionary, appended in its order.
void enumerateKeyValueDict(const QVariantMap& items, ContactItems& list);
void enumerateAddressDict(const QVariantMap& items, ContactItems& list);
void enumerateIMDict(const QVariantMap& items, ContactItems& list);
// The contact that holds the record: a copy of contact (or a new one for a
// loose item) with the item appended to the list of its kind; a contact
// record without a contact to join is returned itself.
std::shared_ptr<ContactEntity> putEntity(
    const std::shared_ptr<ContactBaseEntity>& entity, const std::shared_ptr<ContactEntity>& contact);
} // namespace ContactHelper
