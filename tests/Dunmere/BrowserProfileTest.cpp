// What a scan and a clean may do to a browser's profile: a scan reads copies
// made as bytes and leaves every file as it was; nothing is read or written
// behind a link; only entries named as sessions are sessions; and what a
// put-back cut short left beside a browser's file is cleared away.
#include "BrowserFixture.h"
#include "support/TwoUsers.h"

#include <sqlite3.h>

#include <algorithm>

using IAE = InternetAppEntity;

namespace {

// Ticks the records of one category of one browser and no other.
void tickOnly(InternetOperation& op, qint64 browser, IAE::Category category)
{
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(
                    e->browserType() == browser && c == category ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
}

void tickAll(InternetOperation& op, qint64 browser)
{
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(e->browserType() == browser ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
}

// Opens and closes the database the way the browser leaves it on quitting:
// still in write-ahead mode, its log folded in and gone.
bool foldAndClose(const QString& database)
{
    sqlite3* db = nullptr;
    const bool ok
        = sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_close(db);
    return ok && !QFileInfo::exists(database + QStringLiteral("-wal"));
}

} // namespace

// ---- a scan writes nothing; form values in write-ahead mode clean ----------

struct FormsOnDisk {
    const char* name;
    bool rowsInLog; // else: write-ahead mode with no log on disk
    int rows;
};

class BrowserFormsOnDisk : public BrowserFixture, public ::testing::WithParamInterface<FormsOnDisk> { };

TEST_P(BrowserFormsOnDisk, ScanLeavesEveryFileAsItWasAndTheTickedFormValuesGo)
{
    const QString forms = paths.firefoxProfile + QStringLiteral("/formhistory.sqlite");
    ASSERT_TRUE(foldAndClose(forms));
    if (GetParam().rowsInLog) {
        ASSERT_TRUE(BrowserData::leaveInWal(forms,
            "INSERT INTO moz_formhistory (id, fieldname, value) VALUES (300001, 'email', 'FORMSECRET-log-1'),"
            " (300002, 'email', 'FORMSECRET-log-2')"));
    }
    const auto before = entriesBelow(tree.home());

    scanAll();

    // Names, bytes and times of every entry of every profile, logs and indexes included.
    EXPECT_EQ(entryChanges(before, entriesBelow(tree.home())).toStdString(), "");
    ASSERT_EQ(records(IAE::Firefox, IAE::FormValues).size(), GetParam().rows);

    tickOnly(op, IAE::Firefox, IAE::FormValues);
    op.removeInternetJunk();

    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(BrowserData::integrity(forms), QStringLiteral("ok"));
    EXPECT_EQ(BrowserData::rows(forms, "select count(*) from moz_formhistory"), QStringList { QStringLiteral("0") });
    EXPECT_TRUE(records(IAE::Firefox, IAE::FormValues).isEmpty());
    EXPECT_EQ(recorder.count("remove", IAE::FormValues), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Forms, BrowserFormsOnDisk,
    ::testing::Values(FormsOnDisk { "NoLogOnDisk", false, 200 }, FormsOnDisk { "RowsOnlyInTheLog", true, 202 }),
    [](const ::testing::TestParamInfo<FormsOnDisk>& p) { return std::string(p.param.name); });

// ---- a profile behind a link -------------------------------------------------

struct LinkedProfile {
    const char* name;
    const char* linked; // below the Firefox folder: the entry made a link to the outside copy
};

class BrowserLinkedProfile : public BrowserFixture, public ::testing::WithParamInterface<LinkedProfile> { };

TEST_P(BrowserLinkedProfile, FirefoxDataOutsideTheTreeIsNeitherListedNorWritten)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString firefox = tree.path(QStringLiteral("~/Library/Application Support/Firefox"));
    const QString linked = firefox + QLatin1Char('/') + QLatin1String(GetParam().linked);
    const QString target = outside.filePath(QStringLiteral("data"));
    // The same layout outside, with the browser's latest history still in its log.
    const QString outsideProfile = target + paths.firefoxProfile.mid(linked.size());
    ASSERT_TRUE(QDir().mkpath(outsideProfile));
    BrowserData::firefoxProfile(tree, outsideProfile, 50);
    ASSERT_TRUE(BrowserData::leaveInWal(outsideProfile + QStringLiteral("/places.sqlite"),
        "INSERT INTO moz_places (id, url) VALUES (900001, 'https://outside.example.com/')"));
    ASSERT_TRUE(QDir(linked).removeRecursively());
    ASSERT_TRUE(QFile::link(target, linked));
    ASSERT_TRUE(QFileInfo::exists(paths.firefoxProfile + QStringLiteral("/places.sqlite")));
    const auto before = entriesBelow(outside.path());

    scanAll();
    for (auto c : IAE::categoriesOf(IAE::Firefox)) {
        EXPECT_TRUE(c == IAE::Cache || records(IAE::Firefox, c).isEmpty()) << "category " << c;
    }
    tickAll(op, IAE::Firefox);
    op.removeInternetJunk();

    EXPECT_EQ(entryChanges(before, entriesBelow(outside.path())).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Links, BrowserLinkedProfile,
    ::testing::Values(LinkedProfile { "ProfileFolder", "Profiles/k3x9q2lw.default-release" },
        LinkedProfile { "FolderOnTheWay", "Profiles" }),
    [](const ::testing::TestParamInfo<LinkedProfile>& p) { return std::string(p.param.name); });

// ---- sessions by their own name ----------------------------------------------

class BrowserInPossessedHome : public BrowserFixture {
protected:
    BrowserInPossessedHome()
        : BrowserFixture(QStringLiteral("possession"))
    {
    }
};

TEST_F(BrowserInPossessedHome, OnlyEntriesNamedAsSessionsAreSessionsWhateverTheFoldersOnTheWay)
{
    // A home and a Firefox profile whose names hold "session".
    const QString firefox = tree.path(QStringLiteral("~/Library/Application Support/Firefox"));
    const QString profile = firefox + QStringLiteral("/Profiles/sessionstore-backups.default");
    ASSERT_TRUE(QDir().rename(paths.firefoxProfile, profile));
    tree.file(QStringLiteral("~/Library/Application Support/Firefox/profiles.ini"),
        "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/sessionstore-backups.default\nDefault=1\n");
    const QStringList keep { profile + QStringLiteral("/key4.db"), profile + QStringLiteral("/logins.json"),
        profile + QStringLiteral("/places.sqlite"), paths.chromeProfile + QStringLiteral("/Bookmarks"),
        paths.chromeProfile + QStringLiteral("/Preferences"), paths.chromeProfile + QStringLiteral("/Login Data"),
        paths.chromeProfile + QStringLiteral("/History"), paths.opera + QStringLiteral("/Bookmarks") };
    for (const QString& path : keep) {
        if (!QFileInfo::exists(path))
            tree.file(QStringLiteral("~") + path.mid(tree.home().size()), "keep");
    }

    scanAll();
    const struct {
        qint64 browser;
        QStringList names;
    } expected[] = {
        { IAE::Chrome, { QStringLiteral("Current Session"), QStringLiteral("Last Session") } },
        { IAE::Opera, { QStringLiteral("Current Session"), QStringLiteral("Last Session") } },
        { IAE::Firefox, { QStringLiteral("sessionstore.jsonlz4") } },
    };
    for (const auto& x : expected) {
        QStringList names;
        for (const auto& r : records(x.browser, IAE::Sessions))
            names.append(QFileInfo(r->filePath()).fileName());
        names.sort();
        EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), x.names.join(QLatin1Char('|')).toStdString())
            << "browser " << x.browser;
    }

    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(c == IAE::Sessions ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
    op.removeInternetJunk();
    for (const QString& path : keep)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Current Session")));
    EXPECT_FALSE(QFileInfo::exists(profile + QStringLiteral("/sessionstore.jsonlz4")));
}

// ---- what a cut-short put-back left ------------------------------------------

TEST_F(BrowserFixture, LeftoversOfACutShortPutBackGoBeforeAScanAndBeforeAClean)
{
    const QStringList ours { paths.chromeProfile + QStringLiteral("/.History.putback"),
        paths.opera + QStringLiteral("/.Login Data.putback"),
        paths.firefoxProfile + QStringLiteral("/.places.sqlite.putback"),
        paths.safari + QStringLiteral("/.Downloads.plist.putback") };
    auto plant = [&] {
        for (const QString& path : ours)
            tree.file(QStringLiteral("~") + path.mid(tree.home().size()), "SQLite format 3 private copy");
    };
    // Not ours, or not a plain file: left as they are.
    const QString canary = tree.file(QStringLiteral("~/Documents/canary"), "canary");
    const QStringList others { paths.chromeProfile + QStringLiteral("/.Bookmarks.putback"),
        paths.chromeProfile + QStringLiteral("/History.putback"),
        paths.chromeProfile + QStringLiteral("/.Cookies.putback/inside"),
        tree.symlink(
            QStringLiteral("~") + paths.chromeProfile.mid(tree.home().size()) + QStringLiteral("/.Login Data.putback"),
            canary) };
    for (const QString& path : others.mid(0, 3))
        tree.file(QStringLiteral("~") + path.mid(tree.home().size()), "not ours");

    plant();
    scanAll();
    for (const QString& path : ours)
        EXPECT_FALSE(QFileInfo::exists(path)) << "after the scan: " << path.toStdString();

    plant();
    tickOnly(op, IAE::Chrome, IAE::Download);
    op.removeInternetJunk();
    for (const QString& path : ours)
        EXPECT_FALSE(QFileInfo::exists(path)) << "after the clean: " << path.toStdString();

    for (const QString& path : others)
        EXPECT_TRUE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << path.toStdString();
    EXPECT_TRUE(QFileInfo(others.last()).isSymLink());
    QFile c(canary);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("canary"));
}

// ---- another user's files at the user's names --------------------------------

class BrowserOfAnotherUser : public BrowserFixture, public ::testing::WithParamInterface<TwoUsers::Planting> {
protected:
    BrowserOfAnotherUser()
        : BrowserFixture(QStringLiteral("alice"))
    {
    }
};

// bob's Safari files (his form values, downloads and history) reached from
// alice's names: a link at a name, her Safari folder a link to his, or his file
// at her name, before the scan or between the scan and the clean, as root
// cleaning for her and as herself. No row offers or counts anything of his;
// the clean leaves his files byte for byte and makes nothing new at her names.
TEST_P(BrowserOfAnotherUser, NoSafariRowOffersOrCountsHisFiles)
{
    const TwoUsers::Planting p = GetParam();
    TwoUsers users(tree, p.asAlice);
    ASSERT_EQ(::chown(QFile::encodeName(work.path()).constData(), TwoUsers::kAlice, TwoUsers::kStaff), 0);
    const struct {
        const char* inHome;
        IAE::Category row;
    } files[] = {
        { "Library/Safari/Form Values", IAE::FormValues },
        { "Library/Safari/Downloads.plist", IAE::Download },
        { "Library/Safari/History.db", IAE::History },
    };
    for (const auto& f : files) {
        QFile mine(users.alices(QLatin1String(f.inHome)));
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        users.writeBobs(QLatin1String(f.inHome), mine.readAll());
    }
    const auto plant = [&] {
        if (p.way == TwoUsers::Way::LinkedFolder) {
            users.plant(p.way, QString(), QStringLiteral("Library/Safari"));
            return;
        }
        for (const auto& f : files)
            users.plant(p.way, QLatin1String(f.inHome), QString());
    };
    if (!p.between)
        plant();
    ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { scanAll(); }));
    QHash<int, qsizetype> found;
    for (const auto& f : files) {
        found.insert(f.row, records(IAE::Safari, f.row).size());
        if (p.between) {
            EXPECT_GT(found.value(f.row), 0) << f.inHome << ": hers";
        } else {
            EXPECT_EQ(found.value(f.row), 0) << f.inHome;
            EXPECT_EQ(entity(IAE::Safari)->node(f.row)->totalSize(), 0u) << f.inHome;
        }
    }
    if (!p.between)
        return;
    plant();
    const auto before = users.snapshot();
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            const bool chosen = e->browserType() == IAE::Safari
                && std::any_of(std::begin(files), std::end(files), [c](const auto& f) { return f.row == c; });
            if (auto n = e->node(c))
                n->setCheckState(chosen ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
    ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { op.removeInternetJunk(); }));
    // Nothing new or changed anywhere: at most a link of hers at a name she ticked went.
    const std::string link = "gone: /Users/alice/Library/Safari/Form Values";
    EXPECT_EQ(users.changedSince(before), p.way == TwoUsers::Way::LinkAtName ? link : "");
    EXPECT_EQ(records(IAE::Safari, IAE::Download).size(), found.value(IAE::Download));
    EXPECT_EQ(records(IAE::Safari, IAE::History).size(), found.value(IAE::History));
}

