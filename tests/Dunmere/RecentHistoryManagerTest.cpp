// Recent-items traces: scanned from the preference files into the caller's
// tree and lists, and the ticked ones cleared from their files, which are
// written back whole; a trace is forgotten only once its file was written.
#include "Dunmere/MacFileAccesss/RecentHistoryManager.h"
#include "Dunmere/model/PrivacyScanNode.h"
#include "Dunmere/model/RecentHistorys/AppRecentHistory.h"
#include "Dunmere/model/RecentHistorys/ConnectToLastURL.h"
#include "Dunmere/model/RecentHistorys/GoToField.h"
#include "Dunmere/model/RecentHistorys/HostItem.h"
#include "Dunmere/model/RecentHistorys/RecentVolumePositions.h"
#include "support/BoundedWorker.h"
#include "support/MacTree.h"
#include "support/PlistlibVerdicts.h"
#include "support/RewrittenList.h"
#include "support/TwoUsers.h"
#include "support/WithoutFileOverride.h"

#include "Platform/PropertyList.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QVariantMap names(const char* key, const QStringList& list, const QString& url = QString())
{
    QVariantList items;
    for (const QString& n : list) {
        QVariantMap m { { QLatin1String(key), n } };
        if (!url.isNull())
            m.insert(QStringLiteral("URL"), QString(url + n));
        items.append(m);
    }
    return { { QStringLiteral("CustomListItems"), items } };
}

// An entry without the key is not skipped but gives an empty string, so a nameless entry left
// behind in a file still shows up as an extra element in a comparison.
QStringList namesIn(const QVariantList& entries, const char* key)
{
    QStringList out;
    for (const QVariant& e : entries)
        out.append(e.toMap().value(QLatin1String(key)).toString());
    return out;
}

// Tallies what the manager reports back. A record passed to scanningRecentItem counts as found; a
// null one marks the end of a list and counts as closed. The removed count goes up once per
// reported entry, which need not match the number of ticked records.
class Recorder : public RecentHistoryCallback {
public:
    void scanningRecentItem(const std::shared_ptr<BaseRecent>& r) override { (r ? found : closed)++; }
    void zeredaDecentItme(const QVariant&, const std::shared_ptr<BaseRecent>&) override { ++removed; }
    int found = 0, closed = 0, removed = 0;
};

