// A browser's history listed as its count: rows made only when the list is
// opened, the whole kind cleaned with one DELETE, and the put-back's refusals
// keeping the count and its rows.
#include "BrowserFixture.h"

using IAE = InternetAppEntity;

namespace {

QString historyOf(const BrowserData::Paths& p, qint64 browser)
{
    return (browser == IAE::Chrome ? p.chromeProfile : p.opera) + QStringLiteral("/History");
}

QSet<QString> asSet(const QStringList& l) { return QSet<QString>(l.cbegin(), l.cend()); }

// Only the Chromium histories are cleaned: their notices are the only ones counted.
void untickOtherHistories(
    const std::shared_ptr<InternetAppEntity>& safari, const std::shared_ptr<InternetAppEntity>& firefox)
{
    for (const auto& e : { safari, firefox })
        e->node(IAE::History)->setCheckState(CheckState::Off, true, nullptr);
}

} // namespace

TEST_F(BrowserFixture, HistoryIsListedAsItsCountAndItsRowsAreMadeOnOpening)
{
    scanAll();
    struct Case {
        qint64 browser;
        CheckState mark; // the category's mark before its list is opened
        QString file;
        const char* rows; // what the list holds, one per row
    };
    const Case cases[] = {
        { IAE::Chrome, CheckState::On, historyOf(paths, IAE::Chrome), "select id from urls" },
        { IAE::Opera, CheckState::Off, historyOf(paths, IAE::Opera), "select id from urls" },
        { IAE::Safari, CheckState::On, paths.safari + QStringLiteral("/History.db"), "select id from history_items" },
        { IAE::Firefox, CheckState::Off, paths.firefoxProfile + QStringLiteral("/places.sqlite"),
            "select id from moz_historyvisits" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browser);
        const auto node = entity(c.browser)->node(IAE::History);
        const QStringList ids = BrowserData::rows(c.file, c.rows);
        ASSERT_FALSE(ids.isEmpty());
        EXPECT_TRUE(node->childs().isEmpty()) << "no row is made by the scan";
        EXPECT_EQ(node->unmadeRows(), quint64(ids.size()));
        EXPECT_EQ(node->totalCount(), quint64(ids.size()));
        const quint64 size = node->totalSize();
        EXPECT_GT(size, 0u) << "the files beside the database count with the pages";

        // The selection follows the category's mark as a whole.
        node->setCheckState(CheckState::Off, true, nullptr);
        EXPECT_EQ(node->selectedCount(), 0u);
        EXPECT_EQ(node->selectedSize(), 0u);
        node->setCheckState(CheckState::On, true, nullptr);
        EXPECT_EQ(node->selectedCount(), quint64(ids.size()));
        EXPECT_EQ(node->selectedSize(), size);
        node->setCheckState(c.mark, true, nullptr);

        ASSERT_TRUE(node->openRows());
        EXPECT_EQ(node->unmadeRows(), 0u);
        QSet<QString> made;
        for (const auto& r : records<HistoryEntity>(c.browser, IAE::History)) {
            made.insert(keyOf(*r));
            EXPECT_EQ(r->checkState(), c.mark);
            EXPECT_EQ(r->parent(), node);
            EXPECT_FALSE(r->url().isEmpty());
        }
        EXPECT_EQ(made, asSet(ids));
        // The same figures once the rows are there.
        EXPECT_EQ(node->totalCount(), quint64(ids.size()));
        EXPECT_EQ(node->totalSize(), size);
        EXPECT_EQ(node->selectedCount(), c.mark == CheckState::On ? quint64(ids.size()) : 0u);
    }
}

TEST_F(BrowserFixture, AHistoryTickedWholeGoesAndWhatItsFileKeepsIsListedStillTicked)
{
    // A trigger of Chrome's file keeps page 3 from going; Opera's history is left unticked.
    ASSERT_TRUE(BrowserData::leaveInWal(historyOf(paths, IAE::Chrome),
        "CREATE TRIGGER keep BEFORE DELETE ON urls WHEN old.id = 3 BEGIN SELECT RAISE(IGNORE); END;"));
    scanAll();
    const auto chrome = entity(IAE::Chrome)->node(IAE::History);
    const auto opera = entity(IAE::Opera)->node(IAE::History);
    const quint64 pages = chrome->totalCount();
    ASSERT_GT(pages, 1u);
    const QStringList operaPages = BrowserData::rows(historyOf(paths, IAE::Opera), "select id from urls");
    const QStringList operaVisits = BrowserData::rows(historyOf(paths, IAE::Opera), "select id from visits");
    opera->setCheckState(CheckState::Off, true, nullptr);
    untickOtherHistories(entity(IAE::Safari), entity(IAE::Firefox));
    // Chrome's history is all it has ticked: a count alone is reason to clean.
    for (auto c : IAE::categoriesOf(IAE::Chrome)) {
        if (c != IAE::History)
            entity(IAE::Chrome)->node(c)->setCheckState(CheckState::Off, true, nullptr);
    }
    recorder.clear();

    op.removeInternetJunk();

    const QString file = historyOf(paths, IAE::Chrome);
    EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
    EXPECT_EQ(BrowserData::rows(file, "select id from urls"), QStringList { QStringLiteral("3") });
    EXPECT_TRUE(BrowserData::rows(file, "select id from visits").isEmpty());
    EXPECT_TRUE(BrowserData::rows(file, "select id from segments").isEmpty());
    // The page the file kept is the one row listed, made and still ticked.
    EXPECT_EQ(chrome->unmadeRows(), 0u);
    const auto kept = records<HistoryEntity>(IAE::Chrome, IAE::History);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(keyOf(*kept.first()), QStringLiteral("3"));
    EXPECT_EQ(kept.first()->checkState(), CheckState::On);
    EXPECT_EQ(chrome->totalCount(), 1u);
    EXPECT_EQ(chrome->deletedCount(), pages);
    EXPECT_EQ(chrome->realDeletedCount(), pages - 1);
    EXPECT_EQ(recorder.count("remove", IAE::History), int(pages - 1));
    EXPECT_FALSE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Visited Links")));

    // The unticked history is untouched and still a count.
    EXPECT_EQ(BrowserData::rows(historyOf(paths, IAE::Opera), "select id from urls"), operaPages);
    EXPECT_EQ(BrowserData::rows(historyOf(paths, IAE::Opera), "select id from visits"), operaVisits);
    EXPECT_EQ(opera->unmadeRows(), quint64(operaPages.size()));
    EXPECT_EQ(opera->deletedCount(), 0u);
    EXPECT_TRUE(QFileInfo::exists(paths.opera + QStringLiteral("/Visited Links")));
}

