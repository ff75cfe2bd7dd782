/*
 * Runs the iTunes media scan and clean over a made-up home folder and checks how entries are
 * grouped, which of them are removed and what the delegate hears. A test builds the tree, gets an
 * entity from buildApp, fills it with queryiTunesFile and then calls clearApp on the same
 * operation, which works on the ticks left in that entity. The kinds to scan are given as bits: 0
 * takes all of them, and single ones can be joined, as in 4 | 8. The order of scanned entries
 * follows the disk, so tests sort lists or search them by identifier.
 */
#include "Dunmere/MacFileAccesss/iTunesOperation.h"

#include "ToolBoxFixture.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/ScannerHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ends in a slash so that a backup's folder name can be appended directly; the path below has
// none, and its users add their own.
const QString kBackups = QStringLiteral("~/Library/Application Support/MobileSync/Backup/");
const QString kMobileApps = QStringLiteral("~/Music/iTunes/iTunes Media/Mobile Applications");

// Records what the operation reports: progress values in order, entries removed, failures and
// completions.
struct MediaPage : ToolBoxDelegate {
    QList<double> progress;
    QList<std::shared_ptr<ItemBase>> cleared;
    int failures = 0;
    int clearCompleted = 0;
    // Called after each reported entry, whether removed or failed, once it has been recorded. It
    // lets a test step in during the clean.
    std::function<void()> onClear;
    void appsClearCompleted() override { ++clearCompleted; }
    void mediaScanProgress(const std::shared_ptr<iTunesAppEntity>&, double p) override { progress.append(p); }
    void mediaClear(
        const std::shared_ptr<iTunesAppEntity>&, const std::shared_ptr<ItemBase>& item, double, bool ok) override
    {
        if (ok)
            cleared.append(item);
        else
            ++failures;
        if (onClear)
            onClear();
    }
};

// Two devices (one with two backups), a backup still in database form, a
// broken one, iOS applications, caches, downloads, updates and extras.
struct MediaMac {
    // Declared before the home, which is initialised from it; members are built in this order and
    // destroyed in reverse.
    MacTree t;
    ScannerHome home { t.home() };
    QString path(const QString& p) { return t.path(p); }
    // Backups that share a device value land in one group, whatever their folders are called.
    // Passing false for the manifest makes a backup that the scan counts as broken.
    void backup(const QString& folder, const QString& device, const QString& name, bool manifest = true)
    {
        QVariantMap info;
        info.insert(QStringLiteral("Target Identifier"), device);
        info.insert(QStringLiteral("Device Name"), name);
        info.insert(QStringLiteral("Product Type"), QStringLiteral("iPhone14,2"));
        info.insert(QStringLiteral("GUID"), QString(QStringLiteral("G-") + folder));
        info.insert(QStringLiteral("Last Backup Date"), QDateTime(QDate(2020, 5, 4), QTime(10, 0)));
        t.plist(kBackups + folder + QStringLiteral("/Info.plist"), info);
        if (manifest)
            t.plist(kBackups + folder + QStringLiteral("/Manifest.plist"),
                QVariantMap { { QStringLiteral("x"), QVariant(1) } });
        t.sizedFile(kBackups + folder + QStringLiteral("/00/blob"), 5000);
    }
    MediaMac()
    {
        backup(QStringLiteral("ann-1"), QStringLiteral("UDID1"), QStringLiteral("Ann's iPhone"));
        backup(QStringLiteral("ann-2"), QStringLiteral("UDID1"), QStringLiteral("Ann's iPhone"));
        backup(QStringLiteral("bob-1"), QStringLiteral("UDID2"), QStringLiteral("Bob's iPad"));
        backup(QStringLiteral("old-1"), QStringLiteral("UDID3"), QStringLiteral("Old"));
        // This backup is complete but for holding a Manifest.db as well, and the scan test expects
        // no group for it.
        t.file(kBackups + QStringLiteral("old-1/Manifest.db"));
        backup(QStringLiteral("half-1"), QStringLiteral("UDID4"), QStringLiteral("Half"), false);
        // No Info.plist here, so no device name is known and the folder name has to stand in for
        // it.
        t.sizedFile(kBackups + QStringLiteral("bare-1/00/blob"), 100);
        t.sizedFile(kMobileApps + QStringLiteral("/Maps 1.2.ipa"), 3000);
        t.sizedFile(kMobileApps + QStringLiteral("/Notes 2.0.ipa"), 3000);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.iTunes/fsCachedData/ABC"), 2000);
        t.sizedFile(QStringLiteral("~/Music/iTunes/iTunes Media/Downloads/song.download"), 2000);
        t.sizedFile(QStringLiteral("~/Library/iTunes/iPhone Software Updates/iPhone.ipsw"), 6000);
        t.sizedFile(QStringLiteral("~/Music/iTunes/iTunes Media/Movies/trailer.ite"), 1000);
        // A neighbour of trailer.ite that the scan must not list under kind 32.
        t.sizedFile(QStringLiteral("~/Music/iTunes/iTunes Media/Movies/film.mov"), 1000);
    }
};