// Gives a test its own home with three preference files and an empty scan tree, but scans nothing:
// a test first calls the queries it needs, then ticks records, then clears. A test that wants
// other contents overwrites the file before its query.
class RecentHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two equal "Report.pages" entries are there to show what ticking one of them does to
        // the other, and the empty RecentServers list shows that a list without entries is still
        // reported as ended.
        tree.plist(QStringLiteral("~/Library/Preferences/com.apple.recentitems.plist"),
            QVariantMap {
                { QStringLiteral("RecentApplications"),
                    names("Name", { QStringLiteral("Notely"), QStringLiteral("Pixelmint"), QStringLiteral("Mail") }) },
                { QStringLiteral("RecentDocuments"),
                    names("Name",
                        { QStringLiteral("Report.pages"), QStringLiteral("Report.pages"),
                            QStringLiteral("Budget.numbers") }) },
                { QStringLiteral("RecentServers"), names("Name", {}) },
                { QStringLiteral("Hosts"),
                    names("Name", { QStringLiteral("nas"), QStringLiteral("build") }, QStringLiteral("afp://")) } },
            true);
        // The middle entry has no name key. It still counts as a scanned folder, which makes three
        // records, and it shows what a clear does with an entry it cannot match by name.
        QVariantList folders { QVariantMap { { QStringLiteral("name"), QStringLiteral("Projects") } },
            QVariantMap { { QStringLiteral("file-data"), QStringLiteral("x") } },
            QVariantMap { { QStringLiteral("name"), QStringLiteral("Downloads") } } };
        // FXConnectToLastURL and ShowStatusBar are not cleared by the tests here; they are there
        // to prove that rewriting the file for another key carries them over unchanged.
        tree.plist(QStringLiteral("~/Library/Preferences/com.apple.finder.plist"),
            QVariantMap { { QStringLiteral("FXRecentFolders"), folders },
                { QStringLiteral("FXDesktopVolumePositions"),
                    QVariantMap { { QStringLiteral("Backup_Disk_5"),
                        QVariantMap { { QStringLiteral("xRelative"), 12 }, { QStringLiteral("yRelative"), 40 },
                            { QStringLiteral("ScreenID"), 2 } } } } },
                { QStringLiteral("GoToField"), QStringLiteral("~/Documents/Secret") },
                { QStringLiteral("FXConnectToLastURL"), QStringLiteral("smb://nas/share") },
                { QStringLiteral("ShowStatusBar"), true } },
            true);
        tree.plist(QStringLiteral("~/Library/Preferences/.GlobalPreferences.plist"),
            QVariantMap { { QStringLiteral("NSNavRecentPlaces"),
                              QVariantList { QStringLiteral("~/Desktop"), QStringLiteral("~/Documents") } },
                { QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("en") } } });
        // The links go both ways, setParent upwards and addChild downwards, since the tests read
        // the tree in both directions. category[i] holds sub type i + 1: after a scan the
        // applications hang under category[0], the documents under category[1] and the folders
        // under category[3].
        scanNode = std::make_shared<BaseNode>();
        auto system = PrivacyScanNode::create();
        for (int sub = 1; sub <= 4; ++sub) {
            auto c = PrivacyScanNode::create();
            c->setPrivacySubType(sub);
            c->setParent(system);
            system->addChild(c);
            category.append(c);
        }
        system->setParent(scanNode);
        scanNode->addChild(system);
        apps = PrivacyScanNode::create();
        apps->setPrivacyType(1);
        apps->setParent(scanNode);
        scanNode->addChild(apps);
        // The manager is given a plain pointer to the recorder. The recorder is declared before
        // the manager, and members are destroyed in reverse order, so it outlives the manager that
        // points to it.
        manager.setRecentDelegate(&recorder);
    }
    QString prefs(const char* name) const
    {
        return tree.path(QStringLiteral("~/Library/Preferences/") + QLatin1String(name));
    }
    // Reads the file from disk anew at each call, so an expectation sees what was really written
    // and not what the manager holds in memory. A value that is not a dictionary comes back as an
    // empty map.
    QVariantMap read(const char* name) const { return Platform::PropertyList::readResource(prefs(name)).toMap(); }

    MacTree tree;
    std::shared_ptr<BaseNode> scanNode;
    QList<std::shared_ptr<PrivacyScanNode>> category;
    std::shared_ptr<PrivacyScanNode> apps;
    Recorder recorder;
    RecentHistoryManager manager;
};

} // namespace

TEST_F(RecentHistoryTest, ScanPlacesTheSystemListsInTheTreeAndKeepsTheRestInLists)
{
    manager.queryRecentitemsHistoryWithScanNode(scanNode);
    manager.queryFinderHistoryWithScanNode(scanNode);
    manager.queryRecentPlaces();
    EXPECT_EQ(manager.recentApplications().size(), 3);
    EXPECT_EQ(manager.recentDocuments().size(), 3);
    EXPECT_EQ(manager.recentServers().size(), 0);
    EXPECT_EQ(manager.recentHosts().size(), 2);
    EXPECT_EQ(manager.recentFolders().size(), 3);
    EXPECT_EQ(manager.recentPlaces().size(), 2);
    // Applications, documents and folders join the tree; hosts do not.
    EXPECT_EQ(category[0]->childs().size(), 3);
    EXPECT_EQ(category[1]->childs().size(), 3);
    EXPECT_EQ(category[3]->childs().size(), 3);
    // Nine is three applications, three documents and three folders. The two hosts, the two
    // places, the volume position and the go-to path are held by the manager alone, and the
    // recorder's count of nine shows that they are not reported either.
    EXPECT_EQ(scanNode->totalCount(), 9u);
    EXPECT_EQ(recorder.found, 9);
    EXPECT_EQ(recorder.closed, 4); // the empty servers list closes too
    for (const auto& r : manager.recentApplications())
        EXPECT_EQ(r->checkState(), CheckState::Off);
    EXPECT_EQ(std::static_pointer_cast<ScanNode>(category[0]->parent())->status(), 3);
    // A hard stop, since first() on an empty list is undefined; the same goes for the go-to path
    // below, which is dereferenced right after its check.
    ASSERT_EQ(manager.volumeInDeskPositions().size(), 1);
    auto v = std::static_pointer_cast<RecentVolumePositions>(manager.volumeInDeskPositions().first());
    // The name comes from the key "Backup_Disk_5" with its last part "_5" cut off; the underscore
    // inside the name stays. The position pairs xRelative 12 with yRelative 40.
    EXPECT_EQ(v->name(), QStringLiteral("Backup_Disk"));
    EXPECT_EQ(v->position(), QPointF(12, 40));
    EXPECT_EQ(v->screenID(), 2);
    ASSERT_TRUE(manager.gotofolderPath());
    EXPECT_EQ(manager.gotofolderPath()->name(), QStringLiteral("~/Documents/Secret"));
}

