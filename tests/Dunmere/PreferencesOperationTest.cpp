/*
 * Plants settings files, launch lists and login entries in a made-up Mac and checks which of them
 * PreferencesOperation calls broken and what a clean then takes. Each test sets a Heard recorder
 * as the delegate before it queries, since the findings are told through callbacks as well as kept
 * in the operation's lists. A query fills a list and the matching remove call works on it, taking
 * the ticked items. An item that could not be removed stays in the list and can be tried again.
 */
#include "Dunmere/MacFileAccesss/PreferencesOperation.h"
#include "Dunmere/MacFileAccesss/BrokenPreferencesAndLoginItem.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/BrokenLoginItem.h"

#include "support/BinaryPlist.h"
#include "support/HostileFiles.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/SampleMac.h"

#include "Platform/LoginItems.h"
#include "Platform/PropertyList.h"

#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>

#include <QDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Sums the allocated blocks of what lies below root; root itself is not counted. Links are
// measured as links and not followed, and an entry that cannot be read by lstat adds nothing.
qint64 diskBytes(const QString& root)
{
    qint64 sum = 0;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st { };
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0)
            sum += qint64(st.st_blocks) * 512;
    }
    return sum;
}

// Keeps names only, in the order they are told. The three removal callbacks share one list and
// ignore their success flag, so a test that reads "removed" learns that a call came, not how it
// ended.
struct Heard : BrokenPreferencesAndLoginItem {
    QStringList user, system, login, removed;
    int ends = 0;
    static QString name(const std::shared_ptr<AppItem>& i) { return i->itemName(); }
    void brokenUserPreferencesScanCallBack(const std::shared_ptr<AppItem>& i) override { user.append(name(i)); }
    void brokenSystemPreferencesScanCallBack(const std::shared_ptr<AppItem>& i) override { system.append(name(i)); }
    void brokenLoginItemScanCallBack(const std::shared_ptr<AppItem>& i) override
    {
        // A null item is the login scan's closing call and not a finding, so it is counted apart
        // and its name must not be asked for.
        if (i)
            login.append(name(i));
        else
            ++ends;
    }
    void brokenUserPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& i, bool) override
    {
        removed.append(name(i));
    }
    void brokenSystemPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& i, bool) override
    {
        removed.append(name(i));
    }
    void brokenLoginItemRemovedCallBack(const std::shared_ptr<AppItem>& i, bool) override { removed.append(name(i)); }
};

// Takes a copy, so the recorder's own order is left as it was.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(BrokenPreferences, OnlyUnparsableNonEmptyPlistsAtTheTopLevel)
{
    MacTree t;
    // Zero bytes do not parse either, but an empty file is left alone.
    t.file(QStringLiteral("~/Library/Preferences/empty.plist"));
    t.file(QStringLiteral("~/Library/Preferences/text.plist"), "this is no property list");
    // A list at the root is as sound as a dictionary; only parsing counts.
    t.plist(QStringLiteral("~/Library/Preferences/array.plist"), QVariantList { 1, 2 });
    t.file(QStringLiteral("~/Library/Preferences/.hidden.plist"), "garbage");
    // Garbage like the others, but one folder down, where the scan does not look.
    t.file(QStringLiteral("~/Library/Preferences/ByHost/deep.plist"), "garbage");
    t.file(QStringLiteral("~/Library/Preferences/notes.txt"), "garbage");
    t.file(QStringLiteral("/Library/Preferences/local.plist"), "garbage");
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryUserBrokenPreferences();
    op.querySystemBrokenPreferences();
    EXPECT_EQ(heard->user, QStringList { QStringLiteral("text.plist") });
    EXPECT_EQ(heard->system, QStringList { QStringLiteral("local.plist") });
    // Findings arrive already ticked; the tests that clean without ticking first depend on it.
    EXPECT_EQ(op.brokenUserPreferences().first()->checkState(), CheckState::On);
}