QStringList names(const iTunesAppEntity::FileList& items)
{
    QStringList out;
    for (const auto& i : items)
        out.append(i->fileName());
    return out;
}

} // namespace

TEST(iTunesOperation, ScanGroupsBackupsByDeviceAndListsEachKind)
{
    MediaMac m;
    iTunesOperation op;
    auto page = std::make_shared<MediaPage>();
    op.setDelegate(page);
    auto r = iTunesOperation::buildApp();
    op.queryiTunesFile(0, r);

    QStringList groups;
    // Gives entries such as "Ann's iPhone:2", the device name and its number of backups.
    for (const auto& g : r->iosBackups())
        groups.append(QStringLiteral("%1:%2").arg(g->deviceName()).arg(g->items().size()));
    // The scanner walks folders in the order the disk gives them.
    groups.sort();
    EXPECT_EQ(groups,
        (QStringList {
            QStringLiteral("Ann's iPhone:2"), QStringLiteral("Bob's iPad:1"), QStringLiteral("Broken Backups:2") }));
    // Every backup row names its device, also those of the broken group, which removes
    // with one tick: by the device its information file names, else by the folder.
    QStringList rows;
    for (const auto& node : r->bindingItems())
        if (node->identify() == 1)
            for (const auto& row : node->childs())
                rows.append(row->nodeName());
    rows.sort();
    EXPECT_EQ(rows,
        (QStringList { QStringLiteral("Ann's iPhone"), QStringLiteral("Bob's iPad"),
            QStringLiteral("Broken Backups (bare-1, Half)") }));
    std::shared_ptr<BackupEntity> ann;
    // Looked up by identifier because the position of a group depends on the disk.
    for (const auto& g : r->iosBackups()) {
        if (g->uuid() == QLatin1String("UDID1"))
            ann = g;
    }
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->totalSize(), ann->items()[0]->totalSize() + ann->items()[1]->totalSize());
    EXPECT_EQ(ann->items()[0]->dateDesc(), QStringLiteral("2020-05-04"));
    EXPECT_FALSE(ann->items()[0]->group()) << "the first folder made its group";
    // Only a backup that joins an existing group points back to it, so code that reads group()
    // must expect null on the first one.
    EXPECT_EQ(ann->items()[1]->group(), ann);

    QStringList appNames = names(r->files(2));
    appNames.sort();
    EXPECT_EQ(appNames, (QStringList { QStringLiteral("Maps 1.2.ipa"), QStringLiteral("Notes 2.0.ipa") }));
    EXPECT_EQ(names(r->files(32)), QStringList { QStringLiteral("trailer.ite") });
    // The backups and the kinds 2, 4, 8, 16 and 32 come to six nodes.
    EXPECT_EQ(r->bindingItems().size(), 6);
    // A fresh scan leaves everything ticked, so a clean without further choices takes all that was
    // listed.
    EXPECT_EQ(r->checkState(), CheckState::On);
    EXPECT_EQ(op.mediaApps().size(), 1);
    ASSERT_FALSE(page->progress.isEmpty());
    EXPECT_DOUBLE_EQ(page->progress.last(), 1.0);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(page->progress.cbegin(), page->progress.cend()));

    // A scan of one kind runs from 0 to 1 in one step.
    iTunesOperation only;
    auto apps = iTunesOperation::buildApp();
    only.queryiTunesFile(2, apps);
    EXPECT_TRUE(apps->iosBackups().isEmpty());
    EXPECT_EQ(apps->files(2).size(), 2);
}