INSTANTIATE_TEST_SUITE_P(Plantings, BrowserOfAnotherUser, ::testing::ValuesIn(TwoUsers::plantings()),
    [](const ::testing::TestParamInfo<TwoUsers::Planting>& p) { return std::to_string(p.index); });

class BrowserOfAlice : public BrowserFixture {
protected:
    BrowserOfAlice()
        : BrowserFixture(QStringLiteral("alice"))
    {
    }
};

// bob's entries among what a browser's rows walk: his file in her Safari
// storage (a row that looks at one level), her file in a folder of his in
// Safari's cache (a row that walks the tree). Neither is offered or counted,
// and a clean of both rows leaves them.
TEST_F(BrowserOfAlice, AnotherUsersEntriesInTheWalkedRowsAreNeitherOfferedNorRemoved)
{
    TwoUsers users(tree, false);
    const QString his
        = tree.sizedFile(QStringLiteral("~/Library/Safari/LocalStorage/https_bob.example_0.localstorage"), 300);
    const QString inHis = tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.Safari/Bob's/alice.db"), 8192);
    ASSERT_EQ(::lchown(QFile::encodeName(his).constData(), TwoUsers::kBob, TwoUsers::kStaff), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(QFileInfo(inHis).path()).constData(), TwoUsers::kBob, TwoUsers::kStaff), 0);
    scanAll();
    QStringList offered;
    for (auto c : { IAE::Cookies, IAE::Cache }) {
        for (const auto& r : records(IAE::Safari, c))
            offered.append(r->filePath());
    }
    EXPECT_FALSE(offered.isEmpty()) << "her own entries are";
    EXPECT_EQ(offered.filter(QStringLiteral("bob"), Qt::CaseInsensitive), QStringList());
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            const bool chosen = e->browserType() == IAE::Safari && (c == IAE::Cookies || c == IAE::Cache);
            if (auto n = e->node(c))
                n->setCheckState(chosen ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
    op.removeInternetJunk();
    EXPECT_TRUE(QFileInfo::exists(his));
    EXPECT_TRUE(QFileInfo::exists(inHis));
}
