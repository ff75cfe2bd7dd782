/*
 * Google Test cases that run the listing, switching and removal of extensions against Mac folder
 * trees built on disk. A typical case lays out files with MacTree, queries one kind through
 * ExtensionEntity or all nine through ExtensionOperation, and compares the rows, the disk and the
 * callbacks kept by a Recorder. The tree has to be filled before the query that is to find it.
 * Removal takes two steps: setCheckState marks an item, then removeExtensions acts on the marked
 * ones. Later cases put links where folders or settings files belong, and compare file bytes and
 * disk blocks before and after.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"
#include "Dunmere/MacFileAccesss/ExtensionsDelegate.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionLoginItem.h"

#include "support/AppFixtures.h"
#include "support/DiskUsage.h"
#include "support/FakeDock.h"
#include "support/HostileFiles.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include "Platform/LoginItems.h"
#include "Platform/PropertyList.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;

namespace {

// One object implements all three receiver interfaces, so a case can hand the same pointer to an
// operation, to a kind and to the restart notice. The pointer is raw: the cases declare the
// recorder before the kind or operation that reports to it, so that it is destroyed after them.
struct Recorder : ExtensionDelegate, ExtensionsDelegate, NotifySoftwareRestartDelegate {
    QStringList events;
    // The name is copied during the call, because a removed item leaves the kind's list and its
    // pointer need not stay valid. The entries keep the order of the reports, which the cases
    // compare as well.
    QList<std::pair<QString, bool>> removed;
    int restarts = 0;
    void extensionsQueryStart() override { events << QStringLiteral("start"); }
    // Three fixed decimals make a fraction comparable as text: 5/9 is recorded as 0.556 and 1 as
    // 1.000.
    void extensionsQueryProgress(double f) override { events << QString::number(f, 'f', 3); }
    void extensionsQueryCompleted() override { events << QStringLiteral("done"); }
    void removeExtensions(ExtensionItem* item, bool success) override { removed.append({ item->itemName(), success }); }
    void softwareNeedsRestart(qint64) override { ++restarts; }
};

// A kind queried with a recorder as its delegate and restart receiver.
std::shared_ptr<ExtensionEntity> query(qint64 type, Recorder& r)
{
    // Both receivers are set before the query so that nothing it reports is lost. Callers fill the
    // MacTree first, since the disk is read during this call.
    auto kind = ExtensionEntity::initWithExtensionType(type);
    kind->setDelegate(&r);
    kind->setSoftwareDelegate(&r);
    kind->queryExtensions();
    return kind;
}

// The rows of a kind as text in list order, with "+" for an item that is on and "-" for one that
// is off. A single comparison then checks names, order and state, and a failure prints the whole
// list.
QStringList names(const ExtensionEntity& kind)
{
    QStringList out;
    for (const auto& i : kind.extensions())
        out << i->itemName() + (i->enabled() ? QStringLiteral("+") : QStringLiteral("-"));
    return out;
}

// The first item with this name, or null when none has it. Names need not be unique within a kind
// (the login items case has two called Helper), so use this only where the first match is the
// wanted one. Several callers dereference the result at once, so a missing row there ends the test
// program with a crash rather than a failed check.
std::shared_ptr<ExtensionItem> named(const ExtensionEntity& kind, const QString& name)
{
    for (const auto& i : kind.extensions()) {
        if (i->itemName() == name)
            return i;
    }
    return nullptr;
}

// Makes a bundle folder from a Mac path such as "/Library/..." or "~/Library/..." and returns its
// real path inside the tree. With empty info no Info.plist is written, which is enough for kinds
// whose cases go by the file name alone; the dictionary and internet plug-in filters need the
// plist values.
QString bundle(MacTree& t, const QString& macPath, const QVariantMap& info = {})
{
    t.folder(macPath + QStringLiteral("/Contents"));
    if (!info.isEmpty())
        t.plist(macPath + QStringLiteral("/Contents/Info.plist"), info);
    return t.path(macPath);
}

} // namespace

// Progress is reported once per kind as k/9, so nine steps run from 0.111 to 1.000 between "start"
// and "done". An empty tree goes through the same nine steps, so progress does not depend on
// anything being found.
TEST(ExtensionDriver, ProgressOverNineKindsAndStopBeforeTheQuery)
{
    MacTree t;
    Recorder r;
    ExtensionOperation op;
    op.setDelegate(&r);
    op.queryExtensions();
    EXPECT_TRUE(op.extensions().isEmpty());
    EXPECT_EQ(r.events.join(QLatin1Char(' ')),
        QStringLiteral("start 0.111 0.222 0.333 0.444 0.556 0.667 0.778 0.889 1.000 done"));

    // Kinds that found something are kept, in kind order.
    bundle(t, QStringLiteral("/Library/QuickLook/Zip.qlgenerator"));
    // The contacts plug-in is created after the Quick Look one but has the lower type, 2 against
    // 7. The checks below therefore tell kind order from order of creation.
    bundle(t, QStringLiteral("~/Library/Address Book Plug-Ins/Dialer.bundle"));
    op.queryExtensions();
    ASSERT_EQ(op.extensions().size(), 2);
    EXPECT_EQ(op.extensions().at(0)->extensionType(), 2);
    EXPECT_EQ(op.extensions().at(1)->extensionType(), 7);

    // The events of the first two queries are dropped so that the joined text below holds the
    // third query only.
    r.events.clear();
    // The stop comes before the query and still counts: queryExtensions does not reset it on
    // entry. Start and completion are reported all the same, so a waiting page is released, and
    // the two kinds found before are gone from the list.
    op.stop();
    op.queryExtensions();
    EXPECT_EQ(r.events.join(QLatin1Char(' ')), QStringLiteral("start done"));
    EXPECT_TRUE(op.extensions().isEmpty());
}

// Follows one Chrome profile through listing, switching off and removal. The Preferences file
// supplies names and states and the Extensions folder supplies what is on disk; an entry needs
// both to become a row.
TEST(ExtensionChrome, ListSwitchAndRemoveThroughPreferences)
{
    MacTree t;
    const QString base = QStringLiteral("~/Library/Application Support/Google/Chrome/Default/");
    const QString ext = t.path(base + QStringLiteral("Extensions"));
    // Only the 128 icon exists on disk, while the manifest names three sizes out of order. The
    // expected icon path is thus both the largest one and the one that is there.
    t.file(base + QStringLiteral("Extensions/abc/1.0/icon128.png"), "png");
    t.file(base + QStringLiteral("Extensions/def/2.0/manifest.json"), "{}");
    // This file lies above the profile folder. It shows that a removal does not climb out of
    // Extensions, which the "" and ".." keys below would invite.
    const QString canary = t.file(QStringLiteral("~/Library/Application Support/Google/Chrome/keep.txt"), "keep");
    // Three entries must not become rows. The key "" would name the Extensions folder itself, ".."
    // would name the profile folder above it, and "gone" has no folder on disk. The number in
    // "big" is 2^53 + 1, which a double cannot hold: passed through one, it would come back as
    // 9007199254740992.
    const QJsonObject prefs = QJsonDocument::fromJson(R"({
        "big": 9007199254740993,
        "extensions": {"settings": {
            "abc": {"path": "abc/1.0", "state": 1, "manifest": {"name": "Alpha",
                     "icons": {"16": "icon16.png", "128": "icon128.png", "48": "icon48.png"}}},
            "def": {"path": "def/2.0", "state": 0, "manifest": {"name": "Delta"}},
            "": {"path": "x", "state": 1, "manifest": {"name": "Empty"}},
            "..": {"path": "..", "state": 1, "manifest": {"name": "Parent"}},
            "gone": {"path": "gone/1", "state": 1, "manifest": {"name": "Gone"}}}}})")
                                  .object();
    const QString file = t.file(base + QStringLiteral("Preferences"), QJsonDocument(prefs).toJson());

    Recorder r;
    auto kind = query(0, r);
    EXPECT_EQ(names(*kind), QStringList({ QStringLiteral("Alpha+"), QStringLiteral("Delta-") }));
    EXPECT_EQ(named(*kind, QStringLiteral("Alpha"))->iconPath(), ext + QStringLiteral("/abc/1.0/icon128.png"));

    // Reads the file again on each call, so the checks see what was written to disk and not what
    // the kind holds in memory.
    auto readBack = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    // Alpha was listed as on, so this is a real change: "state" goes from 1 to 0 in Preferences
    // and one restart notice is sent.
    named(*kind, QStringLiteral("Alpha"))->setEnabledManually(false);
    EXPECT_EQ(r.restarts, 1);
    QJsonObject after = readBack();
    EXPECT_EQ(after.value(QStringLiteral("extensions"))
                  .toObject()
                  .value(QStringLiteral("settings"))
                  .toObject()
                  .value(QStringLiteral("abc"))
                  .toObject()
                  .value(QStringLiteral("state"))
                  .toInteger(),
        0);
    // The whole document is rewritten when one state changes, so values that have nothing to do
    // with extensions have to survive the round trip too.
    EXPECT_EQ(after.value(QStringLiteral("big")).toInteger(), 9007199254740993LL) << "64-bit values kept exactly";

    // Only Delta is marked, so Alpha has to keep its folder and its row, now "Alpha-" after the
    // switch above.
    named(*kind, QStringLiteral("Delta"))->setCheckState(CheckState::On, false, nullptr);
    kind->removeExtensions();
    EXPECT_FALSE(QFileInfo::exists(ext + QStringLiteral("/def")));
    EXPECT_TRUE(QFileInfo::exists(ext + QStringLiteral("/abc")));
    EXPECT_TRUE(QFileInfo::exists(canary));
    EXPECT_EQ(names(*kind), QStringList({ QStringLiteral("Alpha-") }));
    EXPECT_EQ(r.removed, (QList<std::pair<QString, bool>> { { QStringLiteral("Delta"), true } }));
    // Removal takes the entry "def" out of the settings along with its folder. The ".." entry was
    // never listed, and it stays in the file as it was: what the listing passes over, the removal
    // does not tidy away.
    const QJsonObject settings
        = readBack().value(QStringLiteral("extensions")).toObject().value(QStringLiteral("settings")).toObject();
    EXPECT_FALSE(settings.contains(QStringLiteral("def")));
    EXPECT_TRUE(settings.contains(QStringLiteral("..")));
}

// A pipe, a device, a folder or a huge file in a settings file's place lists
// nothing and never holds the page up.
TEST(ExtensionSettingsFiles, HostileFilesListNothingAndNeverHang)
{
    // The tree is built once and each hostile kind then takes over the same five settings paths.
    // The extension folder, the archive and the program are real, so a listing that went by these
    // alone would have something to show.
    MacTree t;
    const QString chrome = QStringLiteral("~/Library/Application Support/Google/Chrome/Default/");
    t.file(chrome + QStringLiteral("Extensions/abc/1.0/manifest.json"), "{}");
    t.file(QStringLiteral("~/Library/Safari/Extensions/Alpha.safariextz"), "x");
    t.file(QStringLiteral("/usr/local/bin/tool"), "x");
    const QStringList settings { t.path(chrome + QStringLiteral("Preferences")),
        t.path(QStringLiteral("~/Library/Safari/Extensions/Extensions.plist")),
        t.path(QStringLiteral("~/Library/LaunchAgents/com.evil.plist")),
        t.path(QStringLiteral("/Library/LaunchDaemons/com.evil.plist")),
        t.path(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist")) };
    for (const HostileFile& h : hostileFiles()) {
        // The pipes are collected for all five paths before the query, because one query visits
        // all kinds and any of the files could hold it up.
        QStringList pipes;
        for (const QString& path : settings) {
            ASSERT_TRUE(h.make(path)) << h.kind;
            pipes << pipesOf(path);
        }
        Recorder r;
        ExtensionOperation op;
        op.setDelegate(&r);
        // The query runs under watchRead, which tells whether it came back and whether a pipe was
        // read. An empty list alone would not be enough: a query could read from a pipe, get
        // nothing and still list nothing.
        const ReadOutcome out = watchRead(pipes, [&] { op.queryExtensions(); });
        EXPECT_TRUE(out.returned) << h.kind;
        EXPECT_FALSE(out.pipeRead) << h.kind;
        EXPECT_TRUE(op.extensions().isEmpty()) << h.kind;
    }
}

// Safari keeps its extensions in a plist that names archive files in the same folder. The case
// checks that a row needs a plain file name, that a switch edits the matching entry only, and that
// a removal takes an archive and its entry together.
TEST(ExtensionSafari, EntriesLeaveTheListOnlyWithTheirArchive)
{
    MacTree t;
    const QString folder = QStringLiteral("~/Library/Safari/Extensions/");
    for (const char* name : { "One.safariextz", "Two.safariextz", "Three.safariextz" })
        t.file(folder + QLatin1String(name), "zip");
    // The third list entry points here by "../". The file exists, so it is the path leading out of
    // the folder, and not a missing archive, that keeps it from being listed.
    const QString outside = t.file(QStringLiteral("~/Library/Safari/Outside.safariextz"), "keep");
    auto entry = [](const char* archive, bool on) {
        return QVariantMap { { QStringLiteral("Archive File Name"), QLatin1String(archive) },
            { QStringLiteral("Enabled"), on } };
    };
    const QString list = t.plist(folder + QStringLiteral("Extensions.plist"),
        QVariantMap { { QStringLiteral("Installed Extensions"),
            QVariantList { entry("One.safariextz", true), entry("Two.safariextz", false),
                entry("../Outside.safariextz", true), entry("Three.safariextz", true) } } },
        true);

    Recorder r;
    auto kind = query(1, r);
    EXPECT_EQ(names(*kind),
        QStringList({ QStringLiteral("One.safariextz+"), QStringLiteral("Two.safariextz-"),
            QStringLiteral("Three.safariextz+") }));

    // Two is the second row and also the second list entry, hence index 1 in the check. The
    // skipped "../" entry stands third in the file, so from there on row numbers and entry numbers
    // differ: Three is row 2 but entry 3.
    named(*kind, QStringLiteral("Two.safariextz"))->setEnabledManually(true);
    EXPECT_TRUE(PL::readResourceDictionary(list)
                    .value(QStringLiteral("Installed Extensions"))
                    .toList()
                    .at(1)
                    .toMap()
                    .value(QStringLiteral("Enabled"))
                    .toBool());

    named(*kind, QStringLiteral("One.safariextz"))->setCheckState(CheckState::On, false, nullptr);
    kind->removeExtensions();
    // The remaining names are collected in file order. One is gone, and the unlisted
    // "../Outside.safariextz" keeps its place between Two and Three, so the list is edited entry
    // by entry and not rebuilt from the rows.
    QStringList left;
    for (const QVariant& v : PL::readResourceDictionary(list).value(QStringLiteral("Installed Extensions")).toList())
        left << v.toMap().value(QStringLiteral("Archive File Name")).toString();
    EXPECT_EQ(left,
        QStringList({ QStringLiteral("Two.safariextz"), QStringLiteral("../Outside.safariextz"),
            QStringLiteral("Three.safariextz") }));
    EXPECT_FALSE(QFileInfo::exists(t.path(folder + QStringLiteral("One.safariextz"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(r.removed.size(), 1);
}

// Each kind gets bundles that pass its filter next to near misses that must not. The exact lists
// below make one wrong row enough to fail.
TEST(ExtensionFolders, FiltersOfEachKind)
{
    MacTree t;
    // In the enabled folder the names "New English" and "Apple Words" are left out, while
    // "pineapple" is kept. In the disabled folder "Old English" is listed although it holds the
    // same word that keeps "New English" out: what already stands there is shown without the name
    // filter, so that it can be switched on again.
    bundle(t, QStringLiteral("/Library/Dictionaries/Thesaurus.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("Thesaurus") } });
    bundle(t, QStringLiteral("/Library/Dictionaries/English.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("New English") } });
    bundle(t, QStringLiteral("/Library/Dictionaries/Apple.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("Apple Words") } });
    // This bundle differs from the one before only in the case of its file name, so the case needs
    // a file system that tells "Apple" from "apple". Elsewhere both calls would write to the same
    // folder.
    bundle(t, QStringLiteral("/Library/Dictionaries/apple.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("pineapple") } });
    bundle(t, QStringLiteral("/Library/Dictionaries Disabled/Old.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("Old English") } });
    // The identifier decides here. "com.vendor.flash" is listed; "com.APPLE.java" is not, so the
    // vendor part is compared without regard to case; "nodot", which has no parts at all, is not
    // either. As with dictionaries, the disabled folder is not filtered, so "com.apple.quick"
    // appears as off.
    bundle(t, QStringLiteral("/Library/Internet Plug-ins/Flash.plugin"),
        { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.vendor.flash") } });
    bundle(t, QStringLiteral("/Library/Internet Plug-ins/Java.plugin"),
        { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.APPLE.java") } });
    bundle(t, QStringLiteral("/Library/Internet Plug-ins/Bare.plugin"),
        { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("nodot") } });
    bundle(t, QStringLiteral("/Library/Internet Plug-ins Disabled/Quick.plugin"),
        { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.apple.quick") } });
    // Quick Look wants a bundle with the right ending. The text file and the link to Movie are
    // both left out; listing the link would show the same plug-in twice.
    t.file(QStringLiteral("/Library/QuickLook/Plain.txt"), "x");
    bundle(t, QStringLiteral("/Library/QuickLook/Movie.qlgenerator"));
    t.symlink(QStringLiteral("/Library/QuickLook/Linked.qlgenerator"),
        t.path(QStringLiteral("/Library/QuickLook/Movie.qlgenerator")));
    // The ending is compared with its case: "Good.prefPane" is a row and "lower.prefpane" is not.
    bundle(t, QStringLiteral("~/Library/PreferencePanes/Good.prefPane"));
    bundle(t, QStringLiteral("~/Library/PreferencePanes/lower.prefpane"));

    // The order counts too. Enabled items come before those of the disabled folder, and within a
    // folder "Thesaurus" comes before "apple", capitals first.
    const struct {
        qint64 type;
        QStringList want;
    } cases[] = {
        { 3,
            { QStringLiteral("Thesaurus.dictionary+"), QStringLiteral("apple.dictionary+"),
                QStringLiteral("Old.dictionary-") } },
        { 4, { QStringLiteral("Flash.plugin+"), QStringLiteral("Quick.plugin-") } },
        { 7, { QStringLiteral("Movie.qlgenerator+") } },
        { 6, { QStringLiteral("Good.prefPane+") } },
    };
    for (const auto& c : cases) {
        Recorder r;
        auto kind = query(c.type, r);
        QStringList got = names(*kind);
        EXPECT_EQ(got, c.want) << c.type;
    }
}

// For these kinds the state of an item is the folder it stands in. Switching moves the bundle
// between a folder and its sibling with " Disabled" added to the name, and the item's path follows
// the move.
TEST(ExtensionFolders, SwitchMovesBetweenFolderAndDisabledSibling)
{
    MacTree t;
    bundle(t, QStringLiteral("/Library/QuickLook/Movie.qlgenerator"));
    bundle(t, QStringLiteral("/Library/Dictionaries/Words.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("Words") } });
    bundle(t, QStringLiteral("/Library/Dictionaries Disabled/Words.dictionary"),
        { { QStringLiteral("CFBundleName"), QStringLiteral("Words") } });
    // The marker exists in the disabled copy only. Both copies have the same name and the same
    // Info.plist, so this file is the one way to tell them apart after the move.
    t.file(QStringLiteral("/Library/Dictionaries Disabled/Words.dictionary/Contents/marker"), "disabled copy");

    Recorder r;
    auto ql = query(7, r);
    auto movie = named(*ql, QStringLiteral("Movie.qlgenerator"));
    movie->setEnabledManually(false);
    const QString moved = t.path(QStringLiteral("/Library/QuickLook Disabled/Movie.qlgenerator"));
    EXPECT_EQ(movie->path(), moved);
    EXPECT_TRUE(QFileInfo(moved).isDir());
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook/Movie.qlgenerator"))));
    // A second move would look for the bundle in a place it has already left; equal paths before
    // and after show that the item stays where it is.
    movie->setEnabledManually(false); // the same value: nothing happens
    EXPECT_EQ(movie->path(), moved);

    // Switching a dictionary on replaces the bundle of the same name first.
    auto dict = query(3, r);
    // Enabled rows come first, so the last row is the copy in the disabled folder. The assertion
    // makes sure of it, since switching the enabled copy on would change nothing and the marker
    // check would fail for the wrong reason.
    auto off = dict->extensions().last();
    ASSERT_FALSE(off->enabled());
    off->setEnabledManually(true);
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("/Library/Dictionaries/Words.dictionary/Contents/marker"))));
    // The same recorder served the Quick Look kind above, so zero here also means that switching
    // Movie off sent no restart notice.
    EXPECT_EQ(r.restarts, 0) << "dictionaries send no restart notice";
}

// An item whose bundle is gone by the time of the removal gets no report and no restart notice,
// and its row stays. The items around it are removed as usual, so one vanished bundle does not end
// the run.
TEST(ExtensionFolders, SharedRemovalSkipsVanishedItemsAndReportsEachOther)
{
    MacTree t;
    for (const char* name : { "A.qlgenerator", "B.qlgenerator", "C.qlgenerator" })
        bundle(t, QStringLiteral("/Library/QuickLook/") + QLatin1String(name));
    Recorder r;
    auto kind = query(7, r);
    for (const auto& i : kind->extensions())
        i->setCheckState(CheckState::On, false, nullptr);
    // B is deleted behind the kind's back, after it was listed and marked. It stands between A and
    // C, so the loop has to get past it.
    QDir(t.path(QStringLiteral("/Library/QuickLook/B.qlgenerator"))).removeRecursively();
    kind->removeExtensions();
    EXPECT_EQ(r.removed,
        (QList<std::pair<QString, bool>> {
            { QStringLiteral("A.qlgenerator"), true }, { QStringLiteral("C.qlgenerator"), true } }));
    EXPECT_EQ(names(*kind), QStringList({ QStringLiteral("B.qlgenerator+") }));
    // One notice for each bundle really removed: A and C make two.
    EXPECT_EQ(r.restarts, 2);
}

// Login items are one kind fed from several places: startup folders, launch agents, launch daemons
// and the session list. Each place has its own rule for what is a row and for its name, and the
// rows follow in that order.
TEST(ExtensionLoginItems, ListingRulesPerSubKind)
{
    MacTree t;
    t.file(QStringLiteral("/Library/StartupItems/Boot"), "x");
    // A folder among the startup items gives no row, while the plain file next to it does.
    t.folder(QStringLiteral("/Library/StartupItems/Folder"));
    t.file(QStringLiteral("/Library/StartupItems Disabled/Sleeping"), "x");
    t.file(QStringLiteral("/Applications/Helper.app/Contents/MacOS/Helper"), "x");
    t.file(QStringLiteral("/usr/local/bin/tool"), "x");
    auto job = [&](const QString& mac, const QVariantMap& v) { t.plist(mac, v); };
    // The five launch agent files end up as two rows, "tool" and "Helper", named after the program
    // and not after the plist. Both show as off.
    job(QStringLiteral("/Library/LaunchAgents/com.x.run.plist"),
        { { QStringLiteral("RunAtLoad"), true },
            { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") } });
    job(QStringLiteral("/Library/LaunchAgents/com.x.norun.plist"),
        { { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") } });
    job(QStringLiteral("/Library/LaunchAgents/com.x.lastapp.plist"),
        { { QStringLiteral("RunAtLoad"), true }, { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") },
            { QStringLiteral("ProgramArguments"),
                QStringList { QStringLiteral("/Applications/Helper.app/Contents/MacOS/Helper"),
                    QStringLiteral("/Applications/Gone.app/x") } } });
    job(QStringLiteral("~/Library/LaunchAgents/com.x.user.plist"),
        { { QStringLiteral("ProgramArguments"),
            QStringList { QStringLiteral("/Applications/Helper.app/Contents/MacOS/Helper") } } });
    job(QStringLiteral("~/Library/LaunchAgents/com.x.upper.PLIST"),
        { { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") } });
    // When a daemon has arguments, the first one counts and not Program: this job names a real
    // tool in Program, but its first argument is missing on disk, so there is no row. The next job
    // has the same tool as its first argument and is listed, under the name of its plist.
    job(QStringLiteral("/Library/LaunchDaemons/com.x.daemon.plist"),
        { { QStringLiteral("RunAtLoad"), true }, { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") },
            { QStringLiteral("ProgramArguments"), QStringList { QStringLiteral("/missing/first") } } });
    job(QStringLiteral("/Library/LaunchDaemons/com.x.good.plist"),
        { { QStringLiteral("RunAtLoad"), true },
            { QStringLiteral("ProgramArguments"),
                QStringList { QStringLiteral("/usr/local/bin/tool"), QStringLiteral("-x") } } });
    // The session list holds one application that exists and one that does not. Helper is listed
    // as on; Ghost gives no row, but its entry is expected to be still there after the removal.
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"),
        QVariantMap { { QStringLiteral("SessionItems"),
            QVariantMap { { QStringLiteral("CustomListItems"),
                QVariantList { QVariantMap { { QStringLiteral("Name"), QStringLiteral("Helper") },
                                   { QStringLiteral("Path"), QStringLiteral("/Applications/Helper.app") },
                                   { QStringLiteral("Hidden"), true } },
                    QVariantMap { { QStringLiteral("Name"), QStringLiteral("Ghost") },
                        { QStringLiteral("Path"), QStringLiteral("/Applications/Ghost.app") } } } } } } });

    Recorder r;
    auto kind = query(5, r);
    EXPECT_EQ(names(*kind),
        QStringList({ QStringLiteral("Boot+"), QStringLiteral("Sleeping-"), QStringLiteral("tool-"),
            QStringLiteral("Helper-"), QStringLiteral("com.x.good.plist-"), QStringLiteral("Helper+") }));

    // Removing the session item takes it off the list; the ghost stays.
    kind->extensions().last()->setCheckState(CheckState::On, false, nullptr);
    // The item was picked with last() because two rows are called Helper; named() would have
    // returned the launch agent, which comes first.
    kind->removeExtensions();
    // This is the platform's own list of session items, not the file snapshot helper defined
    // further down.
    const auto entries = Platform::LoginItems::snapshot();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("Ghost"));
    EXPECT_EQ(r.removed, (QList<std::pair<QString, bool>> { { QStringLiteral("Helper"), true } }));
}

TEST(ExtensionHosts, OnlyTheHostsOwnEndConcernsTheKind)
{
    MacTree t;
    FakeDock safari(t, QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications"));
    const pid_t pid = safari.start();
    ASSERT_GT(pid, 0);
    // The kind is not queried. It only has to be alive when the notice is posted, which is why it
    // is held in a variable up to the end of the case.
    auto kind = ExtensionEntity::initWithExtensionType(1);
    Platform::Workspace::RunningApplication other;
    other.bundleIdentifier = QStringLiteral("com.example.editor");
    Platform::Workspace::postDidTerminate(other);
    EXPECT_FALSE(FakeDock::endedBySignal(pid, 300)) << "another application's end quits no browser";
}

namespace {

// Every file below the root with its bytes, for a byte-for-byte comparison.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    // Keys are paths relative to the root, so maps taken at different times or from different
    // roots can be compared. Hidden files are included. The iterator does not go into linked
    // folders, and an empty folder leaves no trace in the map. A root that does not exist gives an
    // empty map.
    QMap<QString, QByteArray> files;
    QDirIterator it(
        root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return files;
}

} // namespace

// Each folder kind and the startup items: off then on leaves the tree as it was,
// byte for byte; a delete takes exactly the item.
TEST(ExtensionFolders, OffThenOnRestoresEveryFileAndDeleteTakesOnlyTheItem)
{
    const struct {
        qint64 type;
        const char* item; // Mac path of the one item of the kind
        bool bundleItem;
    } cases[] = {
        { 2, "~/Library/Address Book Plug-Ins/Dialer.bundle", true },
        { 3, "/Library/Dictionaries/Words.dictionary", true },
        { 4, "/Library/Internet Plug-ins/Flash.plugin", true },
        { 4, "~/Library/Internet Plug-ins/Mine.plugin", true },
        { 6, "~/Library/PreferencePanes/Good.prefPane", true },
        { 6, "/Library/PreferencePanes/System.prefPane", true },
        { 7, "/Library/QuickLook/Movie.qlgenerator", true },
        { 8, "/Library/Spotlight/Notes.mdimporter", true },
        { 5, "/Library/StartupItems/Boot", false },
    };
    // Each case gets a tree of its own, so nothing left by one item can be listed with the next.
    for (const auto& c : cases) {
        MacTree t;
        const QString mac = QString::fromLatin1(c.item);
        if (c.bundleItem) {
            // One set of values serves all bundle kinds: the name "Item" and the identifier
            // "com.vendor.item" get past the dictionary and internet plug-in filters, and the
            // other kinds go by file name.
            bundle(t, mac,
                { { QStringLiteral("CFBundleName"), QStringLiteral("Item") },
                    { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.vendor.item") } });
            t.file(mac + QStringLiteral("/Contents/MacOS/Item"), "code");
        } else {
            t.file(mac, "#!/bin/sh\n");
        }
        const QString keep = t.file(QStringLiteral("~/Documents/keep.txt"), "keep");
        // Taken before the query, so a file written during the listing would show up as a
        // difference as well.
        const auto before = snapshot(t.root());
        Recorder r;
        auto kind = query(c.type, r);
        std::shared_ptr<ExtensionItem> item;
        // The item is found by its path, which also proves that the path it reports is the real
        // one inside the tree.
        for (const auto& i : kind->extensions()) {
            if (i->path() == t.path(mac))
                item = i;
        }
        ASSERT_TRUE(item) << c.item;
        ASSERT_TRUE(item->enabled()) << c.item;
        item->setEnabledManually(false);
        EXPECT_FALSE(QFileInfo::exists(t.path(mac))) << c.item << ": moved out when off";
        EXPECT_TRUE(QFileInfo::exists(item->path())) << c.item;
        item->setEnabledManually(true);
        EXPECT_EQ(item->path(), t.path(mac)) << c.item;
        auto after = snapshot(t.root());
        // Comparing whole maps catches changed bytes, lost files and extra ones, such as a copy
        // left behind in the disabled folder.
        EXPECT_EQ(after, before) << c.item << ": every file back, byte for byte";

        item->setCheckState(CheckState::On, false, nullptr);
        kind->removeExtensions();
        EXPECT_FALSE(QFileInfo::exists(t.path(mac))) << c.item;
        after = snapshot(t.root());
        // The files that belonged to the item are told apart by the start of their path; all
        // others must still have their old bytes. A file that has vanished gives an empty value
        // from the map, which differs from contents such as "keep".
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const bool ofItem = QDir(t.root()).absoluteFilePath(it.key()).startsWith(t.path(mac));
            if (!ofItem) {
                EXPECT_EQ(after.value(it.key()), it.value()) << c.item << ": " << qPrintable(it.key());
            }
        }
        EXPECT_TRUE(QFileInfo::exists(keep));
    }
}

namespace {

// The bytes of a file, or of every file below a folder, by relative path.
QMap<QString, QByteArray> contentOf(const QString& path)
{
    // A folder gives one entry per file, a plain file a single entry with an empty key. A file
    // that cannot be opened gives an empty map, so a file that has gone differs even from an empty
    // one that is still there.
    if (QFileInfo(path).isDir())
        return snapshot(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return { { QString(), f.readAll() } };
}

QByteArray chromePreferences(const QString& key)
{
    // The objects are filled from the inside out because insert stores a copy: a value added to
    // the manifest after it went into the entry would not reach the document. With the key "Big"
    // the result is one extension named Big, switched on (state 1), whose files are in "Big/1.0"
    // below Extensions.
    QJsonObject manifest, entry, settings, extensions, prefs;
    manifest.insert(QStringLiteral("name"), key);
    entry.insert(QStringLiteral("path"), QString(key + QStringLiteral("/1.0")));
    entry.insert(QStringLiteral("state"), 1);
    entry.insert(QStringLiteral("manifest"), manifest);
    settings.insert(key, entry);
    extensions.insert(QStringLiteral("settings"), settings);
    prefs.insert(QStringLiteral("extensions"), extensions);
    return QJsonDocument(prefs).toJson();
}

} // namespace

// A kind whose sizing a Stop cut short holds part of a size: it is not listed.
TEST(ExtensionDriver, AKindStoppedWhileSizingIsNotListed)
{
    MacTree t;
    const QString chrome = QStringLiteral("~/Library/Application Support/Google/Chrome/Default/");
    t.file(chrome + QStringLiteral("Preferences"), chromePreferences(QStringLiteral("Big")));
    // Two hundred files give the size walk enough steps for a stop in the middle of it.
    for (int i = 0; i < 200; ++i)
        t.sizedFile(chrome + QStringLiteral("Extensions/Big/1.0/f%1").arg(i), 4096);
    Recorder r;
    ExtensionOperation op;
    op.setDelegate(&r);
    // This query runs to its end first and lists the kind. The empty list further down is
    // therefore due to the stop and not to the tree.
    op.queryExtensions();
    ASSERT_EQ(op.extensions().size(), 1) << "the whole walk lists the kind";

    WalkStopAt stopping([&op] { op.stop(); });
    // The stop is set for the 50th test, well short of the 200 files. The count is checked
    // afterwards: fewer than 50 tests would mean that the walk ended before the stop could cut it
    // short.
    stopping.reset(50);
    op.queryExtensions();
    EXPECT_GE(stopping.tests(), 50) << "the stop came inside the walk";
    EXPECT_TRUE(op.extensions().isEmpty());
}

// A folder a kind lists that is a link (into the user's documents, or to the
// applications): it is someone else's, so nothing there is listed as the
// kind's, and what stood there survives.
TEST(ExtensionLinks, AFolderReachedThroughALinkListsNothing)
{
    const struct {
        const char* label;
        qint64 type;
        std::function<void(MacTree&)> build;
    } cases[] = {
        { "chrome", 0,
            [](MacTree& t) {
                // The link makes Documents look like the Extensions folder, and the settings name
                // an extension "Thesis" with the path "Thesis/1.0". That folder really exists
                // among the documents, so only the link speaks against listing it.
                t.symlink(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Extensions"),
                    t.path(QStringLiteral("~/Documents")));
                t.file(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Preferences"),
                    chromePreferences(QStringLiteral("Thesis")));
            } },
        { "safari", 1,
            [](MacTree& t) {
                t.folder(QStringLiteral("~/Library/Safari"));
                t.symlink(QStringLiteral("~/Library/Safari/Extensions"), t.path(QStringLiteral("~/Documents")));
                // The list itself is reached through the link as well, and it names "Taxes", a
                // file that is there. Followed blindly, a removal would delete the tax return as
                // an archive.
                t.plist(QStringLiteral("~/Documents/Extensions.plist"),
                    QVariantMap { { QStringLiteral("Installed Extensions"),
                        QVariantList { QVariantMap { { QStringLiteral("Archive File Name"), QStringLiteral("Taxes") },
                            { QStringLiteral("Enabled"), true } } } } });
            } },
        { "contacts plug-ins", 2,
            [](MacTree& t) {
                t.folder(QStringLiteral("~/Library"));
                t.symlink(QStringLiteral("~/Library/Address Book Plug-Ins"), t.path(QStringLiteral("~/Documents")));
            } },
        { "preference panes", 6,
            [](MacTree& t) {
                // Preference panes need the right ending, so this case brings its own folder with
                // a fitting bundle; the shared documents would be passed over because of their
                // names.
                t.folder(QStringLiteral("~/Documents/Panes/Thesis.prefPane/Contents"));
                t.symlink(QStringLiteral("~/Library/PreferencePanes"), t.path(QStringLiteral("~/Documents/Panes")));
            } },
        { "startup items", 5,
            [](MacTree& t) {
                t.folder(QStringLiteral("/Library"));
                t.symlink(QStringLiteral("/Library/StartupItems"), t.path(QStringLiteral("~/Documents")));
            } },
        { "launch agents", 5,
            [](MacTree& t) {
                t.file(QStringLiteral("/usr/local/bin/tool"), "x");
                t.plist(QStringLiteral("~/Documents/com.x.job.plist"),
                    QVariantMap { { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/tool") } });
                // A link cannot be made where a folder stands, so any LaunchAgents folder already
                // in the tree is cleared away first.
                QDir(t.path(QStringLiteral("~/Library/LaunchAgents"))).removeRecursively();
                t.symlink(QStringLiteral("~/Library/LaunchAgents"), t.path(QStringLiteral("~/Documents")));
            } },
        { "an application's login items", 5,
            [](MacTree& t) {
                t.app(AppFixtures::spec(QStringLiteral("Notes"), QStringLiteral("com.x.notes")));
                t.app(AppFixtures::spec(QStringLiteral("Safari"), QStringLiteral("com.x.safari")));
                t.app(AppFixtures::spec(QStringLiteral("Pages"), QStringLiteral("com.x.pages")));
                t.folder(QStringLiteral("/Applications/Notes.app/Contents/Library"));
                // The link turns the whole Applications folder into the login items of Notes.
                // Followed, it would offer the applications in it, Notes included, as helpers that
                // can be removed.
                t.symlink(QStringLiteral("/Applications/Notes.app/Contents/Library/LoginItems"),
                    t.path(QStringLiteral("/Applications")));
            } },
    };
    for (const auto& c : cases) {
        MacTree t;
        // AppOperation::shared() outlives the tree of a single case. Clearing it before each query
        // keeps applications of an earlier tree out of the login items, and the call after the
        // loop does the same for tests that run later.
        AppOperation::shared().clearAllData();
        // These names are bait for the links: "Thesis/1.0" fits a Chrome path, "Taxes" a Safari
        // archive, and loose files or folders fit the startup and contacts folders.
        t.file(QStringLiteral("~/Documents/Thesis/chapter1.txt"), "years of work");
        t.file(QStringLiteral("~/Documents/Thesis/1.0/notes.txt"), "more work");
        t.file(QStringLiteral("~/Documents/Taxes"), "return of the year");
        t.file(QStringLiteral("~/Documents/Taxes.pdf"), "return of the year");
        c.build(t);
        // Taken after build, because some cases add files of their own to Documents.
        const auto before = snapshot(t.path(QStringLiteral("~/Documents")));

        Recorder r;
        auto kind = query(c.type, r);
        EXPECT_EQ(names(*kind), QStringList()) << c.label;
        // With the expected empty list this loop does nothing. If rows do turn up, the check above
        // has failed but the case goes on, and the comparison below shows whether removing them
        // reaches the documents.
        for (const auto& item : kind->extensions())
            item->setCheckState(CheckState::On, false, nullptr);
        kind->removeExtensions();
        EXPECT_EQ(snapshot(t.path(QStringLiteral("~/Documents"))), before) << c.label;
    }
    AppOperation::shared().clearAllData();
}

// A folder a switched-off item would move into that is a link into the
// user's documents: the item stays, and the documents are left as they were.
TEST(ExtensionLinks, SwitchingNeverGoesThroughALinkedFolder)
{
    // The item and the file or folder behind the link have the same name on purpose. A move that
    // first clears its target, as switching a dictionary on does, would delete the user's copy
    // before putting the item in its place.
    const struct {
        const char* label;
        qint64 type;
        const char* item; // name the page lists
        const char* victim; // what must survive, byte for byte
        std::function<void(MacTree&)> build;
    } cases[] = {
        { "contacts plug-in switched off", 2, "Thesis", "~/Documents/Thesis",
            [](MacTree& t) {
                bundle(t, QStringLiteral("~/Library/Address Book Plug-Ins/Thesis"));
                t.symlink(
                    QStringLiteral("~/Library/Address Book Plug-Ins Disabled"), t.path(QStringLiteral("~/Documents")));
            } },
        { "startup item switched off", 5, "Taxes.pdf", "~/Documents/Taxes.pdf",
            [](MacTree& t) {
                t.file(QStringLiteral("/Library/StartupItems/Taxes.pdf"), "#!/bin/sh\n");
                t.symlink(QStringLiteral("/Library/StartupItems Disabled"), t.path(QStringLiteral("~/Documents")));
            } },
    };
    for (const auto& c : cases) {
        MacTree t;
        const QString victim = QString::fromLatin1(c.victim);
        // The ending tells which form the victim takes: "Taxes.pdf" is a plain file, "Thesis" a
        // folder with two files at different depths.
        if (victim.endsWith(QLatin1String(".pdf"))) {
            t.file(victim, "return of the year");
        } else {
            t.file(victim + QStringLiteral("/chapter1.txt"), "years of work");
            t.file(victim + QStringLiteral("/1.0/notes.txt"), "more work");
        }
        c.build(t);
        const auto before = contentOf(t.path(victim));

        Recorder r;
        auto kind = query(c.type, r);
        auto item = named(*kind, QLatin1String(c.item));
        // The item itself stands in a real folder and must be listed although its disabled sibling
        // is a link. Without a row there would be nothing to switch and the comparison would prove
        // nothing.
        ASSERT_TRUE(item) << c.label << ": " << names(*kind).join(QLatin1Char(' ')).toStdString();
        item->setEnabledManually(false);
        EXPECT_EQ(contentOf(t.path(victim)), before) << c.label;
    }
}

// A browser settings file that is (or becomes, after the listing) a link to a
// file outside the Mac root: switching and removing write the browser's own
// entry, never the outside file.
TEST(ExtensionLinks, SettingsFileThatIsALinkIsNeverWrittenThrough)
{
    const struct {
        const char* label;
        qint64 type;
        const char* item;
        const char* settings; // Mac path of the browser's settings file
    } cases[] = {
        { "chrome", 0, "Alpha", "~/Library/Application Support/Google/Chrome/Default/Preferences" },
        { "safari", 1, "One.safariextz", "~/Library/Safari/Extensions/Extensions.plist" },
    };
    for (const auto& c : cases) {
        MacTree t;
        const QString settings = t.path(QLatin1String(c.settings));
        // Each browser needs its own layout for a row: Chrome a folder under Extensions plus an
        // entry in Preferences, Safari an archive plus an entry in its list.
        if (c.type == 0) {
            t.folder(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Extensions/Alpha/1.0"));
            t.file(QLatin1String(c.settings), chromePreferences(QStringLiteral("Alpha")));
        } else {
            t.file(QStringLiteral("~/Library/Safari/Extensions/One.safariextz"), "zip");
            t.plist(QLatin1String(c.settings),
                QVariantMap { { QStringLiteral("Installed Extensions"),
                    QVariantList {
                        QVariantMap { { QStringLiteral("Archive File Name"), QStringLiteral("One.safariextz") },
                            { QStringLiteral("Enabled"), true } } } } },
                true);
        }
        Recorder r;
        auto kind = query(c.type, r);
        // The item is obtained while the settings are still a plain file. The swap comes
        // afterwards, so it is the write, not the listing, that meets the link.
        auto item = named(*kind, QLatin1String(c.item));
        ASSERT_TRUE(item) << c.label;

        // Now the file is a link to the user's own file elsewhere, with the same content.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("settings"));
        // The file is moved out and linked back, so the content seen through the link is the same.
        // The item's entry would be found there, and only the treatment of the link decides where
        // the change goes.
        ASSERT_TRUE(QFile::rename(settings, outside));
        t.symlink(QLatin1String(c.settings), outside);
        const auto before = contentOf(outside);

        item->setEnabledManually(false);
        EXPECT_EQ(contentOf(outside), before) << c.label << ": switched";
        item->setCheckState(CheckState::On, false, nullptr);
        kind->removeExtensions();
        EXPECT_EQ(contentOf(outside), before) << c.label << ": removed";
        // exists() follows links, so this holds both when the link is left in place and when a
        // plain file has replaced it. What it rules out is that the browser ends up without
        // settings.
        EXPECT_TRUE(QFileInfo::exists(settings)) << c.label;
    }
}

namespace {

// A bundle as plug-ins come: files of odd sizes at several depths, an empty
// folder, a second name of one file and a link to a large file elsewhere.
void fillBundle(MacTree& t, const QString& mac, const QVariantMap& info)
{
    // Each part catches one way of counting wrongly. Odd sizes differ between bytes and blocks:
    // with 4 KiB blocks, 70001 bytes take 18 blocks, or 73728 bytes. The empty folders count only
    // if folder entries do.
    t.plist(mac + QStringLiteral("/Contents/Info.plist"), info);
    const QString code = t.sizedFile(mac + QStringLiteral("/Contents/MacOS/Item"), 70001);
    t.sizedFile(mac + QStringLiteral("/Contents/Resources/en.lproj/Strings"), 5000);
    t.folder(mac + QStringLiteral("/Contents/Resources/empty/deeper"));
    // The second name must not add its blocks again. ASSERT_EQ needs a function without a return
    // value, and on failure it leaves only this helper, not the test that called it.
    ASSERT_EQ(::link(QFile::encodeName(code).constData(),
                  QFile::encodeName(t.path(mac + QStringLiteral("/Contents/Resources/twin"))).constData()),
        0);
    // The 90-letter name makes the link text long. File systems such as ext4 keep a short target
    // inside the inode, where it takes no block, but a long one needs a block of its own. A size
    // that follows the link would be off by the 1 MiB of the file.
    const QString far = t.sizedFile(QStringLiteral("~/Documents/") + QString(90, QLatin1Char('f')), 1 << 20);
    t.symlink(mac + QStringLiteral("/Contents/Resources/big"), far);
}

QVariantMap bundleInfo(const QString& name)
{
    // For example, "Words" gives the identifier "com.vendor.words", which gets past the filters of
    // dictionaries and internet plug-ins.
    return { { QStringLiteral("CFBundleName"), name },
        { QStringLiteral("CFBundleIdentifier"), QString(QStringLiteral("com.vendor.") + name.toLower()) } };
}

} // namespace

// Every kind shows for an item what removing it frees, as du counts the blocks
// of what removal takes: a folder's own entry included, blocks rather than
// bytes, one count per file however many names it has inside, a link as itself.
// A session login item leaves with no file.
TEST(ExtensionSizes, EachKindShowsWhatRemovalFreesAsDuCountsIt)
{
    // The build function fills the tree and returns the path that removal deletes, so the expected
    // size is measured on the disk and not written into the table. An empty path stands for an
    // item without a file of its own.
    const struct {
        const char* label;
        qint64 type;
        const char* name; // the item as listed
        std::function<QString(MacTree&)> build; // what removal takes; empty when no file
        bool removable = true;
    } cases[] = {
        { "chrome", 0, "Alpha",
            [](MacTree& t) {
                const QString base = QStringLiteral("~/Library/Application Support/Google/Chrome/Default/");
                t.file(base + QStringLiteral("Preferences"), chromePreferences(QStringLiteral("Alpha")));
                // The files are in the version folder "1.0", but the path returned is its parent:
                // removal takes the whole folder of the extension, so the parent's own entry
                // counts as well.
                fillBundle(t, base + QStringLiteral("Extensions/Alpha/1.0"), bundleInfo(QStringLiteral("Alpha")));
                return t.path(base + QStringLiteral("Extensions/Alpha"));
            } },
        { "safari archive", 1, "Clip.safariextz",
            [](MacTree& t) {
                t.plist(QStringLiteral("~/Library/Safari/Extensions/Extensions.plist"),
                    QVariantMap { { QStringLiteral("Installed Extensions"),
                        QVariantList { QVariantMap {
                            { QStringLiteral("Archive File Name"), QStringLiteral("Clip.safariextz") } } } } });
                return t.sizedFile(QStringLiteral("~/Library/Safari/Extensions/Clip.safariextz"), 10001);
            } },
        { "safari folder without a list", 1, "Clip.safariextension",
            [](MacTree& t) {
                // With no Extensions.plist the folder is still listed and sized. The false at the
                // end of this case leaves out the removal half of the check.
                fillBundle(t, QStringLiteral("~/Library/Safari/Extensions/Clip.safariextension"),
                    bundleInfo(QStringLiteral("Clip")));
                return t.path(QStringLiteral("~/Library/Safari/Extensions/Clip.safariextension"));
            },
            false },
        { "contacts plug-in", 2, "Dialer.bundle",
            [](MacTree& t) {
                // This bundle stands in the disabled folder, as the Spotlight one does further
                // down, so items that are off have to be sized by the same rule.
                const QString mac = QStringLiteral("~/Library/Address Book Plug-Ins Disabled/Dialer.bundle");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Dialer")));
                return t.path(mac);
            } },
        { "dictionary", 3, "Words.dictionary",
            [](MacTree& t) {
                const QString mac = QStringLiteral("/Library/Dictionaries/Words.dictionary");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Words")));
                return t.path(mac);
            } },
        { "internet plug-in", 4, "Stream.plugin",
            [](MacTree& t) {
                const QString mac = QStringLiteral("~/Library/Internet Plug-ins/Stream.plugin");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Stream")));
                return t.path(mac);
            } },
        { "startup item", 5, "Boot",
            [](MacTree& t) { return t.sizedFile(QStringLiteral("/Library/StartupItems/Boot"), 10001); } },
        { "startup item that is a link", 5, "Far",
            [](MacTree& t) {
                const QString far
                    = t.sizedFile(QStringLiteral("~/Documents/") + QString(90, QLatin1Char('g')), 1 << 20);
                // The path returned is that of the link, so the expected size is the link's own
                // blocks and not the 1 MiB behind it.
                return t.symlink(QStringLiteral("/Library/StartupItems Disabled/Far"), far);
            } },
        { "launch agent", 5, "Tool",
            [](MacTree& t) {
                // The program is 1 MiB and the plist tiny. Removing the job takes the plist only,
                // so counting the program would promise space that is not freed.
                t.sizedFile(QStringLiteral("/usr/local/bin/Tool"), 1 << 20);
                return t.plist(QStringLiteral("~/Library/LaunchAgents/com.x.tool.plist"),
                    QVariantMap { { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/Tool") } });
            } },
        { "launch daemon", 5, "com.x.daemon.plist",
            [](MacTree& t) {
                t.sizedFile(QStringLiteral("/usr/local/bin/Tool"), 1 << 20);
                return t.plist(QStringLiteral("/Library/LaunchDaemons/com.x.daemon.plist"),
                    QVariantMap { { QStringLiteral("RunAtLoad"), true },
                        { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/Tool") } });
            } },
        { "session login item", 5, "Notes",
            [](MacTree& t) {
                fillBundle(t, QStringLiteral("/Applications/Notes.app"), bundleInfo(QStringLiteral("Notes")));
                t.plist(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"),
                    QVariantMap { { QStringLiteral("SessionItems"),
                        QVariantMap { { QStringLiteral("CustomListItems"),
                            QVariantList { QVariantMap { { QStringLiteral("Name"), QStringLiteral("Notes") },
                                { QStringLiteral("Path"), QStringLiteral("/Applications/Notes.app") } } } } } } });
                // Removal only takes the entry off the session list and the application stays, so
                // the expected size is 0 although Notes.app has files.
                return QString();
            } },
        { "application login item", 5, "Host",
            [](MacTree& t) {
                // The row bears the name of the host application, "Host", while the size and the
                // removal concern only the Agent.app inside it.
                t.app(AppFixtures::spec(QStringLiteral("Host"), QStringLiteral("com.x.host")));
                const QString mac = QStringLiteral("/Applications/Host.app/Contents/Library/LoginItems/Agent.app");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Agent")));
                return t.path(mac);
            } },
        { "preference pane", 6, "Tint.prefPane",
            [](MacTree& t) {
                const QString mac = QStringLiteral("/Library/PreferencePanes/Tint.prefPane");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Tint")));
                return t.path(mac);
            } },
        { "quick look plug-in", 7, "Zip.qlgenerator",
            [](MacTree& t) {
                const QString mac = QStringLiteral("/Library/QuickLook/Zip.qlgenerator");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Zip")));
                return t.path(mac);
            } },
        { "spotlight plug-in", 8, "Notes.mdimporter",
            [](MacTree& t) {
                const QString mac = QStringLiteral("/Library/Spotlight Disabled/Notes.mdimporter");
                fillBundle(t, mac, bundleInfo(QStringLiteral("Notes")));
                return t.path(mac);
            } },
    };
    for (const auto& c : cases) {
        MacTree t;
        AppOperation::shared().clearAllData();
        const QString taken = c.build(t);
        // An empty path must not reach duBytes, so it is turned into 0 here. The assertion after
        // it refuses the all-ones value before it can serve as an expected size.
        const quint64 expected = taken.isEmpty() ? 0 : duBytes(taken);
        ASSERT_NE(expected, ~quint64(0)) << c.label;

        Recorder r;
        auto kind = query(c.type, r);
        const auto item = named(*kind, QLatin1String(c.name));
        ASSERT_TRUE(item) << c.label << ": listed as " << names(*kind).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(item->totalSize(), expected) << c.label;

        // And the disk gets back exactly that.
        if (!c.removable)
            continue;
        // The blocks of the whole tree are compared, not just those of the item, so anything else
        // removed or left behind shows too. Chrome, Safari and session items also have a settings
        // file rewritten; the sum works out because that file takes as many blocks as before.
        const quint64 before = duBytes(t.root());
        item->setCheckState(CheckState::On, false, nullptr);
        kind->removeExtensions();
        // An exact list with one successful report is required first. If the removal failed, the
        // block count below would only repeat the failure in a less clear form.
        ASSERT_EQ(r.removed, (QList<std::pair<QString, bool>> { { QLatin1String(c.name), true } })) << c.label;
        EXPECT_EQ(before - duBytes(t.root()), expected) << c.label;
    }
    AppOperation::shared().clearAllData();
}
