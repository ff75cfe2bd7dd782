/*
 * Calls GeneralUtility's functions for unpacking, modes, running tools, thinning, job plists and
 * listings on files built for each test, then checks both the returned answer and what is left on
 * disk. While a FakeHelper object exists it records the requests sent to the helper, so a test can
 * tell an operation that was refused from one that was handed over. It therefore has to be built
 * before the call it watches, and some tests first make calls without one to see what happens when
 * no helper answers. Where many inputs share one check, they sit in a local table of cases that a
 * loop walks through.
 */
#include "Corvath/util/GeneralUtility.h"

#include "FileLayerSupport.h"
#include "FileOpsSupport.h"
#include "Platform/Tool.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

// zip run in a folder, so member names are as given ("../x" included); links kept as links.
QString zipIn(const QString& folder, const QString& archive, const QStringList& names)
{
    // The -r switch takes folders with their contents and -y stores a link as a link. Without -y,
    // zip would store the target's content and the link cases would test nothing. The wait has no
    // time limit, so the archive is complete before its path is returned.
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("zip"), QStringList { QStringLiteral("-qry"), archive } + names);
    p.waitForFinished(-1);
    return archive;
}

// Adds nothing to FileOpsFixture. TEST_F takes the suite name from the class, so this gives these
// tests a name of their own.
class FileOpsTools : public FileOpsFixture { };

} // namespace

