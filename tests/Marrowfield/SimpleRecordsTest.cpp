// Plain leaf records of a phone backup: their defaults, names and totals.
#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/BookRecords.h"
#include "Marrowfield/CalAndRemEntity.h"
#include "Marrowfield/VoiceMailEntity.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SimpleRecordsTest, CalendarItemDefaultsAndTotals)
{
    CalAndRemEntity item;
    EXPECT_TRUE(item.name().isEmpty());
    EXPECT_FALSE(item.name().isNull());
    EXPECT_EQ(item.calendarID(), 2);
    EXPECT_EQ(item.entityType(), 2);
    EXPECT_EQ(item.birthday_id(), -1);
    EXPECT_EQ(item.created_by_id(), -1);
    EXPECT_EQ(item.modified_by_id(), -1);
    EXPECT_EQ(item.modified_properties(), 12);
    // Unlike the name, which is empty but not null, the zone starts as null.
    EXPECT_TRUE(item.start_tz().isNull());
    // The item has no name set here; name() answers with the summary.
    item.setSummary(QStringLiteral("Dentist"));
    EXPECT_EQ(item.name(), QStringLiteral("Dentist"));
    EXPECT_EQ(item.totalCount(), 1u);
    EXPECT_EQ(item.selectedCount(), 1u);
    // A new item counts as selected; Off takes it out of both figures.
    item.setCheckState(CheckState::Off);
    EXPECT_EQ(item.selectedCount(), 0u);
    EXPECT_EQ(item.selectedSize(), 0u);
}

TEST(SimpleRecordsTest, VoiceMailDatesAndSize)
{
    // Noon keeps the mail, dated one hour earlier, on the same day. Shortly after midnight it
    // would fall on the day before and show a date.
    const QDateTime now(QDate(2026, 12, 16), QTime(12, 0));
    // The clock is set for the tool as a whole and not for one record, so the test hands it an
    // empty function once the date text is read.
    ExtendTool::setClock([now] { return now; });
    VoiceMailEntity mail;
    // No date gives a null text. Asking this early must not fix the answer, as the same call gives
    // a real text after setDate.
    EXPECT_TRUE(mail.dateStr().isNull());
    EXPECT_TRUE(mail.trashedDateStr().isNull());
    mail.setDate(qint64(ExtendTool::getTimeStampFrom1970(now)) - 3600);
    const QString today = mail.dateStr();
    EXPECT_FALSE(today.isEmpty());
    EXPECT_FALSE(today.contains(QStringLiteral("2026"))) << "today shows the time alone: " << today.toStdString();
    ExtendTool::setClock({});

    mail.setSize(500);
    // The first call takes the total from the size and stores it. A later setSize(900) therefore
    // leaves 500 standing, and only setTotalSize replaces it.
    EXPECT_EQ(mail.totalSize(), 500u);
    EXPECT_EQ(mail.totalCount(), 1u);
    EXPECT_EQ(mail.selectedSize(), 500u);
    mail.setSize(900);
    EXPECT_EQ(mail.totalSize(), 500u) << "a stored total stays";
    mail.setTotalSize(700);
    EXPECT_EQ(mail.totalSize(), 700u);
    EXPECT_FALSE(mail.sender().isNull());
}

TEST(SimpleRecordsTest, BooksAndBookmarks)
{
    BooksDataEntity book;
    EXPECT_FALSE(book.booksName().isNull());
    EXPECT_EQ(book.booksSize(), 0);
    // 5 << 30 is 5368709120, above the 4294967296 values that 32 bits can hold.
    book.setBooksSize(qint64(5) << 30);
    EXPECT_EQ(book.booksSize(), qint64(5) << 30) << "sizes hold past 32 bits";

    BookmarksEntity folder;
    EXPECT_FALSE(folder.title().isNull());
    EXPECT_FALSE(folder.url().isNull());
    EXPECT_TRUE(folder.childBookmarks().isEmpty());
    // The list comes back by reference, so the append reaches the folder itself.
    folder.childBookmarks().append(std::make_shared<BookmarksEntity>());
    EXPECT_EQ(folder.childBookmarks().size(), 1);
    folder.setTotalSize(3);
    EXPECT_EQ(folder.totalSize(), 3u);
}

} // namespace