// A preference is broken for what it is, never for what reading it would cost: lists
// that share a long string or data a thousand times, a dictionary sharing one value
// among its keys, rows of shared numbers, nesting past what the reader takes and a
// NUL inside a string are all sound files (read, or declined and left alone), while
// bytes that do not parse as a property list are offered.
TEST(BrokenPreferences, OnlyBytesThatDoNotParseAreOfferedNeverCostlyLists)
{
    using namespace BinaryPlist;
    // A genuine binary list as the base for a damaged one: the row that chops 9 bytes cuts into
    // the 32-byte trailer at its end, without which a reader cannot find the objects.
    const QByteArray sound = Platform::PropertyList::toData(
        QVariantMap { { QStringLiteral("Window"), QStringLiteral("{0, 0}") } }, Platform::PropertyList::Format::Binary);
    // Eight bytes of header and four of objects put the offset table at 12, so index 13 is the
    // second object's entry. 0xF0 sends it to 240, far past the end of so small a file.
    QByteArray offsetOut = binaryOf({ "\xA1\x01", "\x51v" });
    offsetOut[8 + 4 + 1] = char(0xF0);
    QByteArray random(4096, '\0');
    // A fixed seed gives the same 4096 bytes in each run, so a failure can be repeated. It must
    // not be zero: shifts and xors alone would never leave zero again.
    quint32 x = 88172645u;
    for (char& c : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x >> 24);
    }
    // Pins the first byte, so the file cannot happen to open like XML or with the binary header.
    random[0] = '\xC7';
    // XML as the system writes and reads it, beside the same forms around text that
    // never closes.
    const QByteArray xml = Platform::PropertyList::toData(
        QVariantMap { { QStringLiteral("Window"), QStringLiteral("{0, 0}") } }, Platform::PropertyList::Format::Xml);
    // Ends just before the dictionary closes. Each encoding below gets the whole text and this cut
    // one, so a file is told sound or broken by its content and not by its wrapping.
    const QByteArray cut = xml.left(xml.indexOf("</dict>"));
    // UTF-16 with its mark or without (found from the first bytes, as XML, never read as
    // OpenStep text), as its declaration says.
    auto utf16 = [](QByteArray utf8, QStringConverter::Encoding e, bool mark = true) {
        // The declaration has to change along with the bytes, or it would name UTF-8 in a UTF-16
        // file. The encoder writes the byte order mark only when asked to.
        utf8.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
        QStringEncoder enc(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(enc(QString::fromUtf8(utf8)));
    };
    auto after = [](const char* prefix, const QByteArray& text) { return QByteArray(prefix).append(text); };
    // Three bytes a hundred times: the XML starts at byte 300, beyond a short look at the
    // beginning of the file.
    const QByteArray blanks = QByteArray("  \n").repeated(100);
    // The flag is the expected verdict. Several rows are unflagged although the reader may decline
    // them, since declining a file for its cost or depth is not the same as finding it broken.
    const struct {
        const char* name;
        QByteArray bytes;
        bool broken;
    } files[] = {
        { "com.a.shared-string.plist", sharedText(0x5, 2048, 1000), false },
        { "com.b.shared-data.plist", sharedText(0x4, 4096, 500), false },
        { "com.c.many-keys.plist", keysSharingOneValue(1000, 2048), false },
        { "com.d.shared-rows.plist", sharedRows(300, 300), false },
        { "com.e.deep.plist", nestedBinary(600, false), false },
        { "com.f.nul.plist",
            binaryOf({ QByteArray("\x53"
                                  "a\0b",
                4) }),
            false },
        { "com.g.cut-trailer.plist", sound.chopped(9), true },
        { "com.h.offset-out.plist", offsetOut, true },
        // plistlib reads a cycle: kept, though libplist refuses it.
        { "com.i.cycle.plist", nestedBinary(1, true), false },
        { "com.j.random.plist", random, true },
        { "com.k.unclosed.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string>",
            true },
        { "com.l.mark.plist", after("\xEF\xBB\xBF", xml), false },
        { "com.l.mark-cut.plist", after("\xEF\xBB\xBF", cut), true },
        { "com.m.utf16le.plist", utf16(xml, QStringConverter::Utf16LE), false },
        { "com.m.utf16le-cut.plist", utf16(cut, QStringConverter::Utf16LE), true },
        { "com.n.utf16be.plist", utf16(xml, QStringConverter::Utf16BE), false },
        { "com.n.utf16be-cut.plist", utf16(cut, QStringConverter::Utf16BE), true },
        { "com.o.comment.plist", after("<!-- kept by hand -->\n", xml), false },
        { "com.o.comment-cut.plist", after("<!-- kept by hand -->\n", cut), true },
        { "com.p.blanks.plist", QByteArray(blanks).append(xml), false },
        { "com.p.blanks-cut.plist", QByteArray(blanks).append(cut), true },
        { "com.r.utf16le-unmarked.plist", utf16(xml, QStringConverter::Utf16LE, false), false },
        { "com.r.utf16le-unmarked-cut.plist", utf16(cut, QStringConverter::Utf16LE, false), true },
        { "com.s.utf16be-unmarked.plist", utf16(xml, QStringConverter::Utf16BE, false), false },
        { "com.s.utf16be-unmarked-cut.plist", utf16(cut, QStringConverter::Utf16BE, false), true },
        { "com.t.nul-reference.plist", QByteArray(xml).replace("{0, 0}", "&#0;"), true },
        { "com.u.subset-comment.plist", QByteArray(xml).replace(".dtd\">", ".dtd\" [ <!-- c --> ]>"), false },
        // Each reference stands for more than its byte: declined for its cost.
        { "com.q.shared-array.plist", sharedRows(30000, 3), false },
    };
    MacTree t;
    // Filled in table order and compared below with sorted names, without being sorted itself: a
    // new broken row has to stand in its alphabetical place among the broken ones.
    QStringList broken;
    for (const auto& f : files) {
        const QString name = QLatin1String(f.name);
        // The same bytes go to the user's and the system's folder, so one table tests both scans.
        t.file(QStringLiteral("~/Library/Preferences/") + name, f.bytes);
        t.file(QStringLiteral("/Library/Preferences/") + name, f.bytes);
        if (f.broken)
            broken.append(name);
    }
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryUserBrokenPreferences();
    op.querySystemBrokenPreferences();
    EXPECT_EQ(sorted(heard->user), broken);
    EXPECT_EQ(sorted(heard->system), broken);

    // A clean takes the broken files and leaves every sound one.
    op.removeUserBrokenPreferences();
    // No ticks are set before the clean because findings start ticked. Afterwards a file exists
    // exactly when its row is not flagged, which also covers the sound files that were never
    // offered.
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(t.path(QStringLiteral("~/Library/Preferences/") + QLatin1String(f.name))), !f.broken)
            << f.name;
}

