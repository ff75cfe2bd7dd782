// Safari's downloads and older history lists as a Mac writes them (binary, dates of a
// clock's microseconds, NSDate's distant past and future): listed, and rewritten without
// the ticked entries with every value of every other entry as it was.
#include "BrowserFixture.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "support/PlistlibVerdicts.h"
#include "support/RewrittenList.h"

#include <QFile>

using IAE = InternetAppEntity;

namespace {

// Has Python's plistlib turn the Python expression in value into a binary list. A failure is
// recorded without ending the test, and the empty result then stops the caller at its own
// assertion.
QByteArray plistlibWrites(const char* value)
{
    QString error;
    const auto bytes = PlistlibVerdicts::written(value, "plistlib.FMT_BINARY", &error);
    if (!bytes)
        ADD_FAILURE() << (error.isEmpty() ? "no python3: the list is written by plistlib" : error.toStdString());
    return bytes.value_or(QByteArray());
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each kind of value an entry may hold, dates across their range.
const char* const kDownloads = R"({'DownloadHistory': [
    {'DownloadEntryIdentifier': 'ID-%d' % i, 'DownloadEntryPath': '~/Downloads/item%d.zip' % i,
     'DownloadEntryURL': 'https://dl.example.com/item%d.zip' % i,
     'DownloadEntryDateAddedKey': datetime(2024, 3, 5, 10, 11, 12, 345678 + i),
     'DownloadEntryDateFinishedKey': [datetime(4001, 1, 1), datetime(1, 1, 1), datetime(1900, 1, 1, 0, 0, 0, 1),
                                      datetime(2100, 12, 31, 23, 59, 59, 999999)][i % 4],
     'DownloadEntryProgressBytesSoFar': 123456789012 + i, 'DownloadEntryProgressTotalToLoad': -1,
     'DownloadEntryRemoveWhenDoneKey': i % 2 == 0, 'DownloadEntryBookmarkBlob': bytes([0, 1, 2, 255]) * (i + 1),
     'DownloadEntryProfileUUIDStringKey': 'DEFAULT', 'DownloadEntryRate': 0.1 * i}
    for i in range(6)] + [{'DownloadEntryURL': 'https://example.org/a.zip',
                           'DownloadEntryDateAddedKey': datetime(2024, 3, 5, 10, 11, 12, 345678)}]})";

// The last digit of lastVisitedDate is the entry's index, which gives each entry a text of its own
// to be found by. The visited dates take turns by i % 3, so each of the three kinds occurs twice.
const char* const kHistory = R"({'WebHistoryFileVersion': 1, 'WebHistoryDates': [
    {'': 'https://old%d.example.com/' % i, 'lastVisitedDate': '731326272.%d' % i, 'title': 'Page %d' % i,
     'visitCount': i, 'D': [i, 0], 'lastVisitWasFailure': False,
     'visited': [datetime(2024, 3, 5, 10, 11, 12, 345678 + i), datetime(4001, 1, 1), datetime(1, 1, 1)][i % 3]}
    for i in range(6)]})";

} // namespace

TEST_F(BrowserFixture, SafariDownloadsOfAClockAreListedAndTheRestKeptWhole)
{
    const QByteArray before = plistlibWrites(kDownloads);
    ASSERT_FALSE(before.isEmpty());
    tree.file(QStringLiteral("~/Library/Safari/Downloads.plist"), before);
    scanAll();
    auto downloads = records<DownloadEntity>(IAE::Safari, IAE::Download);
    // Six numbered entries and the one that has only an address and a date.
    ASSERT_EQ(downloads.size(), 7) << "every entry listed";
    // The last entry has no DownloadEntryIdentifier. It must still be listed, and must not be
    // taken for the ticked one.
    EXPECT_EQ(downloads.last()->identifier(), QString());
    // Sets every entry, not just the ticked one, so the outcome does not hang on the state the
    // scan left.
    for (const auto& d : downloads)
        d->setCheckState(d->identifier() == QLatin1String("ID-2") ? CheckState::On : CheckState::Off);
    op.removeInternetJunk();
    // Identifiers count from 0, so ID-2 is the entry at index 2 of DownloadHistory. The entries
    // kept still hold finish dates in the years 4001 (0 and 4), 1 (1 and 5) and 2100 (3), which
    // the rewriting must carry over unchanged.
    const auto kept = RewrittenList::keptBut(before, contents(paths.safari + QStringLiteral("/Downloads.plist")),
        { QStringLiteral("DownloadHistory") }, { 2 }, false);
    ASSERT_TRUE(kept) << "no python3";
    // The text names what differs, so an empty one means that all other values are as they were.
    EXPECT_EQ(*kept, QString()) << kept->toStdString();
}

TEST_F(BrowserFixture, SafariOlderHistoryListOfAClockKeepsEveryOtherEntryWhole)
{
    // The database goes together with its write-ahead log and shared-memory file, which leaves
    // History.plist as the history to be listed.
    QFile::remove(paths.safari + QStringLiteral("/History.db"));
    QFile::remove(paths.safari + QStringLiteral("/History.db-wal"));
    QFile::remove(paths.safari + QStringLiteral("/History.db-shm"));
    const QByteArray before = plistlibWrites(kHistory);
    ASSERT_FALSE(before.isEmpty());
    tree.file(QStringLiteral("~/Library/Safari/History.plist"), before);
    scanAll();
    auto history = records<HistoryEntity>(IAE::Safari, IAE::History);
    ASSERT_EQ(history.size(), 6);
    // This list has no identifiers of its own: an entry is known by the text of its
    // lastVisitedDate.
    for (const auto& h : history)
        h->setCheckState(h->identifier() == QLatin1String("731326272.4") ? CheckState::On : CheckState::Off);
    op.removeInternetJunk();
    // Entry 4 is the one ending in .4. It holds the date in 4001, and entry 1 holds the same, so
    // all three kinds of date are still among the kept entries.
    const auto kept = RewrittenList::keptBut(before, contents(paths.safari + QStringLiteral("/History.plist")),
        { QStringLiteral("WebHistoryDates") }, { 4 }, false);
    ASSERT_TRUE(kept) << "no python3";
    EXPECT_EQ(*kept, QString()) << kept->toStdString();
}
