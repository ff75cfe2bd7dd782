// One table of hostile values for every record filled from a dictionary or an
// archive: each value either fits the field's type or gives the field its
// default, and nothing crashes.
#include "DataRecordFixture.h"
#include "Marrowfield/BookmarkRecords.h"
#include "Marrowfield/CalendarRecords.h"
#include "Marrowfield/CallHistoryAndVoiceMemoRecords.h"
#include "Marrowfield/ContactRecords.h"
#include "Marrowfield/NoteRecords.h"
#include "Marrowfield/QQChatRecords.h"
#include "Marrowfield/RecordArchive.h"
#include "Marrowfield/RecordValues.h"
#include "Marrowfield/ViberRecords.h"
#include "Marrowfield/WeChatRecords.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMetaProperty>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// One value to try on every field. The text in what only names the case in a failure message, and
// fits holds the meta-type ids of the fields that accept the value.
struct Hostile {
    const char* what;
    QVariant value;
    // Field types that take the value as it is; every other type gets its default.
    QSet<int> fits;
};

QList<Hostile> hostileValues()
{
    using T = QMetaType;
    // It is a dictionary by type, yet fits stays empty: the class mark makes even a dictionary
    // field refuse it.
    QVariantMap archivedStranger = Platform::KeyedArchive::object(QStringLiteral("NSTask"));
    archivedStranger.insert(QStringLiteral("launchPath"), QStringLiteral("/bin/sh"));
    // Numbers fit only where nothing is lost. 2^40 is too large for an int but not for 64 bits, -1
    // is refused by unsigned fields, and the largest unsigned number by signed ones. 0.5 goes into
    // a double alone, neither rounded to an integer nor read as true. NaN and infinity are refused
    // even there.
    return {
        { "missing", QVariant(), {} },
        { "text with NUL", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), {} },
        { "dictionary", QVariantMap { { QStringLiteral("k"), 1 } }, { T::QVariantMap } },
        { "object of an unknown class", archivedStranger, {} },
        { "list of numbers", QVariantList { 1, 2 }, { T::QVariantList } },
        { "bytes", QByteArray("\x00\xff", 2), { T::QByteArray } },
        { "NaN", std::nan(""), {} },
        { "infinity", std::numeric_limits<double>::infinity(), {} },
        { "huge double", 1e300, { T::Double } },
        { "fraction", 0.5, { T::Double } },
        { "2^40", qint64(1) << 40, { T::LongLong, T::ULongLong, T::Double, T::Bool } },
        { "-1", qint64(-1), { T::Int, T::LongLong, T::Double, T::Bool } },
        { "largest unsigned", std::numeric_limits<quint64>::max(), { T::ULongLong, T::Double, T::Bool } },
        { "image", QImage(2, 2, QImage::Format_ARGB32), { T::QImage } },
    };
}

// A value of the field's type that differs from its default, so a refused
// write that merely leaves the field alone is caught.
QVariant seedFor(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return QStringLiteral("seed");
    case QMetaType::QByteArray:
        return QByteArray("seed");
    case QMetaType::Bool:
        return true;
    case QMetaType::Int:
        return qint32(7);
    case QMetaType::LongLong:
        return qint64(7);
    case QMetaType::ULongLong:
        return quint64(7);
    case QMetaType::Double:
        return 7.5;
    case QMetaType::QStringList:
        return QStringList { QStringLiteral("seed") };
    case QMetaType::QDateTime:
        return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    case QMetaType::QVariantMap:
        return QVariantMap { { QStringLiteral("seed"), 1 } };
    // Types without a seed, such as lists and images, give an invalid value, and the test then
    // leaves the field as the new record has it.
    default:
        return {};
    }
}

// One record class together with the way it is made and filled, so that a single loop can treat
// all records alike.
struct Family {
    std::string name;
    std::function<std::shared_ptr<QObject>()> make;
    // Fills the record from a dictionary the way its readers do.
    std::function<void(QObject&, const QVariantMap&)> fill;
};

void fillByProperties(QObject& record, const QVariantMap& dict) { RecordValues::assignAll(record, dict); }

// The cast is unchecked: this may only be paired with records derived from BaseData.
void fillByMap(QObject& record, const QVariantMap& dict) { static_cast<BaseData&>(record).setAttributes(dict); }

