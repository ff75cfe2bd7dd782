/*
 * Runs queries and thinning over a made-up application tree, checking which architectures are
 * offered for removal, what leaves the disk and what has to stay. FatMac replaces process-wide
 * state (the lipo path, the machine's facts, the cache folder and the catalogue), so it has to
 * exist before a query and outlive the work done on its results. The thinning tests query first,
 * tick the listed records, then call startToThin, and judge the outcome from the files on disk
 * rather than from the records alone.
 */
#include "Dunmere/MacFileAccesss/UniversalBinarieOperation.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/universal/UniversalAppEntity.h"
#include "Dunmere/model/app/universal/UniversalItem.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/arch_info.h"
#include "support/AppFixtures.h"
#include "support/SampleMac.h"

#include "Platform/Bundle.h"
#include "Platform/ExecutableArchitectures.h"
#include "Platform/SystemFacts.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdlib>
#include <gtest/gtest.h>

using AppFixtures::spec;

namespace {

// Mach-O CPU types: 0x01000000 is the 64-bit flag, set over 7 for x86 and over 12 for ARM.
const quint32 kX64 = 0x01000007, kI386 = 7, kArm64 = 0x0100000C;

QString ourLipo() { return QStringLiteral(RRZ_BIN_DIR "/Resources/lipo"); }

// Walks the linked list that the C reader returns, one node per architecture. Being a set, the
// result would hide an architecture listed twice.
QSet<QString> archsOf(const QString& path)
{
    QSet<QString> names;
    ArchList* list = arc_info_with_path(QFile::encodeName(path).constData());
    for (ArchList* n = list; n; n = n->next)
        names.insert(QString::fromUtf8(n->info->arch_name));
    // The names were copied into QStrings above, so the set stays valid once the list is gone.
    free_arc_arr(list);
    return names;
}

// Fat applications of two and three architectures, a thin one and a second
// copy of one of them; the machine answers as told.
struct FatMac {
    MacTree t;
    QString duo, trio, copy;
    // Saved by the member initializer, which runs before the constructor body overwrites the
    // global.
    char* oldLipo = lipo_path;
    explicit FatMac(const QString& machine)
    {
        // A heap copy, because the encoded QByteArray dies at the end of this statement, and
        // because the destructor hands the pointer to free().
        lipo_path = strdup(QFile::encodeName(ourLipo()).constData());
        Platform::SystemFacts::setSources({ QString(), QString(), machine });
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        MacTree::App d = spec(QStringLiteral("Duo"), QStringLiteral("com.vendor.duo"));
        d.executable
            = MachO::fat({ { kI386, 3, MachO::thin(kI386, 3, 1000) }, { kX64, 3, MachO::thin(kX64, 3, 2000) } });
        duo = t.app(d);
        // Only the folder changes, so the copy keeps Duo's name and bundle identifier.
        d.folder = QStringLiteral("~/Applications");
        copy = t.app(d);
        MacTree::App three = spec(QStringLiteral("Trio"), QStringLiteral("com.vendor.trio"));
        three.executable = MachO::fat({ { kI386, 3, MachO::thin(kI386, 3, 1000) },
            { kX64, 3, MachO::thin(kX64, 3, 2000) }, { kArm64, 0, MachO::thin(kArm64, 0, 3000) } });
        trio = t.app(three);
        t.file(QStringLiteral("/Applications/Trio.app/Contents/MacOS/helper"),
            MachO::fat({ { kX64, 3, MachO::thin(kX64, 3, 500) }, { kArm64, 0, MachO::thin(kArm64, 0, 700) } }));
        // A link to a fat binary outside the bundle is never examined.
        t.file(QStringLiteral("/outside/fat"),
            MachO::fat({ { kX64, 3, MachO::thin(kX64, 3, 500) }, { kArm64, 0, MachO::thin(kArm64, 0, 700) } }));
        t.symlink(
            QStringLiteral("/Applications/Trio.app/Contents/MacOS/linked"), t.path(QStringLiteral("/outside/fat")));
        t.app(spec(QStringLiteral("Thin"), QStringLiteral("com.vendor.thin")));
        // Cleared last, once all the applications are written, so that a query does not answer
        // from an earlier test's catalogue.
        AppOperation::shared().clearAllData();
    }
    ~FatMac()
    {
        // Our copy is freed while the global still points to it; only then does the saved pointer
        // return. The tree itself is destroyed after this body, so it still exists during the
        // cleanup.
        free(lipo_path);
        lipo_path = oldLipo;
        Platform::SystemFacts::setSources({});
        RuntimeVar::shared().setCacheFolderPath(QString());
        AppOperation::shared().clearAllData();
    }
};

// Maps "item name:architecture kept" to the architectures offered for removal. Items sharing a key
// are appended, not merged: the two copies of Duo give "Duo:x86_64" the list i386, i386. Sorting
// is done per item, before appending.
QMap<QString, QStringList> removable(const UniversalBinarieOperation& op)
{
    QMap<QString, QStringList> out;
    for (const auto& r : op.universalBinaries()) {
        for (const auto& item : r->binariesItems()) {
            QStringList archs;
            // The architecture is the part of the key before the first backslash.
            for (const QString& key : item->arcSizePair().keys())
                archs.append(key.section(QLatin1Char('\\'), 0, 0));
            archs.sort();
            out[item->itemName() + QLatin1Char(':') + item->thinToPlatform()] += archs;
        }
    }
    return out;
}

} // namespace