TEST_F(FileOpsTools, ExtractionRefusesMembersThatLeadOutAndNeverAsksTheHelper)
{
    // Built before the first unpacking so that the check at the end covers every call in the test.
    FakeHelper h;
    const QString src = t.folder(QStringLiteral("/Src"));
    file(QStringLiteral("/Src/pkg/sub/f"), "F");
    t.symlink(QStringLiteral("/Src/pkg/ok"), QStringLiteral("sub/f"));
    file(QStringLiteral("/Src/x"), "X");
    t.symlink(QStringLiteral("/Src/pkg/lnk"), QStringLiteral("../../x"));
    const QString good = src + QStringLiteral("/good.tar.gz");
    // With -C the members are named from inside pkg, as sub and ok, so the link ok still finds
    // sub/f wherever the archive is unpacked. The first row and the later single-member checks
    // need this archive, hence the ASSERT.
    ASSERT_TRUE(Platform::runTool(QStringLiteral("tar"),
        { QStringLiteral("-czf"), good, QStringLiteral("-C"), src + QStringLiteral("/pkg"), QStringLiteral("sub"),
            QStringLiteral("ok") })
                    .ok());
    const QString f = QStringLiteral("F");

    struct Case {
        const char* name;
        QString archive;
        QString type;
        bool answer;
    };
    // The archives are written while this table is filled, before any is unpacked. In tar members
    // '0' is a plain file, '1' a hard link and '2' a symbolic link. A link target counts from the
    // link's own folder: a/evil to ../.. ends above the destination, while d/e/ok to ../f ends at
    // d/f and stays inside. The least obvious row is s/up/../x: read as text it is s/x, but s/up
    // already leads to the destination itself, so the next .. steps out of it.
    const Case cases[] = {
        { "tar.gz", good, QStringLiteral("tar.gz"), true },
        { "zip with a link inside",
            zipIn(src + QStringLiteral("/pkg"), src + QStringLiteral("/good.zip"),
                { QStringLiteral("sub"), QStringLiteral("ok") }),
            QStringLiteral("zip"), true },
        { "zip ../", zipIn(src + QStringLiteral("/pkg"), src + QStringLiteral("/up.zip"), { QStringLiteral("../x") }),
            QStringLiteral("zip"), false },
        { "zip link out",
            zipIn(src + QStringLiteral("/pkg"), src + QStringLiteral("/ln.zip"), { QStringLiteral("lnk") }),
            QStringLiteral("zip"), false },
        { "tar ../", writeTar(src + QStringLiteral("/a.tar"), { tarMember("../evil.txt", '0', "E") }),
            QStringLiteral("tar"), false },
        { "tar absolute", writeTar(src + QStringLiteral("/b.tar"), { tarMember("/evil.txt", '0', "E") }),
            QStringLiteral("tar"), false },
        { "tar link absolute", writeTar(src + QStringLiteral("/c.tar"), { tarMember("evil", '2', {}, "/etc") }),
            QStringLiteral("tar"), false },
        { "tar link up", writeTar(src + QStringLiteral("/d.tar"), { tarMember("a/evil", '2', {}, "../..") }),
            QStringLiteral("tar"), false },
        { "tar link over a link",
            writeTar(src + QStringLiteral("/e.tar"),
                { tarMember("s/up", '2', {}, ".."), tarMember("evil", '2', {}, "s/up/../x") }),
            QStringLiteral("tar"), false },
        { "tar hard link out",
            writeTar(src + QStringLiteral("/g.tar"), { tarMember("evil", '1', {}, "/etc/hostname") }),
            QStringLiteral("tar"), false },
        { "tar link that stays",
            writeTar(src + QStringLiteral("/h.tar"),
                { tarMember("d/f", '0', f.toUtf8()), tarMember("d/e/ok", '2', {}, "../f") }),
            QStringLiteral("tar"), true },
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each row gets a fresh numbered folder starting at 1. The checks after the loop name
        // folders 1 and 2, so the first two rows must keep their places.
        const QString to = p(QStringLiteral("/Out/%1").arg(++i));
        EXPECT_EQ(GeneralUtility::unpark(c.archive, c.type, to), c.answer) << c.name;
        EXPECT_FALSE(lexists(to + QStringLiteral("/evil"))) << c.name;
    }
    EXPECT_EQ(contents(p(QStringLiteral("/Out/1/sub/f"))), QByteArrayLiteral("F"));
    EXPECT_EQ(contents(p(QStringLiteral("/Out/2/ok"))), QByteArrayLiteral("F"));
    EXPECT_FALSE(lexists(p(QStringLiteral("/evil.txt"))));
    // A member named ../evil.txt unpacked into a numbered folder would land here, in the folder
    // shared by all rows.
    EXPECT_FALSE(lexists(p(QStringLiteral("/Out/evil.txt"))));

    // Type names are exact, and an unknown one touches nothing.
    const QString inTheWay = file(QStringLiteral("/Out/busy"), "keep");
    // The destination is an existing file, so its content shows whether anything was cleared away
    // before the type was looked at.
    EXPECT_FALSE(GeneralUtility::unpark(good, QStringLiteral("TAR.GZ"), inTheWay));
    EXPECT_EQ(contents(inTheWay), QByteArrayLiteral("keep"));

    // The relative form: one member, extraction switches only.
    const QString rel = p(QStringLiteral("/Out/rel"));
    EXPECT_TRUE(GeneralUtility::unpark(good, QStringLiteral("sub/f"), QStringLiteral("-xzf"), rel));
    EXPECT_EQ(contents(rel + QStringLiteral("/sub/f")), QByteArrayLiteral("F"));
    EXPECT_FALSE(lexists(rel + QStringLiteral("/ok")));
    // With --to-command tar would pipe each member to a program instead of writing it, so this is
    // not an extraction switch.
    EXPECT_FALSE(GeneralUtility::unpark(good, QString(), QStringLiteral("--to-command=sh"), rel));
    EXPECT_FALSE(GeneralUtility::unpark(good, QStringLiteral("../x"), QStringLiteral("-xzf"), rel));
    EXPECT_FALSE(GeneralUtility::unpark(src + QStringLiteral("/a.tar"), QString(), QStringLiteral("-xf"), rel));

    EXPECT_TRUE(h.requests().isEmpty());
}