TEST_F(RecentHistoryTest, ClearRemovesTheTickedEntriesAndKeepsEverythingElse)
{
    manager.queryRecentitemsHistoryWithScanNode(scanNode);
    manager.queryFinderHistoryWithScanNode(scanNode);
    manager.queryRecentPlaces();
    // Ticking changes the record alone; the files stay as they are until the clear calls below.
    manager.recentApplications()[1]->setCheckState(CheckState::On); // Pixelmint
    manager.recentDocuments()[0]->setCheckState(CheckState::On); // one of two "Report.pages"
    manager.recentHosts()[0]->setCheckState(CheckState::On);
    manager.recentFolders()[0]->setCheckState(CheckState::On); // Projects
    manager.recentPlaces()[0]->setCheckState(CheckState::On);
    manager.gotofolderPath()->setCheckState(CheckState::On);
    // Three of these calls rewrite the recent-items file and two rewrite the Finder's, one after
    // the other. Each must start from what the call before it left: a clear that wrote back the
    // contents seen at the scan would bring removed entries back, and the reads below, made after
    // the last call, would show them.
    manager.clearRecentApplications();
    manager.clearRecentDocuments();
    manager.clearHosts();
    manager.clearRecentFolders();
    manager.clearRecentPlaces();
    manager.clearGotoFolder();

    const QVariantMap items = read("com.apple.recentitems.plist");
    auto list = [&](const char* key) {
        return items.value(QLatin1String(key)).toMap().value(QStringLiteral("CustomListItems")).toList();
    };
    EXPECT_EQ(namesIn(list("RecentApplications"), "Name"),
        (QStringList { QStringLiteral("Notely"), QStringLiteral("Mail") }));
    // Matching is by name: both "Report.pages" entries go; the unticked record stays listed.
    EXPECT_EQ(namesIn(list("RecentDocuments"), "Name"), QStringList { QStringLiteral("Budget.numbers") });
    // Three records less the ticked one leaves two, although the file has lost two entries and
    // holds one. Records in memory and entries on disk are counted apart.
    EXPECT_EQ(manager.recentDocuments().size(), 2);
    EXPECT_EQ(namesIn(list("Hosts"), "Name"), QStringList { QStringLiteral("build") });
    const QVariantMap finder = read("com.apple.finder.plist");
    // An entry without a name goes with the ticked folder.
    EXPECT_EQ(namesIn(finder.value(QStringLiteral("FXRecentFolders")).toList(), "name"),
        QStringList { QStringLiteral("Downloads") });
    // The go-to text is blanked and its key stays in the file, so the test asks for the key first:
    // value() alone would give an empty string for a missing key too.
    EXPECT_TRUE(finder.contains(QStringLiteral("GoToField")));
    EXPECT_EQ(finder.value(QStringLiteral("GoToField")).toString(), QString());
    EXPECT_EQ(finder.value(QStringLiteral("FXConnectToLastURL")).toString(), QStringLiteral("smb://nas/share"));
    EXPECT_TRUE(finder.value(QStringLiteral("ShowStatusBar")).toBool());
    EXPECT_FALSE(manager.gotofolderPath());
    EXPECT_EQ(read(".GlobalPreferences.plist").value(QStringLiteral("NSNavRecentPlaces")).toList(),
        QVariantList { QStringLiteral("~/Documents") });
    // The total of four also shows what is not reported: the cleared host, place and go-to path
    // add nothing to the count.
    EXPECT_EQ(recorder.removed,
        1 + 2 + 1); // an application, two documents, a named folder (the nameless one goes unreported)
    EXPECT_EQ(manager.recentApplications().size(), 2);
    // Three folders less the ticked one. The nameless folder's record is still listed here, though
    // its entry has left the file.
    EXPECT_EQ(manager.recentFolders().size(), 2);
}