TEST(UniversalBinaries, TheMachinesArchitectureAlwaysStays)
{
    FatMac mac(QStringLiteral("x86_64"));
    UniversalBinarieOperation op;
    op.queryAllUniversalBinaries();
    op.queryAllUniversalBinaries(); // a second query starts afresh
    const QMap<QString, QStringList> expected {
        { QStringLiteral("Duo:x86_64"), { QStringLiteral("i386"), QStringLiteral("i386") } },
        { QStringLiteral("Trio:x86_64"), { QStringLiteral("arm64"), QStringLiteral("i386") } },
        { QStringLiteral("helper:x86_64"), { QStringLiteral("arm64") } },
    };
    EXPECT_EQ(removable(op), expected);
    // Both copies of Duo are one record.
    EXPECT_EQ(op.universalBinaries().size(), 2);
    // Duo twice, Trio and its helper; the thin application and the link add nothing.
    EXPECT_EQ(op.fileCount(), 4u);
    for (const auto& r : op.universalBinaries())
        EXPECT_EQ(r->universalAppSize(), UniversalBinarieOperation::getBinarySize(r->binariesItems()));
}

TEST(UniversalBinaries, AnUnknownMachineThinsNothing)
{
    // An architecture that none of the binaries holds, so there is no slice to keep and nothing
    // may be offered.
    FatMac mac(QStringLiteral("sparc64"));
    UniversalBinarieOperation op;
    op.queryAllUniversalBinaries();
    EXPECT_TRUE(removable(op).isEmpty());
}

TEST(UniversalBinaries, AQueryLeavesTheCataloguesStopToItsListing)
{
    FatMac mac(QStringLiteral("x86_64"));
    AppOperation& catalogue = AppOperation::shared();
    catalogue.stop(); // as another screen's listing, stopped while it reads the catalogue
    UniversalBinarieOperation op;
    op.queryAllUniversalBinaries();
    EXPECT_TRUE(catalogue.isStop());
    // The flag outlives the query, so it is lowered here before a listing is expected to find
    // anything.
    catalogue.reset();
    op.queryAllUniversalBinaries();
    EXPECT_FALSE(removable(op).isEmpty());
}