// Wraps the fields in the two outer levels that fillWithDict expects, the identifier and the
// entity name. The record must be a ContactEntity, as the cast is unchecked.
void fillContact(QObject& record, const QVariantMap& own)
{
    const QVariantMap entity { { QStringLiteral("com.apple.contacts.Contact"), own } };
    static_cast<ContactEntity&>(record).fillWithDict({ { QStringLiteral("1"), entity } });
}

// Decodes the dictionary as an archived object of the record's class.
std::function<void(QObject&, const QVariantMap&)> fillByArchive(const RecordClasses& classes)
{
    // The class list is captured by copy, because the lists that archivedFamilies loops over are
    // gone by the time a record is filled.
    return [classes](QObject& record, const QVariantMap& dict) { RecordArchive::decode(record, dict, classes); };
}

QList<Family> archivedFamilies()
{
    QList<Family> out;
    for (const RecordClasses& classes :
        { WeChatRecords::classes(), ViberRecords::classes(), QQChatRecords::classes() }) {
        // Each class gets the whole list it came from, not just its own entry, as the set of
        // classes that may be decoded.
        for (const RecordClass& c : classes)
            out.append({ c.name.toStdString(), c.make, fillByArchive(classes) });
    }
    return out;
}

// Archived classes come in by themselves through their lists. Records filled in another way are
// named here by hand, and a new one is tested only once it is added with the fill function its
// readers use.
QList<Family> families()
{
    return archivedFamilies()
        + QList<Family> {
              { "MappedBookmark", [] { return std::make_shared<MappedBookmark>(); }, fillByMap },
              { "NoteDataEntity", [] { return std::make_shared<NoteDataEntity>(); }, fillByProperties },
              { "NoteAttachmentEntity", [] { return std::make_shared<NoteAttachmentEntity>(); }, fillByProperties },
              { "NoteModelEntity", [] { return std::make_shared<NoteModelEntity>(); }, fillByProperties },
              { "NotesEntity", [] { return std::make_shared<NotesEntity>(); }, fillByProperties },
              { "CalendarEntity", [] { return std::make_shared<CalendarEntity>(); }, fillByMap },
              { "CalendarEventEntity", [] { return std::make_shared<CalendarEventEntity>(); }, fillByMap },
              { "ChromeBookmarkEntity", [] { return std::make_shared<ChromeBookmarkEntity>(); }, fillByMap },
              { "FirefoxBookmarkEntity", [] { return std::make_shared<FirefoxBookmarkEntity>(); }, fillByMap },
              { "SafariBookmarkEntity", [] { return std::make_shared<SafariBookmarkEntity>(); }, fillByMap },
              { "ContactEntity", [] { return std::make_shared<ContactEntity>(); }, fillContact },
              { "CallHistoryDataEntity", [] { return std::make_shared<CallHistoryDataEntity>(); }, fillByProperties },
              { "CallContactModel", [] { return std::make_shared<CallContactModel>(); }, fillByProperties },
              { "ContactInfoModel", [] { return std::make_shared<ContactInfoModel>(); }, fillByProperties },
              { "VoiceMemosEntity", [] { return std::make_shared<VoiceMemosEntity>(); }, fillByProperties },
          };
}

// The key a property is filled from; null for a property its map leaves out.
QString sourceKey(QObject& record, const QString& property)
{
    // Contacts have their own table of keys instead of an attribute map, so they are looked up
    // first.
    if (qobject_cast<ContactEntity*>(&record)) {
        for (const auto& entry : ContactEntity::fieldKeys()) {
            if (entry.first == property)
                return entry.second;
        }
        return {};
    }
    if (auto* data = dynamic_cast<BaseData*>(&record)) {
        // With a map, a property missing from it gives a null key, as note does in MappedBookmark.
        // Without one, control falls through and the property's name is its own key.
        if (const auto map = data->attributeMapDictionary()) {
            for (const auto& entry : *map) {
                if (entry.first == property)
                    return entry.second;
            }
            return {};
        }
    }
    return property;
}