// A Preferences folder that is a link into the documents is not the user's
// settings: nothing there is offered as a broken preference.
TEST(BrokenPreferences, APreferencesFolderReachedThroughALinkIsNotListed)
{
    MacTree t;
    // Would be offered if the scan listed it, since it does not parse; an empty result therefore
    // shows that the link was noticed.
    t.file(QStringLiteral("~/Documents/Thesis.plist"), "chapter one, no property list");
    // The tree's own folder has to go first, or the link could not take its name.
    QDir(t.path(QStringLiteral("~/Library/Preferences"))).removeRecursively();
    t.symlink(QStringLiteral("~/Library/Preferences"), t.path(QStringLiteral("~/Documents")));
    t.file(QStringLiteral("/Elsewhere/Preferences/Taxes.plist"), "no property list either");
    // Here the link sits one level higher: Preferences is a real folder inside a linked /Library,
    // so looking at the last path part alone would not be enough.
    QDir(t.path(QStringLiteral("/Library"))).removeRecursively();
    t.symlink(QStringLiteral("/Library"), t.path(QStringLiteral("/Elsewhere")));
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryUserBrokenPreferences();
    op.querySystemBrokenPreferences();
    EXPECT_EQ(heard->user, QStringList());
    EXPECT_EQ(heard->system, QStringList());
}

// Pipes, devices, folders and huge files under a settings name are neither
// read nor offered: the scan finishes and finds only the real broken files.
TEST(BrokenPreferences, HostileFilesNeitherHangTheScanNorShowAsFindings)
{
    MacTree t;
    // Two ordinary findings, this and the launch list below, show that the scans did their work
    // and did not just give up at the first odd file.
    t.file(QStringLiteral("~/Library/Preferences/text.plist"), "this is no property list");
    t.plist(QStringLiteral("~/Library/LaunchAgents/gone.plist"),
        QVariantMap { { QStringLiteral("Program"), QStringLiteral("/usr/local/bin/gone") } });
    QStringList pipes;
    int n = 0;
    for (const HostileFile& h : hostileFiles()) {
        // The first folder belongs to the preferences scan, the other two to the login item scan.
        // The counter runs on over kinds and folders, so no two files share a name.
        for (const char* folder : { "~/Library/Preferences/", "~/Library/LaunchAgents/", "/Library/LaunchDaemons/" }) {
            const QString path = t.path(QLatin1String(folder) + QStringLiteral("com.evil%1.plist").arg(++n));
            ASSERT_TRUE(h.make(path)) << h.kind;
            pipes << pipesOf(path);
        }
    }
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    // Opening a pipe that has no writer blocks the reader, so the queries run under watchRead and
    // not directly, where a mistake could hang the whole test run.
    const ReadOutcome out = watchRead(pipes, [&] {
        op.queryUserBrokenPreferences();
        op.queryBrokenLoginItem();
    });
    EXPECT_TRUE(out.returned);
    EXPECT_FALSE(out.pipeRead);
    EXPECT_EQ(heard->user, QStringList { QStringLiteral("text.plist") });
    EXPECT_EQ(heard->login, QStringList { QStringLiteral("gone.plist") });
    // Exactly one closing call: the login scan came to its regular end despite the odd files.
    EXPECT_EQ(heard->ends, 1);
}

