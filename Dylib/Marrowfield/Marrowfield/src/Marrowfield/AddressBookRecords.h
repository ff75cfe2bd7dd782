/*
 * Holds an address book as a three-level tree: a person owns lists of entries, and an entry owns a
 * list of its parts, all through shared pointers. Single values are declared as properties, so
 * they can be set by name as well as through the setters, while the lists can be reached just
 * through C++ accessors that return references. The setters store what they are given and update
 * no other field, so whoever fills a record must keep related fields in step. The accessors take
 * no lock.
 */
#pragma once
#include "Marrowfield/BaseEntity.h"

// Declared ahead because the list alias below names the class before its definition; a shared
// pointer accepts an incomplete type.
class AddressBookMultDataEntity;
// An entry's list of parts refers to this class before it is defined.
class AddressBookDetailEntity;

using AddressBookEntries = QList<std::shared_ptr<AddressBookMultDataEntity>>;

// The address book of a phone backup as its database stores it: a person
// (one item, named by allName) with lists of multi-valued entries, an entry,
// and one part of an entry. The card's kind column is personKind here, since
// kind() is the record family's tag.
class AddressBookDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString allName READ allName WRITE setAllName)
    Q_PROPERTY(qint32 rowid READ rowid WRITE setRowid)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName)
    Q_PROPERTY(QString middleName READ middleName WRITE setMiddleName)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName)
    Q_PROPERTY(QString firstNameYomi READ firstNameYomi WRITE setFirstNameYomi)
    Q_PROPERTY(QString middleNameYomi READ middleNameYomi WRITE setMiddleNameYomi)
    Q_PROPERTY(QString lastNameYomi READ lastNameYomi WRITE setLastNameYomi)
    Q_PROPERTY(QString nickName READ nickName WRITE setNickName)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName)
    Q_PROPERTY(QString department READ department WRITE setDepartment)
    Q_PROPERTY(QString jobTitle READ jobTitle WRITE setJobTitle)
    Q_PROPERTY(QString notes READ notes WRITE setNotes)
    Q_PROPERTY(qint64 birthdayDate READ birthdayDate WRITE setBirthdayDate)
    Q_PROPERTY(qint64 creationDate READ creationDate WRITE setCreationDate)
    Q_PROPERTY(qint64 modificationDate READ modificationDate WRITE setModificationDate)
    Q_PROPERTY(qint32 personKind READ personKind WRITE setPersonKind)
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(QString birthday READ birthday WRITE setBirthday)
    Q_PROPERTY(QString firstSort READ firstSort WRITE setFirstSort)
    Q_PROPERTY(QString lastSort READ lastSort WRITE setLastSort)
    Q_PROPERTY(QString compositeNameFallback READ compositeNameFallback WRITE setCompositeNameFallback)
    Q_PROPERTY(QString externalIdentifier READ externalIdentifier WRITE setExternalIdentifier)
    Q_PROPERTY(QString externalModificationTag READ externalModificationTag WRITE setExternalModificationTag)
    Q_PROPERTY(QString externalUUID READ externalUUID WRITE setExternalUUID)
    Q_PROPERTY(qint32 storeID READ storeID WRITE setStoreID)
    Q_PROPERTY(QByteArray externalRepresentation READ externalRepresentation WRITE setExternalRepresentation)
    Q_PROPERTY(QString firstSortSection READ firstSortSection WRITE setFirstSortSection)
    Q_PROPERTY(QString lastSortSection READ lastSortSection WRITE setLastSortSection)
    Q_PROPERTY(qint32 firstSortLanguageIndex READ firstSortLanguageIndex WRITE setFirstSortLanguageIndex)
    Q_PROPERTY(qint32 lastSortLanguageIndex READ lastSortLanguageIndex WRITE setLastSortLanguageIndex)
    Q_PROPERTY(qint32 personLink READ personLink WRITE setPersonLink)
    Q_PROPERTY(QString imageURI READ imageURI WRITE setImageURI)
    Q_PROPERTY(qint32 isPreferredName READ isPreferredName WRITE setIsPreferredName)
    Q_PROPERTY(QString guid READ guid WRITE setGuid)
    Q_PROPERTY(QString phonemeData READ phonemeData WRITE setPhonemeData)
    Q_PROPERTY(qint32 propertyID READ propertyID WRITE setPropertyID)

