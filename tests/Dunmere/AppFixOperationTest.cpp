/*
 * Runs the check and repair of broken applications on a throwaway Mac tree and compares the disk
 * before and after. Paths become application records, the check hangs one node per problem kind on
 * each record, and the repair then works through what is still ticked. Tests untick nodes or
 * records, or replace the listed paths, between the check and the repair, as that is where the
 * repair takes its orders from. The delegate calls and the fixed count are checked beside the
 * files, so a repair that reports more than it did is caught.
 */
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"

#include "ToolBoxFixture.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/WithoutFileOverride.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Collects the delegate calls so that their order and number can be checked after the run. The
// records passed along are ignored; only the kind, the progress and the call counts are kept.
struct FixPage : ToolBoxDelegate {
    QList<qint64> kinds;
    int increases = 0;
    int fixCompleted = 0;
    QList<double> fixProgress;
    void appsScanWithFixItem(const std::shared_ptr<AppClearEntity>&, qint64 kind) override { kinds.append(kind); }
    void appsFixedItemIncrease() override { ++increases; }
    void appsFix(const std::shared_ptr<AppClearEntity>&, const std::shared_ptr<AppItem>&, double p) override
    {
        fixProgress.append(p);
    }
    void appsFixCompleted() override { ++fixCompleted; }
};

// The mask drops the file type bits that st_mode also carries, so the result can be compared
// directly with a value such as 0644.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// An application whose binary lost its execute bit, that wants a newer system,
// with preferences and saved state of its own beside a neighbour's.
struct BrokenMac {
    MacTree t;
    QString app;
    QString binary;
    QString prefs;
    QString saved;
    BrokenMac()
    {
        t.setSystemVersion(QStringLiteral("13.0"));
        MacTree::App a;
        a.name = QStringLiteral("Broken");
        a.bundleId = QStringLiteral("com.acme.broken");
        // The tree reports system 13.0, so asking for 99.0 makes the application incompatible.
        a.extraInfo.insert(QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("99.0"));
        app = t.app(a);
        // Mode 0644 leaves the binary readable but takes the execute bit from owner, group and
        // others alike.
        binary = app + QStringLiteral("/Contents/MacOS/Broken");
        ::chmod(QFile::encodeName(binary).constData(), 0644);
        prefs = t.file(QStringLiteral("~/Library/Preferences/com.acme.broken.plist"), "x");
        saved = t.path(QStringLiteral("~/Library/Saved Application State/com.acme.broken.savedState"));
        t.file(QStringLiteral("~/Library/Saved Application State/com.acme.broken.savedState/w.data"));
        // The neighbour's identifier shares the "com.acme." start, so a repair that matched on the
        // vendor alone would take these two as well and show up in the snapshots.
        t.file(QStringLiteral("~/Library/Preferences/com.acme.other.plist"), "x");
        t.file(QStringLiteral("~/Library/Saved Application State/com.acme.other.savedState/w.data"));
    }
};

std::shared_ptr<FixItemNode> nodeOf(const std::shared_ptr<AppClearEntity>& r, qint64 kind)
{
    // Gives null if the check found no such kind. The callers use the result without a test, so
    // they may ask only for kinds that a BrokenMac has.
    for (const auto& n : r->bindFixNodes()) {
        if (n->fixType() == kind)
            return n;
    }
    return nullptr;
}

} // namespace

TEST(AppFixOperation, CheckFindsTheKindsAndRepairFixesOnlyTheTickedOnes)
{
    BrokenMac m;
    AppFixOperation op;
    auto page = std::make_shared<FixPage>();
    op.setDelegate(page);
    const auto apps = op.getCheckFixAppsForPaths({ m.app });
    ASSERT_EQ(apps.size(), 1);
    op.checkAppWithApps(apps);

    // The kinds arrive in ascending order after a leading -1, which is reported to the page but is
    // no part of the record's mask: 4 | 8 | 16 is 28.
    EXPECT_EQ(page->kinds, (QList<qint64> { -1, 4, 8, 16 }));
    ASSERT_EQ(op.fixApps().size(), 1);
    const auto r = op.fixApps().first();
    EXPECT_EQ(r->fixItems(), 4 | 8 | 16);
    EXPECT_EQ(r->totalCount(), 3u) << "one unit per kind";
    EXPECT_EQ(r->fixPermItems(), QStringList { m.binary });

    // Taken after the check and before the repair, so the comparison covers the repair alone. The
    // two paths allowed to differ are the application's own preferences and saved state; anything
    // else that changed would be listed.
    const auto before = ToolBoxFixture::snapshot(m.t.root());
    op.startFixApps();
    quint64 lost = 0;
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(m.t.root()), { m.prefs, m.saved }, lost),
        QStringList());
    EXPECT_TRUE(QFileInfo(m.binary).isExecutable());
    EXPECT_EQ(r->fixedCount(), 2u) << "incompatibility is shown, never repaired";
    // One increase is told for each unit repaired, 2 here, yet the progress still ends at 1.0
    // although the third unit is never repaired.
    EXPECT_EQ(page->increases, 2);
    EXPECT_EQ(page->fixCompleted, 1);
    EXPECT_DOUBLE_EQ(page->fixProgress.last(), 1.0);
}