TEST(BrokenLoginItems, LaunchListsWithoutTheirProgram)
{
    MacTree t;
    // Created inside the tree, while the launch lists name it by its plain Mac path; the check has
    // to look the program up in the tree for the first two lists to be sound.
    const QString tool = t.file(QStringLiteral("/usr/local/bin/tool"), "x");
    Q_UNUSED(tool);
    const auto launch = [&](const char* name, const QVariantMap& m) {
        t.plist(QStringLiteral("~/Library/LaunchAgents/") + QLatin1String(name), m);
    };
    const QString there = QStringLiteral("/usr/local/bin/tool"), gone = QStringLiteral("/usr/local/bin/gone");
    launch("a.sound.plist", { { QStringLiteral("Program"), there } });
    launch("b.args.plist", { { QStringLiteral("ProgramArguments"), QVariantList { there, QStringLiteral("-x") } } });
    // Program takes precedence: it is missing, and the existing tool in ProgramArguments does not
    // save the list.
    launch("c.program-gone.plist",
        { { QStringLiteral("Program"), gone }, { QStringLiteral("ProgramArguments"), QVariantList { there } } });
    // A list that names no program at all counts as broken, and so does the next one, whose
    // argument list has no first entry to look up.
    launch("d.neither.plist", { { QStringLiteral("Label"), QStringLiteral("d") } });
    launch("e.empty-args.plist", { { QStringLiteral("ProgramArguments"), QVariantList {} } });
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryBrokenLoginItem();
    EXPECT_EQ(sorted(heard->login),
        QStringList({ QStringLiteral("c.program-gone.plist"), QStringLiteral("d.neither.plist"),
            QStringLiteral("e.empty-args.plist") }));
    EXPECT_EQ(heard->ends, 1);

    // Stopped: no closing call.
    PreferencesOperation stopped;
    auto quiet = std::make_shared<Heard>();
    stopped.setDelegate(quiet);
    // Stopped before the query starts. The missing closing call lets a listener tell a scan that
    // was broken off from one that finished with no findings.
    stopped.stop();
    stopped.queryBrokenLoginItem();
    EXPECT_EQ(quiet->ends, 0);
}