public:
    AddressBookDataEntity();
    ~AddressBookDataEntity() override;

    // The tag names the exact class; isKindOf also accepts the tags of the base. A new record
    // class needs both overrides, or it would answer with its base's identity.
    int kind() const override { return RecordKind::AddressBookDataEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::AddressBookDataEntity || BaseEntity::isKindOf(kind);
    }

    // Returns allName, not displayName and not a name joined from its parts. Changing firstName or
    // lastName leaves it untouched, so allName has to be set again as well.
    QString name() override { return m_allName; }
    // The person's totals come from SingleItemTotals, not from the sizes of the lists below:
    // adding a number or an email does not go through them.
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    // This and the eight accessors after it return the person's own list, so appending through the
    // reference changes the record at once. The reference must not outlive the person.
    AddressBookEntries& contents() { return m_contents; }
    // The lists are independent of each other: an entry appended here does not appear in
    // contents() unless it is appended there too.
    AddressBookEntries& numbers() { return m_numbers; }
    AddressBookEntries& emails() { return m_emails; }
    AddressBookEntries& streets() { return m_streets; }
    AddressBookEntries& dates() { return m_dates; }
    AddressBookEntries& iMs() { return m_iMs; }
    AddressBookEntries& uRLs() { return m_uRLs; }
    AddressBookEntries& relateds() { return m_relateds; }
    AddressBookEntries& specialURLs() { return m_specialURLs; }

    // Reads the same field as name(), but as a const method that also serves the property.
    QString allName() const { return m_allName; }
    void setAllName(const QString& v) { m_allName = v; }
    // 0 is the starting value, so a record that was not filled cannot be told from one whose row
    // is 0.
    qint32 rowid() const { return m_rowid; }
    void setRowid(qint32 v) { m_rowid = v; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& v) { m_firstName = v; }
    QString middleName() const { return m_middleName; }
    void setMiddleName(const QString& v) { m_middleName = v; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& v) { m_lastName = v; }
    // Unlike the name fields above, this one has no initializer, so it is a null QString until it
    // is set.
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& v) { m_displayName = v; }
    QString firstNameYomi() const { return m_firstNameYomi; }
    void setFirstNameYomi(const QString& v) { m_firstNameYomi = v; }
    QString middleNameYomi() const { return m_middleNameYomi; }
    void setMiddleNameYomi(const QString& v) { m_middleNameYomi = v; }
    QString lastNameYomi() const { return m_lastNameYomi; }
    void setLastNameYomi(const QString& v) { m_lastNameYomi = v; }
    QString nickName() const { return m_nickName; }
    void setNickName(const QString& v) { m_nickName = v; }
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString& v) { m_suffix = v; }
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString& v) { m_prefix = v; }
    QString companyName() const { return m_companyName; }
    void setCompanyName(const QString& v) { m_companyName = v; }
    QString department() const { return m_department; }
    void setDepartment(const QString& v) { m_department = v; }
    QString jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& v) { m_jobTitle = v; }
    QString notes() const { return m_notes; }
    void setNotes(const QString& v) { m_notes = v; }
    // A signed whole number, kept without any conversion of unit or starting point. A fractional
    // time passed in loses its fraction: 12.7 is kept as 12.
    qint64 birthdayDate() const { return m_birthdayDate; }
    void setBirthdayDate(qint64 v) { m_birthdayDate = v; }
    qint64 creationDate() const { return m_creationDate; }
    void setCreationDate(qint64 v) { m_creationDate = v; }
    qint64 modificationDate() const { return m_modificationDate; }
    void setModificationDate(qint64 v) { m_modificationDate = v; }
    // Named apart from kind() on purpose of lookup: kind() is the fixed class tag, while this is a
    // stored value that can differ from person to person.
    qint32 personKind() const { return m_personKind; }
    void setPersonKind(qint32 v) { m_personKind = v; }
    // Returned by value, which is cheap because QImage shares its pixels until one copy is
    // changed. It is a null image until set.
    QImage image() const { return m_image; }
    void setImage(const QImage& v) { m_image = v; }
    // Text kept beside the number in birthdayDate. Setting one does not convert or update the
    // other.
    QString birthday() const { return m_birthday; }
    void setBirthday(const QString& v) { m_birthday = v; }
    // The sort fields are stored, not computed, so a changed name keeps its old sort text until
    // the caller replaces it.
    QString firstSort() const { return m_firstSort; }
    void setFirstSort(const QString& v) { m_firstSort = v; }
    QString lastSort() const { return m_lastSort; }
    void setLastSort(const QString& v) { m_lastSort = v; }
    QString compositeNameFallback() const { return m_compositeNameFallback; }
    void setCompositeNameFallback(const QString& v) { m_compositeNameFallback = v; }
    QString externalIdentifier() const { return m_externalIdentifier; }
    void setExternalIdentifier(const QString& v) { m_externalIdentifier = v; }
    QString externalModificationTag() const { return m_externalModificationTag; }
    void setExternalModificationTag(const QString& v) { m_externalModificationTag = v; }
    // Independent of guid and externalIdentifier; no setter compares or copies one to another.
    QString externalUUID() const { return m_externalUUID; }
    void setExternalUUID(const QString& v) { m_externalUUID = v; }
    qint32 storeID() const { return m_storeID; }
    void setStoreID(qint32 v) { m_storeID = v; }
    // Raw bytes, so zero bytes inside survive, and no text decoding takes place.
    QByteArray externalRepresentation() const { return m_externalRepresentation; }
    void setExternalRepresentation(const QByteArray& v) { m_externalRepresentation = v; }
    // Stored separately from firstSort; setting either one does not derive the other.
    QString firstSortSection() const { return m_firstSortSection; }
    void setFirstSortSection(const QString& v) { m_firstSortSection = v; }
    QString lastSortSection() const { return m_lastSortSection; }
    void setLastSortSection(const QString& v) { m_lastSortSection = v; }
    qint32 firstSortLanguageIndex() const { return m_firstSortLanguageIndex; }
    void setFirstSortLanguageIndex(qint32 v) { m_firstSortLanguageIndex = v; }
    qint32 lastSortLanguageIndex() const { return m_lastSortLanguageIndex; }
    void setLastSortLanguageIndex(qint32 v) { m_lastSortLanguageIndex = v; }
    // A plain number and not a pointer: it keeps no other person alive, and finding the record it
    // refers to is left to the caller.
    qint32 personLink() const { return m_personLink; }
    void setPersonLink(qint32 v) { m_personLink = v; }
    QString imageURI() const { return m_imageURI; }
    void setImageURI(const QString& v) { m_imageURI = v; }
    // An integer in spite of its name, so a value such as 2 is kept as it is. Code that needs a
    // yes or no must compare it itself.
    qint32 isPreferredName() const { return m_isPreferredName; }
    void setIsPreferredName(qint32 v) { m_isPreferredName = v; }
    QString guid() const { return m_guid; }
    void setGuid(const QString& v) { m_guid = v; }
    // Held as text, unlike externalRepresentation, so bytes have to be decoded before they are
    // stored here.
    QString phonemeData() const { return m_phonemeData; }
    void setPhonemeData(const QString& v) { m_phonemeData = v; }
    qint32 propertyID() const { return m_propertyID; }
    void setPropertyID(qint32 v) { m_propertyID = v; }