TEST_F(BrowserFixture, AHistoryCountWhoseFileChangedSinceTheCopyIsNotPutBack)
{
    scanAll();
    const QString file = historyOf(paths, IAE::Chrome);
    const auto node = entity(IAE::Chrome)->node(IAE::History);
    const quint64 pages = node->totalCount();
    const QStringList scanned = BrowserData::rows(file, "select id from urls");
    ASSERT_EQ(quint64(scanned.size()), pages);
    // The browser writes a page after the scan.
    ASSERT_TRUE(BrowserData::leaveInWal(file,
        "INSERT INTO urls (id, url, title, last_visit_time) VALUES (200001, 'https://after.example.com/', 'x', 1)"));
    const QStringList now = BrowserData::rows(file, "select id from urls");
    untickOtherHistories(entity(IAE::Safari), entity(IAE::Firefox));

    op.removeInternetJunk();

    EXPECT_TRUE(recorder.lines().contains(QStringLiteral("refused 1")));
    EXPECT_TRUE(recorder.messages().join(QLatin1Char('\n')).contains(QLatin1String("History")));
    EXPECT_EQ(BrowserData::rows(file, "select id from urls"), now);
    EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
    // Every page was tried, none went; the list still holds the scan's pages,
    // ticked, though the copy they were read from is gone.
    EXPECT_EQ(node->deletedCount(), pages);
    EXPECT_EQ(node->realDeletedCount(), 0u);
    EXPECT_EQ(recorder.count("remove", IAE::History), int(entity(IAE::Opera)->node(IAE::History)->realDeletedCount()))
        << "only Opera's pages went";
    EXPECT_EQ(node->totalCount(), pages);
    QSet<QString> listed;
    for (const auto& r : records<HistoryEntity>(IAE::Chrome, IAE::History)) {
        listed.insert(keyOf(*r));
        EXPECT_EQ(r->checkState(), CheckState::On);
    }
    EXPECT_EQ(listed, asSet(scanned));
    EXPECT_TRUE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Visited Links")));
}

TEST_F(BrowserFixture, AFirefoxPageGoesOnlyWithItsLastVisitAndNeverWhenMarked)
{
    const QString file = paths.firefoxProfile + QStringLiteral("/places.sqlite");
    const auto rowsOf = [&file](const char* sql) { return asSet(BrowserData::rows(file, sql)); };
    // The pages that go once every visit of theirs went: neither bookmarked nor annotated.
    const char* bare = "select id from moz_places where id in (select place_id from moz_historyvisits)"
                       " and id not in (select fk from moz_bookmarks where fk is not null)"
                       " and id not in (select place_id from moz_annos)";
    struct Case {
        const char* name;
        bool secondVisitsTicked; // each page has two visits; the second half of them
    };
    for (const Case& c : { Case { "one visit of each page", false }, Case { "every visit", true } }) {
        SCOPED_TRACE(c.name);
        // A fresh profile for each case.
        QDir(paths.firefoxProfile).removeRecursively();
        BrowserData::firefoxProfile(tree, paths.firefoxProfile, 200);
        scanAll();
        const QSet<QString> pages = rowsOf("select id from moz_places");
        const QSet<QString> goes = rowsOf(bare);
        const QSet<QString> visits = rowsOf("select id from moz_historyvisits");
        ASSERT_FALSE(goes.isEmpty());
        ASSERT_LT(goes.size(), pages.size());
        for (const auto& e : op.internetEntities()) {
            for (auto k : IAE::categoriesOf(e->browserType())) {
                if (e->browserType() != IAE::Firefox || k != IAE::History)
                    e->node(k)->setCheckState(CheckState::Off, true, nullptr);
            }
        }
        // The pages' first visits are the lower half of the ids.
        const qint64 half = qint64(visits.size()) / 2;
        QSet<QString> ticked;
        for (const auto& r : records<HistoryEntity>(IAE::Firefox, IAE::History)) {
            const bool tick = c.secondVisitsTicked || keyOf(*r).toLongLong() <= half;
            r->setCheckState(tick ? CheckState::On : CheckState::Off);
            if (tick)
                ticked.insert(keyOf(*r));
        }

        op.removeInternetJunk();

        EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
        EXPECT_EQ(rowsOf("select id from moz_historyvisits"), visits - ticked);
        EXPECT_EQ(rowsOf("select id from moz_places"), c.secondVisitsTicked ? pages - goes : pages);
        EXPECT_TRUE(rowsOf("select count(*) from moz_historyvisits where place_id not in (select id from moz_places)")
                        .contains(QStringLiteral("0")));
    }
}