TEST(HostileRecordInputTest, EveryFieldTakesAFittingValueOrItsDefault)
{
    for (const Family& family : families()) {
        // This one is used only to look up properties and keys; the values go into fresh records.
        const auto probe = family.make();
        const QMetaObject* meta = probe->metaObject();
        // Properties of the shared base are skipped. Indices start with the inherited properties,
        // so the base's propertyCount is the index of the first one that belongs to the record's
        // own classes.
        const QMetaObject& root
            = qobject_cast<BaseEntity*>(probe.get()) ? BaseEntity::staticMetaObject : QObject::staticMetaObject;
        for (int i = root.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            if (!prop.isWritable())
                continue;
            const QString key = sourceKey(*probe, QString::fromLatin1(prop.name()));
            // No dictionary entry can reach this property, so there is nothing to try.
            if (key.isNull())
                continue;
            for (const Hostile& hostile : hostileValues()) {
                // A new record for each value, so that nothing left by one case can affect the
                // next.
                const auto record = family.make();
                const QVariant seed = seedFor(prop.metaType());
                if (seed.isValid()) {
                    // If the seed cannot be written, the check below would prove nothing, so the
                    // test stops.
                    ASSERT_TRUE(prop.write(record.get(), seed)) << family.name << "." << prop.name();
                }
                family.fill(*record, { { key, hostile.value } });
                const QVariant got = prop.read(record.get());
                // A fitting value is expected in the field's own type, so a 64-bit -1 given to an
                // int field must read back as the int -1. Otherwise the expected value is the
                // default of the type, not what a new record starts with: callType starts at 2 but
                // must become 0 when given NaN.
                const QVariant want = hostile.fits.contains(prop.metaType().id())
                    ? RecordValues::coerce(hostile.value, prop.metaType())
                    : QVariant(prop.metaType(), nullptr);
                EXPECT_EQ(got, want) << family.name << "." << prop.name() << " given " << hostile.what;
            }
        }
    }
}

TEST(HostileRecordInputTest, ArchivesWithHostileValuesGiveDefaults)
{
    // The class is right and listed, so the record is made; only the fields are bad. They are a
    // list for a text, a number far beyond 64 bits, a text for a date and an object of an unlisted
    // class.
    QVariantMap root = Platform::KeyedArchive::object(QStringLiteral("MappedBookmark"));
    root.insert(QStringLiteral("url"), QVariantList { QStringLiteral("x") });
    root.insert(QStringLiteral("visits"), 1e300);
    root.insert(QStringLiteral("added"), QStringLiteral("yesterday"));
    root.insert(QStringLiteral("title"), Platform::KeyedArchive::object(QStringLiteral("NSTask")));
    auto record = std::dynamic_pointer_cast<MappedBookmark>(
        BaseData::unarchive(Platform::KeyedArchive::archivedData(root), { archiveClass<MappedBookmark>() }));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->url().isNull());
    EXPECT_TRUE(record->title().isNull());
    EXPECT_EQ(record->visits(), 0);
    EXPECT_FALSE(record->added().isValid());

    // A text with a NUL, as a decoder may hand it over.
    MappedBookmark decoded;
    // The title is set beforehand, so a null title afterwards means it was cleared and not merely
    // never filled.
    decoded.setTitle(QStringLiteral("seed"));
    decoded.initWithCoder({ { QStringLiteral("title"), QString(QStringLiteral("t") + QChar(0)) } });
    EXPECT_TRUE(decoded.title().isNull());

    // No bytes, the bare header of a binary property list, and bytes that are no archive at all:
    // each gives null instead of a record.
    for (const QByteArray& junk : { QByteArray(), QByteArray("bplist00"), QByteArray(4096, '\xff') })
        EXPECT_EQ(BaseData::unarchive(junk, { archiveClass<MappedBookmark>() }), nullptr);
}

// An archive's date comes back from its file as the list holds it, a clock's microseconds
// too; the record takes it as the date it is.
TEST(HostileRecordInputTest, ArchivedDatesComeBackAsTheyWereWritten)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 11, 12, 345), Qt::UTC);
    Platform::PropertyList::Date clock;
    // The clock lies 678 microseconds after the date, at 10:11:12.345678. Seconds and micros
    // describe the same moment and have to be moved by the same amount.
    clock.seconds = Platform::PropertyList::Date::of(when).seconds + 0.000678;
    clock.micros = Platform::PropertyList::Date::of(when).micros + 678;
    // Both forms must give the same result. QDateTime counts in milliseconds, so the clock's extra
    // 678 microseconds have no place in it and 12.345 seconds remain.
    for (const QVariant& added : { QVariant(when), QVariant::fromValue(clock) }) {
        QVariantMap root = Platform::KeyedArchive::object(QStringLiteral("MappedBookmark"));
        root.insert(QStringLiteral("added"), added);
        const auto record = std::dynamic_pointer_cast<MappedBookmark>(
            BaseData::unarchive(Platform::KeyedArchive::archivedData(root), { archiveClass<MappedBookmark>() }));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->added(), when);
    }
}

} // namespace