private:
    // Backs both name() and allName().
    QString m_allName = QStringLiteral("");
    qint32 m_rowid = 0;
    QString m_firstName = QStringLiteral("");
    QString m_middleName = QStringLiteral("");
    QString m_lastName = QStringLiteral("");
    QString m_displayName;
    QString m_firstNameYomi = QStringLiteral("");
    QString m_middleNameYomi = QStringLiteral("");
    QString m_lastNameYomi = QStringLiteral("");
    QString m_nickName = QStringLiteral("");
    QString m_suffix = QStringLiteral("");
    QString m_prefix = QStringLiteral("");
    QString m_companyName = QStringLiteral("");
    QString m_department = QStringLiteral("");
    QString m_jobTitle = QStringLiteral("");
    QString m_notes = QStringLiteral("");
    // Numbers need their initializer, since a built-in type would otherwise start with an
    // undefined value. Qt's string, image and byte array classes start out null by themselves.
    qint64 m_birthdayDate = 0;
    qint64 m_creationDate = 0;
    qint64 m_modificationDate = 0;
    qint32 m_personKind = 0;
    QImage m_image;
    QString m_birthday;
    QString m_firstSort;
    QString m_lastSort;
    QString m_compositeNameFallback;
    QString m_externalIdentifier;
    QString m_externalModificationTag;
    QString m_externalUUID;
    qint32 m_storeID = 0;
    QByteArray m_externalRepresentation;
    QString m_firstSortSection;
    QString m_lastSortSection;
    qint32 m_firstSortLanguageIndex = 0;
    qint32 m_lastSortLanguageIndex = 0;
    qint32 m_personLink = 0;
    QString m_imageURI;
    qint32 m_isPreferredName = 0;
    QString m_guid;
    QString m_phonemeData;
    qint32 m_propertyID = 0;
    // The lists share ownership of their entries. Destroying the person drops its references, but
    // an entry also held elsewhere lives on. Pointers are needed because QObject types cannot be
    // copied.
    AddressBookEntries m_contents, m_numbers, m_emails, m_streets, m_dates, m_iMs, m_uRLs, m_relateds, m_specialURLs;
};