TEST(BrokenLoginItems, AListEntryCountsAsRemovedOnlyWhenItWasRemoved)
{
    MacTree t;
    SampleMac::build(t.root(), t.user());
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryBrokenLoginItem();
    ASSERT_TRUE(heard->login.contains(QStringLiteral("GlimmerpadAgent")));
    // The entry's place changes before the removal: nothing matches.
    const QString list = t.path(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"));
    // Keeps the list's exact bytes, so that the entry can be put back unchanged further down.
    const QByteArray original = [&] {
        QFile f(list);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The replacement has an entry with the same name but another path. A removal that matched by
    // name alone would take it and report a success.
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"),
        QVariantMap { { QStringLiteral("SessionItems"),
            QVariantMap { { QStringLiteral("CustomListItems"),
                QVariantList { QVariantMap { { QStringLiteral("Name"), QStringLiteral("GlimmerpadAgent") },
                    { QStringLiteral("Path"), QStringLiteral("/nowhere") } } } } } } });
    // The scan also finds broken launch lists, which are files of their own. They are filtered out
    // so that only the entry inside the login list is put to the test.
    AppItemList onlyEntries;
    for (const auto& i : op.brokenLoginItems()) {
        if (i->kind() == ItemNodeKind::BrokenLoginItem)
            onlyEntries.append(i);
    }
    ASSERT_EQ(onlyEntries.size(), 1);
    PreferencesOperation entries;
    auto h2 = std::make_shared<Heard>();
    entries.setDelegate(h2);
    // The second operation gets its items directly and does not scan, so it still holds the entry
    // as it was found before the list changed.
    entries.setBrokenLoginItems(onlyEntries);
    entries.removeBrokenLoginItem();
    EXPECT_TRUE(h2->removed.isEmpty());
    // The entry was not removed, so it stays in the operation's list; the second attempt below
    // needs it there.
    EXPECT_EQ(entries.brokenLoginItems().size(), 1);

    // Back in its place it goes, and the sound entries stay.
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(original);
    // Closed before the next removal, so that the bytes are written out and not left in the buffer
    // when the list is read.
    f.close();
    entries.removeBrokenLoginItem();
    EXPECT_EQ(h2->removed, QStringList { QStringLiteral("GlimmerpadAgent") });
    // Read back through the platform's own view of the list and compared unsorted, so the
    // remaining entries must also have kept their order.
    QStringList left;
    for (const auto& e : Platform::LoginItems::snapshot())
        left.append(e.name);
    EXPECT_EQ(left, QStringList({ QStringLiteral("Notely"), QStringLiteral("Tidewave") }));
}

TEST(BrokenPreferences, TheSampleMacLosesExactlyTheTickedFindings)
{
    MacTree t;
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    PreferencesOperation op;
    auto heard = std::make_shared<Heard>();
    op.setDelegate(heard);
    op.queryUserBrokenPreferences();
    op.querySystemBrokenPreferences();
    op.queryBrokenLoginItem();
    EXPECT_EQ(sorted(heard->user),
        QStringList({ QStringLiteral("com.cinderpath.Widgetry.plist"),
            QStringLiteral("com.oakfern.QuillboxHelper.plist"), QStringLiteral("net.quietorbit.Sketchpad.plist") }));
    EXPECT_EQ(heard->system, QStringList { QStringLiteral("com.cinderpath.LicenseServer.plist") });
    EXPECT_EQ(sorted(heard->login),
        QStringList({ QStringLiteral("GlimmerpadAgent"), QStringLiteral("com.brightloom.Notely.helper.plist"),
            QStringLiteral("com.cinderpath.LicenseServer.plist"),
            QStringLiteral("com.vantaglow.Glimmerpad.agent.plist") }));

    // One user finding stays unticked.
    const auto user = op.brokenUserPreferences();
    // Has to come before the sum, which counts a user finding only while it is ticked. The list is
    // a copy, so first() still means this item after the operation's own list has shrunk.
    user.first()->setCheckState(CheckState::Off, false, nullptr);
    quint64 chosen = 0;
    for (const auto& i : user)
        chosen += i->checkState() == CheckState::On ? i->totalSize() : 0;
    // Added without a look at the tick: nothing was unticked here, and findings start ticked.
    for (const auto& i : op.brokenSystemPreferences())
        chosen += i->totalSize();
    for (const auto& i : op.brokenLoginItems())
        chosen += i->totalSize();
    // The login list is rewritten, not removed: the files are measured without it.
    const QString loginList = t.path(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"));
    // Zero when the list is missing, so the subtraction holds then too. Measured anew on each
    // call, because the rewrite can change the file's size.
    const auto listBytes = [&] {
        struct stat st { };
        return ::lstat(QFile::encodeName(loginList).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : 0;
    };
    const qint64 before = diskBytes(t.root()) - listBytes();
    op.removeUserBrokenPreferences();
    op.removeSystemBrokenPreferences();
    op.removeBrokenLoginItem();
    const qint64 after = diskBytes(t.root()) - listBytes();
    // Compares blocks freed with the sizes the items claimed: an extra file taken, a ticked one
    // left or a size worked out wrongly would each break the equality.
    EXPECT_EQ(quint64(before - after), chosen);
    EXPECT_TRUE(QFile::exists(user.first()->path()));
    // What remains is the unticked finding; the other two lists were fully ticked and end up
    // empty.
    EXPECT_EQ(op.brokenUserPreferences().size(), 1);
    EXPECT_TRUE(op.brokenSystemPreferences().isEmpty());
    EXPECT_TRUE(op.brokenLoginItems().isEmpty());
    // This file was not among the findings above, so the clean must not have touched it.
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("~/Library/Preferences/net.quietorbit.Placeholder.plist"))));
}