TEST(UniversalBinaries, ThinningKeepsTheBundleRunnableAndLeavesUntickedItems)
{
    FatMac mac(QStringLiteral("x86_64"));
    UniversalBinarieOperation op;
    op.queryAllUniversalBinaries();
    std::shared_ptr<UniversalItem> helper;
    for (const auto& r : op.universalBinaries()) {
        r->setCheckState(CheckState::On);
        for (const auto& item : r->binariesItems()) {
            if (item->itemName() == QLatin1String("helper"))
                helper = item;
        }
    }
    ASSERT_TRUE(helper);
    // Unticked after the loop, so that no record's tick comes later and covers the helper again.
    helper->setCheckState(CheckState::Off, false, nullptr);
    const QByteArray helperBefore = [&] {
        QFile f(helper->path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Sizes are summed over all items, but chosen only over the ticked ones. The unticked helper
    // adds the same bytes before and after, and so cancels out.
    quint64 chosen = 0;
    qint64 before = 0;
    for (const auto& r : op.universalBinaries()) {
        for (const auto& item : r->binariesItems()) {
            before += QFileInfo(item->path()).size();
            chosen += item->checkState() == CheckState::On ? item->totalSize() : 0;
        }
    }
    op.startToThin(ourLipo());
    qint64 after = 0;
    for (const auto& r : op.universalBinaries()) {
        for (const auto& item : r->binariesItems())
            after += QFileInfo(item->path()).size();
    }
    // Bytes gone from disk must equal the sizes promised. Had the files grown, the cast would wrap
    // to a huge number and the comparison would still fail.
    EXPECT_EQ(quint64(before - after), chosen);
    const QString trioExe = mac.trio + QStringLiteral("/Contents/MacOS/Trio");
    for (const QString& exe : QStringList { mac.duo + QStringLiteral("/Contents/MacOS/Duo"),
             mac.copy + QStringLiteral("/Contents/MacOS/Duo"), trioExe }) {
        // Together these two checks mean x86_64 is the only architecture left.
        EXPECT_TRUE(Platform::executableArchitectures(exe).contains(int(kX64))) << exe.toStdString();
        EXPECT_EQ(Platform::executableArchitectures(exe).size(), 1) << exe.toStdString();
    }
    EXPECT_TRUE(QFile::exists(mac.trio + QStringLiteral("/Contents/Info.plist")));
    QFile f(helper->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), helperBefore);
    // The link's target outside the bundle keeps both its architectures.
    EXPECT_EQ(archsOf(mac.t.path(QStringLiteral("/outside/fat"))).size(), 2);
}

TEST(UniversalBinaries, EveryApplicationOfTheSampleMacStillRunsAfterThinning)
{
    FatMac mac(QStringLiteral("x86_64"));
    ASSERT_TRUE(SampleMac::build(mac.t.root(), mac.t.user()));
    // The sample applications were added after FatMac cleared the catalogue, so it is cleared
    // again.
    AppOperation::shared().clearAllData();
    QMap<QString, QList<int>> before;
    QDirIterator it(mac.t.root(), { QStringLiteral("*.app") }, QDir::Dirs, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString app = it.next();
        const QString exe = Platform::Bundle(app).executablePath();
        // Bundles without an executable have nothing to compare and are left out.
        if (!exe.isEmpty())
            before.insert(app, Platform::executableArchitectures(exe));
    }
    UniversalBinarieOperation op;
    op.queryAllUniversalBinaries();
    bool sawThree = false;
    for (const auto& r : op.universalBinaries()) {
        r->setCheckState(CheckState::On);
        // The pair map holds only what can be removed, so two entries mean a binary of three
        // architectures, as with Trio: arm64 and i386 go, x86_64 stays.
        for (const auto& item : r->binariesItems())
            sawThree = sawThree || item->arcSizePair().size() == 2;
    }
    EXPECT_TRUE(sawThree);
    op.startToThin(ourLipo());
    for (auto b = before.cbegin(); b != before.cend(); ++b) {
        EXPECT_TRUE(QFile::exists(b.key() + QStringLiteral("/Contents/Info.plist"))) << b.key().toStdString();
        const QList<int> now = Platform::executableArchitectures(Platform::Bundle(b.key()).executablePath());
        // An application that had x86_64 must keep it, whatever else it loses. One that never had
        // it must come through with its architecture list unchanged.
        if (b.value().contains(int(kX64)))
            EXPECT_TRUE(now.contains(int(kX64))) << b.key().toStdString();
        else
            EXPECT_EQ(now, b.value()) << b.key().toStdString();
    }
}