// The label's name is read and written as lableType, as the readers spell it.
class AddressBookMultDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 uid READ uid WRITE setUid)
    Q_PROPERTY(qint32 recordID READ recordID WRITE setRecordID)
    Q_PROPERTY(qint32 property READ property WRITE setProperty)
    Q_PROPERTY(qint32 identifier READ identifier WRITE setIdentifier)
    Q_PROPERTY(qint32 label READ label WRITE setLabel)
    Q_PROPERTY(QString multValue READ multValue WRITE setMultValue)
    Q_PROPERTY(QString lableType READ lableType WRITE setLableType)

public:
    AddressBookMultDataEntity();
    ~AddressBookMultDataEntity() override;

    // Works as in the person class, with this class's own tag.
    int kind() const override { return RecordKind::AddressBookMultDataEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::AddressBookMultDataEntity || BaseEntity::isKindOf(kind);
    }

    // The property name must keep this spelling, although the field is spelled differently.
    // Setting an undeclared name through QObject::setProperty would add a dynamic property and
    // leave the field unchanged.
    QString lableType() const { return m_labelType; }
    void setLableType(const QString& v) { m_labelType = v; }
    // The entry's own list, open to change through the reference. Appending a part does not set
    // that part's parentID.
    QList<std::shared_ptr<AddressBookDetailEntity>>& multis() { return m_multis; }

    qint32 uid() const { return m_uid; }
    void setUid(qint32 v) { m_uid = v; }
    // Kept as a number, with no pointer back to the person. Membership comes from being in one of
    // the person's lists, so changing this value moves nothing.
    qint32 recordID() const { return m_recordID; }
    void setRecordID(qint32 v) { m_recordID = v; }
    // This getter and its setter hide QObject's property(name) and setProperty(name, value) for
    // callers that hold this type. Access by name has to go through a QObject pointer or
    // reference.
    qint32 property() const { return m_property; }
    void setProperty(qint32 v) { m_property = v; }
    qint32 identifier() const { return m_identifier; }
    void setIdentifier(qint32 v) { m_identifier = v; }
    // The number and the text in lableType are set separately; changing the number does not look
    // up a new text.
    qint32 label() const { return m_label; }
    void setLabel(qint32 v) { m_label = v; }
    QString multValue() const { return m_multValue; }
    void setMultValue(const QString& v) { m_multValue = v; }

private:
    QString m_labelType = QStringLiteral("");
    qint32 m_uid = 0;
    qint32 m_recordID = 0;
    qint32 m_property = 0;
    qint32 m_identifier = 0;
    qint32 m_label = 0;
    QString m_multValue = QStringLiteral("");
    // Shares ownership of the parts, which are released with the entry unless something else still
    // holds them.
    QList<std::shared_ptr<AddressBookDetailEntity>> m_multis;
};

// One keyed text value. It belongs to an entry by being in that entry's multis() list; parentID is
// just the stored number and has no effect on the list.
class AddressBookDetailEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 parentID READ parentID WRITE setParentID)
    Q_PROPERTY(qint32 key READ key WRITE setKey)
    Q_PROPERTY(QString detailValue READ detailValue WRITE setDetailValue)
    Q_PROPERTY(QString entityType READ entityType WRITE setEntityType)

public:
    AddressBookDetailEntity();
    ~AddressBookDetailEntity() override;

    // Again the exact tag, with the base's tags left to isKindOf.
    int kind() const override { return RecordKind::AddressBookDetailEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::AddressBookDetailEntity || BaseEntity::isKindOf(kind);
    }

    qint32 parentID() const { return m_parentID; }
    void setParentID(qint32 v) { m_parentID = v; }
    // A number without its meaning: nothing here translates it into text, and entityType does not
    // follow when it changes.
    qint32 key() const { return m_key; }
    void setKey(qint32 v) { m_key = v; }
    // Kept as text whatever the key is, so a caller that expects a number has to convert it and
    // handle a failed conversion.
    QString detailValue() const { return m_detailValue; }
    void setDetailValue(const QString& v) { m_detailValue = v; }
    QString entityType() const { return m_entityType; }
    void setEntityType(const QString& v) { m_entityType = v; }

private:
    // 0 until set, for this field and the key alike, so it cannot show whether a value was ever
    // stored.
    qint32 m_parentID = 0;
    qint32 m_key = 0;
    QString m_detailValue = QStringLiteral("");
    QString m_entityType = QStringLiteral("");
};