TEST(AppFixOperation, UntickedKindsAndRecordsStayAsTheyAre)
{
    BrokenMac m;
    AppFixOperation op;
    op.checkAppWithApps(op.getCheckFixAppsForPaths({ m.app }));
    ASSERT_EQ(op.fixApps().size(), 1);
    const auto r = op.fixApps().first();
    // Of the three kinds, one is now unticked and the incompatibility cannot be repaired, which
    // leaves a fixed count of 1.
    nodeOf(r, 4)->setCheckState(CheckState::Off, true, nullptr);
    op.startFixApps();
    EXPECT_FALSE(QFileInfo(m.binary).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(m.prefs));
    EXPECT_EQ(r->fixedCount(), 1u);

    BrokenMac again;
    // The operation is used a second time, so the earlier results are dropped first; the size of 1
    // below then counts the new application alone.
    op.clearAllData();
    op.checkAppWithApps(op.getCheckFixAppsForPaths({ again.app }));
    ASSERT_EQ(op.fixApps().size(), 1);
    // Here the record itself is unticked instead of one of its nodes, and the empty list of
    // allowed changes demands that the whole tree stays the same.
    op.fixApps().first()->setCheckState(CheckState::Off, true, nullptr);
    const auto before = ToolBoxFixture::snapshot(again.t.root());
    op.startFixApps();
    quint64 lost = 0;
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(again.t.root()), {}, lost), QStringList());
}

TEST(AppFixOperation, HostileRepairPathsNeverReachTheHelperAndCountNothing)
{
    BrokenMac m;
    FakeHelper helper;
    AppFixOperation op;
    op.checkAppWithApps(op.getCheckFixAppsForPaths({ m.app }));
    ASSERT_EQ(op.fixApps().size(), 1);
    const auto r = op.fixApps().first();
    const QString prefsFolder = m.t.path(QStringLiteral("~/Library/Preferences"));
    const QString sep = m.t.file(QStringLiteral("~/Library/Preferences/a&|&b.plist"), "x");
    ::chmod(QFile::encodeName(sep).constData(), 0);
    // Four forms that a repair path may not take: one holding the separator "&|&", one that climbs
    // with "..", one that is relative, and one outside the preferences folder. The second leads to
    // a file that would be accepted under its plain path, so the spelling alone is the reason to
    // refuse it.
    const QStringList hostile { sep, prefsFolder + QStringLiteral("/../Preferences/com.acme.broken.plist"),
        QStringLiteral("com.acme.broken.plist"), m.t.file(QStringLiteral("/private/tmp/elsewhere.plist"), "x") };
    for (const QString& path : hostile) {
        // Each path is set alone, so a refusal belongs to that path and not to another in the same
        // list.
        r->setUnOpenPreferenceItems({ path });
        EXPECT_FALSE(r->fixPreferences()) << qPrintable(path);
    }
    EXPECT_EQ(modeOf(sep), mode_t(0));

    // A listed executable path with the separator: refused, and the kind is not counted.
    const QString hostileBinary = m.t.file(QStringLiteral("/Applications/Broken.app/Contents/MacOS/x&|&y"), "x");
    ::chmod(QFile::encodeName(hostileBinary).constData(), 0644);
    r->setFixPermItems({ hostileBinary });
    // With 8 and 16 unticked only kind 4 is left to run, so the fixed count of 0 speaks for the
    // permission repair alone.
    for (const qint64 kind : { 8, 16 })
        nodeOf(r, kind)->setCheckState(CheckState::Off, true, nullptr);
    op.startFixApps();
    EXPECT_EQ(modeOf(hostileBinary), mode_t(0644));
    EXPECT_EQ(r->fixedCount(), 0u);
    EXPECT_TRUE(helper.commands().isEmpty());
}