#include "Marrowfield/CalendarRecords.h"

namespace {

TEST(CalendarRecordsTest, EventFillsFromItsKeysAndExports)
{
    // The event's description is filled from the key "description". The key named like the
    // property is present with another text to show that it is not used.
    auto event = BaseData::initWithDict<CalendarEventEntity>(
        QVariantMap { { QStringLiteral("description"), QStringLiteral("bring papers") },
            { QStringLiteral("eventDescription"), QStringLiteral("not this") },
            { QStringLiteral("summary"), QStringLiteral("Dentist") },
            { QStringLiteral("location"), QStringLiteral("Main St") },
            { QStringLiteral("url"), QStringLiteral("https://example.org/") } });
    EXPECT_EQ(event->eventDescription(), QStringLiteral("bring papers"));
    EXPECT_EQ(event->name(), QStringLiteral("Dentist"));
    EXPECT_EQ(event->totalCount(), 1u);
    // The dates are plain texts and appear in the export just as they are given.
    event->setStartDate(QStringLiteral("2026/12/16"));
    event->setEndDate(QStringLiteral("2026/12/17"));
    EXPECT_EQ(event->descriptionCSV1(),
        QStringLiteral("Dentist,Main St,2026/12/16,2026/12/17,https://example.org/,bring papers\n"));
    // The long form is the header line followed by the very same row, so the two stay in step.
    EXPECT_EQ(
        event->descriptionCSV(), QStringLiteral("title,home,startDate,endDate,url,Notes\n") + event->descriptionCSV1());
    event->setLocation(QStringLiteral("Main St, 5"));
    // Six fields need five commas and the location brings the sixth. Splitting such a row at its
    // commas gives seven parts.
    EXPECT_EQ(event->descriptionCSV1().count(QLatin1Char(',')), 6) << "a comma inside a value is not escaped";
    const QString rule(26, QLatin1Char('*'));
    EXPECT_TRUE(event->description().startsWith(rule + QStringLiteral("\ntitle:Dentist\nhome:Main St, 5\n")));
    EXPECT_TRUE(event->description().endsWith(QStringLiteral("Notes:bring papers\n") + rule + u'\n'));

    // The colour travels as a QColor inside the variant and must arrive without passing through
    // text.
    auto calendar = BaseData::initWithDict<CalendarEntity>(QVariantMap {
        { QStringLiteral("title"), QStringLiteral("Work") }, { QStringLiteral("color"), QColor(Qt::red) } });
    EXPECT_EQ(calendar->title(), QStringLiteral("Work"));
    EXPECT_EQ(calendar->color(), QColor(Qt::red));
}

} // namespace

#include "Marrowfield/AddressBookRecords.h"

namespace {

TEST(AddressBookRecordsTest, PersonIsOneItemWithDistinctEmptyLists)
{
    AddressBookDataEntity person;
    EXPECT_TRUE(person.name().isEmpty());
    EXPECT_FALSE(person.name().isNull());
    EXPECT_EQ(person.totalCount(), 1u);
    EXPECT_EQ(person.selectedCount(), 1u);
    // Just one list gets an entry. If two accessors returned the same list, the entry would show
    // up in one of those checked below.
    person.numbers().append(std::make_shared<AddressBookMultDataEntity>());
    for (AddressBookEntries* list : { &person.contents(), &person.emails(), &person.streets(), &person.dates(),
             &person.iMs(), &person.uRLs(), &person.relateds(), &person.specialURLs() })
        EXPECT_TRUE(list->isEmpty());

    AddressBookMultDataEntity entry;
    EXPECT_FALSE(entry.lableType().isNull());
    EXPECT_TRUE(entry.lableType().isEmpty());
    EXPECT_TRUE(entry.multis().isEmpty());
    // The qualified call goes to QObject's lookup by name. It finds the field only under this
    // exact spelling, so renaming the property breaks those who read it by name.
    EXPECT_TRUE(entry.QObject::property("lableType").isValid());
}

} // namespace