// The list as a Mac writes it (binary, dates of a clock's microseconds, NSDate's distant
// past and future): the entries not ticked keep every value, their dates bit for bit, as
// the list stays binary.
TEST_F(RecentHistoryTest, ClearKeepsEveryValueOfTheEntriesLeft)
{
    QString error;
    // The dates repeat after five, so entry 5 takes the first form again, with 345683
    // microseconds. Entry 3, the one removed, carries the 1900 date; the other four forms stay in
    // the result. The bookmarks hold bytes 0 and 255, which no text conversion would keep, and 0.1
    // * i gives fractions that show any rounding. The script must not contain a closing
    // parenthesis followed by a double quote, which would end the raw string.
    const auto before = PlistlibVerdicts::written(R"({'RecentDocuments': {'MaxAmount': 10, 'CustomListItems': [
        {'Name': 'Doc %d.pages' % i, 'Bookmark': bytes([0, 98, 111, 111, 107, 255]) * (i + 1),
         'Opened': [datetime(2024, 3, 5, 10, 11, 12, 345678 + i), datetime(4001, 1, 1), datetime(1, 1, 1),
                    datetime(1900, 1, 1), datetime(9999, 12, 31, 23, 59, 59, 999000)][i % 5],
         'Count': -i, 'Weight': 0.1 * i, 'Pinned': i % 2 == 0} for i in range(6)]},
        'RecentApplications': {'MaxAmount': 10, 'CustomListItems': [{'Name': 'Mail'}]},
        'Saved': datetime(2069, 1, 19, 3, 14, 8, 1)})",
        "plistlib.FMT_BINARY", &error);
    // Two failures are told apart here: an empty error text means that there is no python3, and
    // any other text is what went wrong while writing the list.
    ASSERT_TRUE(before) << (error.isEmpty() ? "no python3: the list is written by plistlib" : error.toStdString());
    // Replaces the fixture's list at the same path, so it has to come before the query; the six
    // documents counted below come from this file.
    tree.file(QStringLiteral("~/Library/Preferences/com.apple.recentitems.plist"), *before);
    manager.queryRecentitemsHistoryWithScanNode(scanNode);
    ASSERT_EQ(manager.recentDocuments().size(), 6);
    manager.recentDocuments()[3]->setCheckState(CheckState::On);
    manager.clearRecentDocuments();
    // The bytes are taken straight from the file, not through the property list reader, so that a
    // value changed alike in writing and reading cannot slip through.
    QFile f(prefs("com.apple.recentitems.plist"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comparison is given the keys leading to the list and the index of the removed entry. An
    // empty result means nothing differs; any other text says what does and becomes the failure
    // message.
    const auto kept = RewrittenList::keptBut(
        *before, f.readAll(), { QStringLiteral("RecentDocuments"), QStringLiteral("CustomListItems") }, { 3 }, false);
    ASSERT_TRUE(kept) << "no python3";
    EXPECT_EQ(*kept, QString()) << kept->toStdString();
}

TEST_F(RecentHistoryTest, TraceStaysWhenItsFileCannotBeWritten)
{
    manager.queryRecentitemsHistoryWithScanNode(scanNode);
    manager.recentApplications()[0]->setCheckState(CheckState::On);
    const QString folder = tree.path(QStringLiteral("~/Library/Preferences"));
    const QByteArray before = [&] {
        QFile f(prefs("com.apple.recentitems.plist"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Write permission is taken from the folder and not from the file, so no new file can be made
    // there nor the old one replaced, while read and search permission still let the manager read
    // the list.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not hold root back. Run plainly as root, the clear could write after all
    // and the test would fail for the wrong reason.
    runWithoutFileOverride([&] { manager.clearRecentApplications(); });
    // Restored before the first assertion, because a failed ASSERT leaves the test at once and the
    // folder would then stay read-only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(prefs("com.apple.recentitems.plist"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(manager.recentApplications().size(), 3);
    // The tick survives as well as the record, so the same clear can be called again without a new
    // choice, and nothing was reported as removed.
    EXPECT_EQ(manager.recentApplications()[0]->checkState(), CheckState::On);
    EXPECT_EQ(recorder.removed, 0);
}

TEST_F(RecentHistoryTest, ApplicationTracesAreListedPerFileAndClearedThere)
{
    MacTree::App app;
    app.name = QStringLiteral("Notely");
    app.bundleId = QStringLiteral("com.brightloom.Notely");
    tree.app(app);
    // The file carries the application's identifier with ".helper" added. The history keeps that
    // longer identifier, taken from the file name, yet is expected to find the installed
    // application and its name.
    tree.plist(QStringLiteral("~/Library/Preferences/com.brightloom.Notely.helper.plist"),
        QVariantMap { { QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Notes") },
            { QStringLiteral("NSNavLastCurrentDirectory"), QString() },
            { QStringLiteral("RecentDocuments"),
                names("Name", { QStringLiteral("a.note"), QStringLiteral("b.note") }) },
            { QStringLiteral("FXRecentFolders"),
                QVariantList { QVariantMap { { QStringLiteral("name"), QStringLiteral("Notes") } } } } });
    // No application is installed for this file, and the directory is its one trace, so clearing
    // that leaves the history empty.
    tree.plist(QStringLiteral("~/Library/Preferences/org.other.Tool.plist"),
        QVariantMap { { QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Tools") } });
    manager.queryAllPreferenceWithScanNode(scanNode);

    std::shared_ptr<AppRecentHistory> notely, tool;
    // Looked up by identifier, not by position: the fixture's own preference files lie in the same
    // folder and are scanned too.
    for (const auto& h : manager.appRecentHistorys()) {
        if (h->bundleIdentifier() == QLatin1String("com.brightloom.Notely.helper"))
            notely = h;
        if (h->bundleIdentifier() == QLatin1String("org.other.Tool"))
            tool = h;
    }
    ASSERT_TRUE(notely && tool);
    EXPECT_EQ(notely->appName(), QStringLiteral("Notely"));
    EXPECT_TRUE(notely->hasLastUsedTopDirectory());
    EXPECT_FALSE(notely->hasLastCurrentDirectory()); // an empty text is no trace
    EXPECT_EQ(notely->recentDocumentItems().size(), 2);
    // A node per file with documents (the system's recent-items file is one),
    // named after its application when one is installed.
    QStringList nodes;
    for (const auto& n : apps->childs())
        nodes.append(std::static_pointer_cast<PrivacyScanNode>(n)->name());
    // Sorted because the order in which the files are visited is not part of what is tested. The
    // Tool file has no documents and therefore gets no node.
    nodes.sort();
    EXPECT_EQ(nodes, (QStringList { QStringLiteral("Notely"), QStringLiteral("com.apple.recentitems") }));
    EXPECT_EQ(apps->status(), 3);

    notely->lastUsedTopdirectory()->setCheckState(CheckState::On);
    notely->recentDocumentItems().first()->setCheckState(CheckState::On);
    tool->lastUsedTopdirectory()->setCheckState(CheckState::On);
    // One call goes through the histories and clears the ticked directory in both files; the
    // documents need their own call. Notely stays listed in between because it still has
    // documents.
    manager.clearAppLastUsedTopDirectory();
    manager.clearAppRecentDocuments();
    const QVariantMap after = read("com.brightloom.Notely.helper.plist");
    EXPECT_TRUE(after.contains(QStringLiteral("NSNavLastRootDirectory")));
    EXPECT_EQ(after.value(QStringLiteral("NSNavLastRootDirectory")).toString(), QString());
    EXPECT_EQ(
        namesIn(
            after.value(QStringLiteral("RecentDocuments")).toMap().value(QStringLiteral("CustomListItems")).toList(),
            "Name"),
        QStringList { QStringLiteral("b.note") });
    EXPECT_EQ(notely->recentDocumentItems().size(), 1);
    EXPECT_TRUE(notely->hasRecentDocumentItems());
    // A history with no trace left leaves the list.
    EXPECT_FALSE(manager.appRecentHistorys().contains(tool));
    EXPECT_TRUE(manager.appRecentHistorys().contains(notely));
}

// An XML list holding a value XML cannot hold for both readers (a year-0 date, which only
// libplist reads) is left byte for byte where that value would stay, and the trace stays
// listed; where the value goes with the ticked entry, the rest is written.
TEST_F(RecentHistoryTest, AnXmlListThatCannotBeWrittenAsReadStaysAsItWas)
{
    // The first date goes to Old.pages, which stays, and the second to New.pages, which is ticked.
    // Swapping the two dates is thus all that separates the two cases.
    const auto list = [](const char* oldDate, const char* newDate) -> QByteArray {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>RecentDocuments</key><dict><key>CustomListItems</key><array>"
                          "<dict><key>Name</key><string>Old.pages</string><key>Opened</key><date>")
            + oldDate + "</date></dict><dict><key>Name</key><string>New.pages</string><key>Opened</key><date>" + newDate
            + "</date></dict></array><key>MaxAmount</key><integer>10</integer></dict></dict></plist>\n";
    };
    const struct {
        const char* what;
        QByteArray list;
        bool written;
    } cases[] = {
        { "year 0 kept", list("0000-01-01T00:00:00Z", "2024-03-05T10:11:12Z"), false },
        { "year 0 removed", list("2024-03-05T10:11:12Z", "0000-01-01T00:00:00Z"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager and a new recorder for each case, so that records and counts from the
        // first do not add to the second. The scan tree is shared, which is why only the manager's
        // own lists are checked.
        RecentHistoryManager fresh;
        Recorder seen;
        fresh.setRecentDelegate(&seen);
        tree.file(QStringLiteral("~/Library/Preferences/com.apple.recentitems.plist"), c.list);
        fresh.queryRecentitemsHistoryWithScanNode(scanNode);
        ASSERT_EQ(fresh.recentDocuments().size(), 2);
        fresh.recentDocuments()[1]->setCheckState(CheckState::On); // New.pages
        fresh.clearRecentDocuments();
        QFile f(prefs("com.apple.recentitems.plist"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        // Holds both ways: bytes equal to the input when nothing may be written, and different
        // when the entry was removed. The record count and the removal report must agree with
        // that, 2 and 0 or 1 and 1.
        EXPECT_EQ(after == c.list, !c.written);
        EXPECT_EQ(fresh.recentDocuments().size(), c.written ? 1 : 2);
        EXPECT_EQ(seen.removed, c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(namesIn(Platform::PropertyList::fromData(after)
                                  .toMap()
                                  .value(QStringLiteral("RecentDocuments"))
                                  .toMap()
                                  .value(QStringLiteral("CustomListItems"))
                                  .toList(),
                          "Name"),
                QStringList { QStringLiteral("Old.pages") });
        }
    }
}

namespace {

// A scan tree as the privacy page gives it: the system's four categories and the applications' node.
std::shared_ptr<BaseNode> privacyTree()
{
    // The same shape as the fixture's tree, for tests that do without the fixture. Each call
    // builds a new one, so nodes from one manager's scan do not end up in another's.
    auto scan = std::make_shared<BaseNode>();
    auto system = PrivacyScanNode::create();
    for (int sub = 1; sub <= 4; ++sub) {
        auto c = PrivacyScanNode::create();
        c->setPrivacySubType(sub);
        c->setParent(system);
        system->addChild(c);
    }
    system->setParent(scan);
    scan->addChild(system);
    auto apps = PrivacyScanNode::create();
    apps->setPrivacyType(1);
    apps->setParent(scan);
    scan->addChild(apps);
    return scan;
}

// Each list of recent items the manager reads and rewrites, with how its entries are shaped.
struct RecentList {
    // Used in order: root builds the file's contents from plain names, scan reads them, records
    // gives the resulting list and clear removes the ticked ones. records returns a list by value,
    // but its elements are shared pointers, so ticking one in the copy ticks the manager's own
    // record.
    const char* file;
    std::function<QVariantMap(const QStringList&)> root;
    std::function<void(RecentHistoryManager&, const std::shared_ptr<BaseNode>&)> scan;
    std::function<RecentHistoryManager::RecentList(const RecentHistoryManager&)> records;
    std::function<void(RecentHistoryManager&)> clear;
};

// A list added here is covered by both tests below. Its scan, records and clear must concern the
// same entries, and its records must carry the names given to root, since the tests compare them
// by name.
QList<RecentList> recentLists()
{
    const auto custom = [](const char* list, const char* key) {
        // The inner lambda is kept in the table after custom has returned, so it copies list and
        // key; references to them would dangle.
        return [=](const QStringList& n) { return QVariantMap { { QLatin1String(list), names(key, n) } }; };
    };
    // These documents are held per preference file, so the lists of the histories are joined into
    // one. With a single such file in the test's home, the order is that of its entries.
    const auto appDocuments = [](const RecentHistoryManager& m) {
        RecentHistoryManager::RecentList out;
        for (const auto& h : m.appRecentHistorys())
            out += h->recentDocumentItems();
        return out;
    };
    return {
        { "com.apple.recentitems.plist", custom("RecentDocuments", "Name"),
            [](RecentHistoryManager& m, const auto& s) { m.queryRecentitemsHistoryWithScanNode(s); },
            [](const RecentHistoryManager& m) { return m.recentDocuments(); },
            [](RecentHistoryManager& m) { m.clearRecentDocuments(); } },
        { "com.apple.finder.plist",
            [](const QStringList& n) {
                // Finder folders lie directly in an array and use a lower-case "name" key, without
                // the CustomListItems dictionary around them.
                QVariantList folders;
                for (const QString& name : n)
                    folders.append(QVariantMap { { QStringLiteral("name"), name } });
                return QVariantMap { { QStringLiteral("FXRecentFolders"), folders } };
            },
            [](RecentHistoryManager& m, const auto& s) { m.queryFinderHistoryWithScanNode(s); },
            [](const RecentHistoryManager& m) { return m.recentFolders(); },
            [](RecentHistoryManager& m) { m.clearRecentFolders(); } },
        { ".GlobalPreferences.plist",
            [](const QStringList& n) {
                // Places are plain strings, so here the entry itself is the name.
                return QVariantMap { { QStringLiteral("NSNavRecentPlaces"), n } };
            },
            [](RecentHistoryManager& m, const auto&) { m.queryRecentPlaces(); },
            [](const RecentHistoryManager& m) { return m.recentPlaces(); },
            [](RecentHistoryManager& m) { m.clearRecentPlaces(); } },
        { "com.brightloom.Notely.plist", custom("RecentDocuments", "Name"),
            [](RecentHistoryManager& m, const auto& s) { m.queryAllPreferenceWithScanNode(s); }, appDocuments,
            [](RecentHistoryManager& m) { m.clearAppRecentDocuments(); } },
    };
}

} // namespace

// bob (502) keeps his lists private; alice (501) plants a way to them: a link
// at her list's name, her Preferences folder a link to his, or his own list at
// her name, before the scan or between the scan and the clear, as root cleaning
// for her and as herself. No list of bob's is even opened, none of his entries
// is listed; a clear writes nothing anywhere, bob's lists stay byte for byte, nothing new stands at her
// name, and the ticked trace stays, saying why.
TEST(RecentItemsOfAnotherUser, AreNeitherListedNorWrittenWhateverIsPlanted)
{
    // The two lists differ in length and in text, so a single entry of bob's among the records, or
    // his list in place of hers, fails the comparison.
    const QStringList alices { QStringLiteral("Alice 1"), QStringLiteral("Alice 2"), QStringLiteral("Alice 3") };
    QStringList bobs;
    for (int i = 1; i <= 6; ++i)
        bobs.append(QStringLiteral("Bob's private %1").arg(i));
    for (const RecentList& list : recentLists()) {
        // Kept relative to a home, because the same path is used below both bob's and alice's.
        const QString inHome = QStringLiteral("Library/Preferences/") + QLatin1String(list.file);
        for (const TwoUsers::Planting& p : TwoUsers::plantings()) {
            SCOPED_TRACE(std::string(list.file) + ", " + p.name);
            MacTree t(QStringLiteral("alice"));
            TwoUsers users(t, p.asAlice);
            // Both lists and the ownership are set up before anything is planted; planting earlier
            // could send alice's own list through the link.
            users.writeBobs(
                inHome, Platform::PropertyList::toData(list.root(bobs), Platform::PropertyList::Format::Binary));
            t.plist(QStringLiteral("~/") + inHome, list.root(alices), true);
            users.ownHome();
            if (!p.between)
                users.plant(p.way, inHome, QStringLiteral("Library/Preferences"));
            RecentHistoryManager manager;
            const auto scan = privacyTree();
            TwoUsers::Watch watch = users.watchBobsFiles();
            ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { list.scan(manager, scan); }));
            EXPECT_EQ(watch.opened(), "");
            QStringList listed;
            for (const auto& r : list.records(manager))
                listed.append(r->name());
            // Only her own list, and only while it is hers at the scan.
            EXPECT_EQ(listed, p.between ? alices : QStringList());
            // Planted before the scan, nothing was listed, so there is no record to tick and no
            // clear to try.
            if (!p.between)
                continue;
            users.plant(p.way, inHome, QStringLiteral("Library/Preferences"));
            // Taken after the planting, so that the planted link or file is part of the starting
            // state and whatever differs later is the clear's doing.
            const auto before = users.snapshot();
            // Holds "Alice 2". The pointer is kept because the same record has to be found in the
            // list again after the clear.
            const auto ticked = list.records(manager).at(1);
            ticked->setCheckState(CheckState::On);
            // A new watch, so that opens made while planting and taking the snapshot are not
            // counted against the clear.
            watch = users.watchBobsFiles();
            ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { list.clear(manager); }));
            EXPECT_EQ(watch.opened(), "");
            EXPECT_EQ(users.changedSince(before), "");
            EXPECT_TRUE(list.records(manager).contains(ticked));
            EXPECT_EQ(ticked->keptReason(), Platform::KeptReason::Changed);
        }
    }
}

// A pipe put at the list's name between the scan and the clear: the clear
// tells the list's format without waiting on it, writes nothing, and the trace stays.
TEST(RecentItemsOfAnotherUser, APipeAtTheListsNameIsNeverWaitedOn)
{
    for (const RecentList& list : recentLists()) {
        SCOPED_TRACE(list.file);
        MacTree t;
        const QString path = t.plist(QStringLiteral("~/Library/Preferences/") + QLatin1String(list.file),
            list.root({ QStringLiteral("a"), QStringLiteral("b") }), true);
        RecentHistoryManager manager;
        list.scan(manager, privacyTree());
        ASSERT_EQ(list.records(manager).size(), 2);
        list.records(manager).first()->setCheckState(CheckState::On);
        // The list must go first: mkfifo fails when the name already exists.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        // Opening a pipe for reading waits until a writer comes, so the clear runs in a bounded
        // worker and a hang becomes a failed join. In the release step, a non-blocking open for
        // writing succeeds when a reader is waiting and otherwise fails at once, so the step
        // cannot hang itself; hence the check on fd.
        BoundedWorker clear([&] { list.clear(manager); },
            [&] {
                // A clear held in the pipe's open is let go by a writer.
                if (const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    fd >= 0)
                    ::close(fd);
            });
        EXPECT_TRUE(clear.join());
        // lstat looks at the name itself without opening it, so the check cannot wait on the pipe.
        // It shows that the clear did not replace the pipe with a new list.
        struct stat st { };
        EXPECT_TRUE(::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        EXPECT_EQ(list.records(manager).size(), 2);
    }
}