TEST_F(FileOpsTools, ModeTextsAreCheckedAndTheFallBackSendsTheJoinedArguments)
{
    const QString f = file(QStringLiteral("/L/f"));
    EXPECT_TRUE(GeneralUtility::chmode(f, QStringLiteral("rwx"), QString(), QString()));
    // The three texts are for owner, group and others. Here rwx gives 4+2+1 = 7 and the two null
    // ones give 0, which makes 0700.
    EXPECT_EQ(modeOf(f), mode_t(0700));
    EXPECT_TRUE(GeneralUtility::chmod(f, QStringLiteral("755")));
    EXPECT_EQ(modeOf(f), mode_t(0755));
    EXPECT_FALSE(GeneralUtility::chmode(f, QStringLiteral("rwx;"), QString(), QString()));
    EXPECT_FALSE(GeneralUtility::chmode(f, QString(13, QLatin1Char('r')), QString(), QString()));
    EXPECT_FALSE(GeneralUtility::chmod(f, QStringLiteral("--reference=/etc/hostname")));
    EXPECT_FALSE(GeneralUtility::chmod(f, QString()));
    // Still the mode from the last accepted call, so none of the four refused texts changed
    // anything.
    EXPECT_EQ(modeOf(f), mode_t(0755));

    FakeHelper h;
    // Nothing exists at this path, so the direct change fails and the request goes on to the
    // helper. The space in the name shows that the path is sent as one argument.
    const QString missing = p(QStringLiteral("/L/missing dir"));
    EXPECT_FALSE(GeneralUtility::chmode(missing, QStringLiteral("rwx"), QString(), QString()));
    ASSERT_EQ(h.commands(), (QList<int> { 1, 16 }));
    const QVariantMap sent = h.requests().value(1);
    EXPECT_TRUE(sent.value(QStringLiteral("launch")).toString().endsWith(QStringLiteral("/chmod")));
    // The arguments are joined with &|& into one text: -R, then the mode, then the path. A null
    // text becomes an empty right, g= or o=, which clears it.
    EXPECT_EQ(sent.value(QStringLiteral("cmd")).toString(), QStringLiteral("-R&|&u=rwx,g=,o=&|&") + missing);

    h.clear();
    // Split at the separator, this one path would become two arguments, /L/a and -rf. The clear
    // before it makes the empty list speak for this call alone.
    EXPECT_FALSE(GeneralUtility::chmode(p(QStringLiteral("/L/a&|&-rf")), QStringLiteral("rwx"), QString(), QString()));
    EXPECT_TRUE(h.requests().isEmpty()) << "the separator never reaches the helper";
}

TEST_F(FileOpsTools, RunTaskFiltersThroughGrep)
{
    struct Case {
        QString tool;
        QStringList filters;
        bool answer;
        QByteArray out;
    };
    const QStringList lines { QStringLiteral("a\nb\n") };
    // The filter b keeps one of the two printed lines. With zzz grep matches nothing, which counts
    // as failure just as a failing tool does, and the output is then left as it was.
    const Case cases[] = {
        { QStringLiteral("printf"), {}, true, "a\nb\n" },
        { QStringLiteral("printf"), { QStringLiteral("b") }, true, "b\n" },
        { QStringLiteral("printf"), { QStringLiteral("zzz") }, false, "untouched" },
        { QStringLiteral("false"), {}, false, "untouched" },
    };
    for (const Case& c : cases) {
        QByteArray out = "untouched";
        EXPECT_EQ(GeneralUtility::runTask(c.tool, lines, c.filters, &out), c.answer)
            << c.filters.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(FileOpsTools, ThinningRunsTheGivenLipoOnlyOnAChecklistedArchitecture)
{
    const QString lipo = QStringLiteral(RRZ_BIN_DIR "/Resources/lipo");
    GlobalText shared { lipo_path, lipo };
    // A universal file with two slices. Thinning to x86_64 must leave exactly the first one.
    const QString fat = file(QStringLiteral("/Applications/A.app/Contents/MacOS/A"),
        MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007) }, { 0x0100000C, 0, MachO::thin(0x0100000C) } }));
    // The refusals come first because a successful thinning rewrites the file in place. The extra
    // word after the architecture would otherwise reach lipo as a switch.
    EXPECT_FALSE(GeneralUtility::thinBinary(fat, QStringLiteral("x86_64 -create"), lipo));
    EXPECT_FALSE(GeneralUtility::thinBinary(fat, QStringLiteral("x86_64"), p(QStringLiteral("/no/lipo"))));
    EXPECT_FALSE(GeneralUtility::thinBinary(p(QStringLiteral("/none")), QStringLiteral("x86_64"), lipo));
    EXPECT_TRUE(GeneralUtility::thinBinary(fat, QStringLiteral("x86_64"), lipo));
    EXPECT_EQ(contents(fat), MachO::thin(0x01000007));
}