TEST(AppFixOperation, DroppedPathsGiveApplicationsButNeverNestedOnes)
{
    MacTree t;
    MacTree::App outer;
    outer.name = QStringLiteral("Outer");
    outer.bundleId = QStringLiteral("com.acme.outer");
    outer.folder = QStringLiteral("/Applications/Suite");
    const QString outerPath = t.app(outer);
    MacTree::App inner;
    inner.name = QStringLiteral("Helper");
    inner.bundleId = QStringLiteral("com.acme.helper");
    inner.folder = QStringLiteral("/Applications/Suite/Outer.app/Contents/Library");
    const QString innerPath = t.app(inner);

    AppFixOperation op;
    // The folder is searched for applications, but the search does not go on inside one it has
    // found, so Helper.app is left out. The missing path adds nothing and does not spoil the rest.
    const auto fromFolder = op.getCheckFixAppsForPaths(
        { t.path(QStringLiteral("/Applications/Suite")), t.path(QStringLiteral("/missing")) });
    QStringList paths;
    for (const auto& a : fromFolder)
        paths.append(a->appPath());
    EXPECT_EQ(paths, QStringList { outerPath });
    // Naming the nested application directly does not help either: its place inside Outer.app
    // rules it out.
    EXPECT_TRUE(op.getCheckFixAppsForPaths({ innerPath }).isEmpty());
}

// A repair run as the user, where she may not remove her preference nor empty
// either saved state: what went is gone, the item that failed says why in its
// own terms, and the items after it, never tried, say the repair stopped.
TEST(AppFixOperation, WhatARepairLeavesSaysWhy)
{
    BrokenMac m;
    const QString system = m.t.file(QStringLiteral("/Library/Preferences/com.acme.broken.plist"), "x");
    const QString prefsFolder = m.t.path(QStringLiteral("~/Library/Preferences"));
    QStringList locked;
    for (const QString& state :
        { m.saved, m.t.path(QStringLiteral("~/Library/Saved Application State/com.acme.broken.helper.savedState")) }) {
        // file() takes a path as seen inside the tree, so the root's length is cut from the front
        // of the full path first.
        m.t.file(state.mid(m.t.root().size()) + QStringLiteral("/w.data"));
        // The second w.data sits in a folder that is locked later, so each saved state has one
        // file that can go and one that cannot.
        m.t.file(state.mid(m.t.root().size()) + QStringLiteral("/locked/w.data"));
        locked << state + QStringLiteral("/locked");
    }
    AppFixOperation op;
    op.checkAppWithApps(op.getCheckFixAppsForPaths({ m.app }));
    ASSERT_EQ(op.fixApps().size(), 1);
    const auto r = op.fixApps().first();
    const auto prefs = r->preferenceItems();
    const auto saved = r->savedStateItems();
    ASSERT_EQ(prefs.size(), 2);
    ASSERT_EQ(prefs.last()->path(), system) << "the home's preferences come first";
    ASSERT_EQ(saved.size(), 2);
    // Removing a file needs write permission on its folder, not on the file, so 0555 goes on the
    // folders. It has to wait until the files are written and the check has run.
    for (const QString& folder : locked + QStringList { prefsFolder })
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // Root is not bound by these modes, so the repair has to run without that privilege for 0555
    // to hold anything back.
    callWithoutFileOverride([&] { op.startFixApps(); });
    // An ordinary user could not empty folders left at 0555, so the modes go back before the
    // expectations, whatever these find.
    for (const QString& folder : locked + QStringList { prefsFolder })
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(prefs.first()->keptReason(), Platform::KeptReason::Rights);
    EXPECT_EQ(prefs.last()->keptReason(), Platform::KeptReason::Stopped);
    EXPECT_TRUE(QFileInfo::exists(m.prefs));
    EXPECT_TRUE(QFileInfo::exists(system));
    EXPECT_EQ(saved.first()->keptReason(), Platform::KeptReason::Rights);
    // The first state was tried and lost what it could, while the last still has the w.data that
    // could have been removed. That difference shows it was never started.
    EXPECT_FALSE(QFileInfo::exists(saved.first()->path() + QStringLiteral("/w.data")));
    EXPECT_TRUE(QFileInfo::exists(saved.first()->path() + QStringLiteral("/locked/w.data")));
    EXPECT_EQ(saved.last()->keptReason(), Platform::KeptReason::Stopped);
    EXPECT_TRUE(QFileInfo::exists(saved.last()->path() + QStringLiteral("/w.data")));
}