TEST(iTunesOperation, CleanRemovesExactlyTheTickedEntriesAndCountsWhatLeft)
{
    MediaMac m;
    iTunesOperation op;
    auto page = std::make_shared<MediaPage>();
    op.setDelegate(page);
    auto r = iTunesOperation::buildApp();
    op.queryiTunesFile(0, r);
    // Keep Bob's device and the Notes application.
    std::shared_ptr<BackupEntity> bob;
    for (const auto& g : r->iosBackups()) {
        if (g->uuid() == QLatin1String("UDID2"))
            bob = g;
    }
    ASSERT_TRUE(bob);
    bob->parent()->setCheckState(CheckState::Off, true, nullptr);
    // Whichever application the disk gave second. The rest of the test follows this pointer and
    // not the file's name, so either one will do.
    const auto notes = r->files(2).at(1);
    notes->parent()->setCheckState(CheckState::Off, true, nullptr);

    QStringList chosen;
    quint64 ticked = 0;
    // Four backups remain chosen: ann-1, ann-2 and the two in the broken group, half-1 and bare-1.
    for (const auto& g : r->iosBackups()) {
        if (g != bob)
            for (const auto& f : g->items())
                chosen.append(f->filePath());
    }
    for (const qint64 k : { 2, 4, 8, 16, 32 }) {
        for (const auto& f : r->files(k)) {
            if (f != notes) {
                chosen.append(f->filePath());
                ticked += quint64(f->size());
            }
        }
    }
    // Has to be taken before the clean, as the later comparison of the two states rests on it.
    const auto before = ToolBoxFixture::snapshot(m.t.root());
    op.clearApp();
    quint64 lost = 0;
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(m.t.root()), chosen, lost), QStringList());
    // One successful report for each chosen path, so an entry removed without a report, or
    // reported twice, changes the count.
    EXPECT_EQ(page->cleared.size(), chosen.size());
    EXPECT_EQ(page->failures, 0);
    EXPECT_EQ(r->removedTotalSize(), r->selectTotalSize()) << "every ticked byte went";
    EXPECT_GT(ticked, 0u);
}

TEST(iTunesOperation, CommonApplicationsFolderGoesOnlyWhenEmptyOnANewEnoughVersion)
{
    struct Case {
        const char* version;
        bool extraFile;
        bool folderGone;
    };
    // Versions compare by number and not as text: "12.10" counts as later than "12.7", though it
    // sorts before it as a string. The limit itself, 12.7, already removes the folder, and an
    // empty version keeps it.
    const Case cases[] = {
        { "12.6.5", false, false }, { "12.7", false, true }, { "12.10", false, true }, { "", false, false },
        { "12.10", true, false }, // an entry the scan never listed keeps the folder
    };
    for (const Case& c : cases) {
        MediaMac m;
        iTunesOperation op;
        auto r = iTunesOperation::buildApp();
        r->setItunesVersion(QLatin1String(c.version));
        op.queryiTunesFile(2, r);
        // Added after the scan and before the clean, so it is in no list and must survive.
        if (c.extraFile)
            m.t.file(kMobileApps + QStringLiteral("/Arrived later.ipa"));
        op.clearApp();
        EXPECT_EQ(!QFileInfo::exists(m.path(kMobileApps)), c.folderGone) << c.version << " " << c.extraFile;
    }
}

TEST(iTunesOperation, StopDuringTheCachesLeavesLaterKindsAndStillCompletes)
{
    MediaMac m;
    // A second cache entry, so that there is still one left to skip when the stop comes after the
    // first.
    m.t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.iTunes/fsCachedData/DEF"), 2000);
    iTunesOperation op;
    auto page = std::make_shared<MediaPage>();
    op.setDelegate(page);
    auto r = iTunesOperation::buildApp();
    op.queryiTunesFile(4 | 8, r);
    ASSERT_EQ(r->files(4).size(), 2);
    // Stops from inside the first report, while the clean is still within kind 4.
    page->onClear = [&] { op.stop(); };
    op.clearApp();
    // One entry was already gone when the stop came; the other cache entry is left.
    EXPECT_EQ(page->cleared.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(m.path(QStringLiteral("~/Music/iTunes/iTunes Media/Downloads/song.download"))));
    // Completion is reported exactly once even after a stop, so a page waiting for it does not
    // hang.
    EXPECT_EQ(page->clearCompleted, 1);
}