TEST_F(FileOpsTools, HelperOnlyOperationsNeedTheHelper)
{
    const QString job = file(QStringLiteral("/Library/LaunchDaemons/com.x.plist"));
    const QString folder = t.folder(QStringLiteral("/.DocumentRevisions-V100"));
    t.sizedFile(QStringLiteral("/.DocumentRevisions-V100/a"), 5);
    EXPECT_FALSE(GeneralUtility::loadPlist(job));
    EXPECT_TRUE(GeneralUtility::ls(folder, true, false).isEmpty());

    FakeHelper h;
    EXPECT_TRUE(GeneralUtility::loadPlist(job));
    EXPECT_TRUE(GeneralUtility::unloadPlist(job));
    EXPECT_FALSE(GeneralUtility::loadPlist(p(QStringLiteral("/Library/LaunchDaemons/none.plist"))));
    // Loading sends 1 and 3, unloading 1 and 4. The plist that does not exist adds nothing, so it
    // is turned down before the helper is asked.
    EXPECT_EQ(h.commands(), (QList<int> { 1, 3, 1, 4 }));
    EXPECT_EQ(GeneralUtility::ls(folder, true, false), (QVariantMap { { folder + QStringLiteral("/a"), 5 } }));

    struct Case {
        QString object;
        QVariantMap listing;
    };
    // The reply's object is JSON text mapping paths to sizes. The entry for /b is dropped because
    // its value is a string, while /a is kept; text that is not JSON, or is an array, gives an
    // empty listing.
    const Case cases[] = {
        { QStringLiteral("{\"/a\": 5, \"/b\": \"x\"}"), { { QStringLiteral("/a"), 5 } } },
        { QStringLiteral("not json"), {} },
        { QStringLiteral("[1, 2]"), {} },
        { QStringLiteral("{}"), {} },
    };
    for (const Case& c : cases) {
        // The object counts whatever "result" says.
        h.setReply(17, { { QStringLiteral("result"), false }, { QStringLiteral("object"), c.object } });
        EXPECT_EQ(GeneralUtility::ls(folder, true, true), c.listing) << c.object.toStdString();
    }
}

// Tools run and listings made as root take a path too: each is handed only one
// no one but root can change. Here it lies in a folder anyone may write, where
// someone else could put a link in its place as the helper acts.
TEST_F(FileOpsTools, ToolsAndListingsAsRootTakeOnlyPathsNoOneButRootCanChange)
{
    const QString lipo = QStringLiteral(RRZ_BIN_DIR "/Resources/lipo");
    GlobalText shared { lipo_path, lipo };
    ::chmod(QFile::encodeName(t.root()).constData(), 0755);
    // This folder is opened to everyone, and every path tried below lies somewhere under it.
    const QString open = t.folder(QStringLiteral("/L/Open"));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString f = file(QStringLiteral("/L/Open/bin/f"));
    const QString fat = file(QStringLiteral("/L/Open/bin/A"),
        MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007) }, { 0x0100000C, 0, MachO::thin(0x0100000C) } }));
    t.sizedFile(QStringLiteral("/L/Open/list/a"), 5);
    struct Case {
        const char* name;
        std::function<bool()> act; // true when it did anything
        bool asUser; // as a user without root's rights, so the tool fails and the helper is the way left
    };
    const Case cases[] = {
        { "chmod -R",
            [&] {
                // The path is missing so that the direct change fails and the helper is the only
                // way left, as in the mode test above, where such a path was sent on.
                return GeneralUtility::chmode(
                    open + QStringLiteral("/none"), QStringLiteral("rwx"), QString(), QString());
            },
            false },
        { "executable rights", [&] { return GeneralUtility::fixExecutablePermissions(f); }, true },
        { "thinning", [&] { return GeneralUtility::thinBinary(fat, QStringLiteral("x86_64"), lipo); }, true },
        { "listing", [&] { return !GeneralUtility::ls(open + QStringLiteral("/list"), true, false).isEmpty(); },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHelper h;
        // Starts as true so that an action that never ran cannot pass as a refusal.
        bool did = true;
        if (c.asUser) {
            ASSERT_TRUE(runAsUser(65534, 65534, [&] { did = c.act(); }));
        } else {
            did = c.act();
        }
        EXPECT_FALSE(did);
        QList<int> asked = h.commands();
        // In the tests above, 1 comes ahead of an operation's own number. With it removed,
        // whatever remains is an operation the helper was asked to do.
        asked.removeAll(1);
        EXPECT_TRUE(asked.isEmpty()) << "the helper is handed no path in a folder anyone may write";
    }
    // These four bytes open a universal file; a thinned one would start with the header of its
    // single slice.
    EXPECT_EQ(contents(fat).left(4), QByteArray("\xca\xfe\xba\xbe", 4)) << "still universal";
}
