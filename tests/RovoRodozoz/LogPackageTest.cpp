#include "RovoRodozoz/PageKit/ConfigFile.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Shell/SendLogFile.h"

#include "Zazediz/Zazediz.h"
#include "support/MacTree.h"
#include "support/TwoUsers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace RovoRodozoz;

namespace {

QStringList entriesOf(const QString& zip)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/unzip"), { QStringLiteral("-Z1"), zip });
    p.waitForFinished(-1);
    QStringList names = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

} // namespace

TEST(LogPackage, OurLogsAndSettingsOnlyMovedToDocuments)
{
    MacTree t;
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    QFile(secret).open(QIODevice::WriteOnly);
    SoftwareInfo::shared(); // points the log at its default folder; ours comes after
    const QString base = t.path(QStringLiteral("~/Library/Logs/RovoRodozoz"));
    Zazediz::shared().configWithLogsFolder(base);
    Zazediz::shared().writeInfoLog(QStringLiteral("started"));
    const QString logs = Zazediz::shared().logsFolderPath();
    QFile::link(secret, logs + QStringLiteral("/linked.txt"));
    QFile::link(outside.path(), logs + QStringLiteral("/linkedFolder"));
    t.file(QStringLiteral("~/Library/Logs/RovoRodozoz/Logs/old/info.1.log"), "older\n");
    QFile::copy(QStringLiteral("/etc/hostname"), Helper::getConfigFolderPath() + QStringLiteral("/ConfigReg.plist"));

    for (int round = 0; round < 2; ++round) { // a second export replaces the first
        const QString target = SendLogFile::exportToDocuments();
        ASSERT_EQ(target, t.path(QStringLiteral("~/Documents/DodaziriZuveDera/LogFile.zip")));
        const QString folder = QFileInfo(logs).fileName();
        EXPECT_EQ(entriesOf(target).join(QLatin1Char(',')).toStdString(),
            QStringList({ QStringLiteral("ConfigReg.plist"), folder + QStringLiteral("/info.log"),
                            folder + QStringLiteral("/old/info.1.log") })
                .join(QLatin1Char(','))
                .toStdString())
            << "links out of the logs folder are left behind";
        EXPECT_FALSE(QFileInfo::exists(Helper::getAppTempPath() + QStringLiteral("/LogFile")));
    }
    QFile log(Zazediz::shared().currentLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char* line : { "--------- SoftWare Info ---------", "--------- SofeWare Info ---------",
             "--------- System Info ---------", "Current User is tester" })
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
}

// Our log or temporary folder turned into a link to the user's documents, or
// the log file a second name of a document: nothing there is written or
// removed, and no package is made.
TEST(LogPackage, NeverWritesOrRemovesThroughALink)
{
    MacTree t;
    const QString documents = t.folder(QStringLiteral("~/Documents"));
    t.file(QStringLiteral("~/Documents/LogFile/Thesis.txt"), "chapter one");
    t.file(QStringLiteral("~/Documents/LogFile.zip"), "the user's zip");
    const QString diary = t.file(QStringLiteral("~/Documents/info.log"), "diary");
    const QString support = Helper::getAppSupportPath();
    t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/tmp"), documents);
    t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/Logs"), documents);
    Zazediz::shared().configWithLogsFolder(support);
    Zazediz::shared().writeInfoLog(QStringLiteral("a line"));
    EXPECT_TRUE(SendLogFile::exportToDocuments().isEmpty());
    QStringList left = QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(
        left, QStringList({ QStringLiteral("LogFile"), QStringLiteral("LogFile.zip"), QStringLiteral("info.log") }));
    const struct {
        QString path;
        QByteArray content;
    } kept[] = { { documents + QStringLiteral("/LogFile/Thesis.txt"), "chapter one" },
        { documents + QStringLiteral("/LogFile.zip"), "the user's zip" }, { diary, "diary" } };
    for (const auto& k : kept) {
        QFile f(k.path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == k.content) << k.path.toStdString();
    }

    // A log file that is another name of a document is not appended to.
    QFile::remove(support + QStringLiteral("/Logs"));
    QDir().mkpath(support + QStringLiteral("/Logs"));
    const QString log = support + QStringLiteral("/Logs/info.log");
    ASSERT_EQ(::link(QFile::encodeName(diary).constData(), QFile::encodeName(log).constData()), 0);
    Zazediz::shared().writeInfoLog(QStringLiteral("a line"));
    QFile f(diary);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "diary");
}

// What the package tells of files names them as the Mac does: the home as "~",
// never the host folder the tree lives in.
TEST(LogPackage, NamesFilesByTheirMacPaths)
{
    MacTree t;
    SoftwareInfo::shared();
    Zazediz::shared().configWithLogsFolder(t.path(QStringLiteral("~/Library/Logs/RovoRodozoz")));
    const QString broken
        = t.file(QStringLiteral("~/Library/Application Support/RovoRodozoz/config/software.dat"), "not an archive");
    EXPECT_FALSE(ConfigFile::keepBeside(broken).isEmpty());
    const QString there = t.file(QStringLiteral("~/Downloads/there.db"), "x");
    EXPECT_FALSE(Helper::copyRemoteFile(there, there));
    ASSERT_FALSE(SendLogFile::exportToDocuments().isEmpty());
    QFile log(Zazediz::shared().currentLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char* line : { "Unreadable configuration ~/Library/Application Support/RovoRodozoz/config/software.dat "
                              "kept as ~/Library/Application Support/RovoRodozoz/config/software.dat.broken",
             "~/Downloads/there.db is Exist!" })
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    EXPECT_FALSE(text.contains(t.root())) << text.toStdString();
}

// The package goes to the user's documents: where her Documents folder, or
// the folder in it, is a link to bob's, or a link stands at the package's
// name, bob's files stay as they were and nothing new stands in his folders.
// (Run as root, for alice: the user who could be harmed is not the one asking.)
TEST(LogPackage, AnExportNeverFollowsALinkPlantedInTheDocuments)
{
    const QString in = QStringLiteral("Documents/DodaziriZuveDera/LogFile.zip");
    const struct {
        const char* what;
        TwoUsers::Way way;
        const char* folder;
        bool exported; // a link at the name gives way to the package, unfollowed
    } cases[] = {
        { "Documents linked", TwoUsers::Way::LinkedFolder, "Documents", false },
        { "the folder linked", TwoUsers::Way::LinkedFolder, "Documents/DodaziriZuveDera", false },
        { "a link at the name", TwoUsers::Way::LinkAtName, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, false);
        const QString bobs = users.writeBobs(QStringLiteral("Documents/DodaziriZuveDera/notes.txt"), "bob's notes");
        t.file(QStringLiteral("~/") + in, "an older package");
        Zazediz::shared().configWithLogsFolder(t.path(QStringLiteral("~/Library/Logs/RovoRodozoz")));
        Zazediz::shared().writeInfoLog(QStringLiteral("a line"));
        users.ownHome();
        users.plant(c.way, in, QLatin1String(c.folder));
        const auto before = users.snapshot();
        EXPECT_EQ(SendLogFile::exportToDocuments().isEmpty(), !c.exported);
        QStringList bobsChanges;
        for (const QString& line : QString::fromStdString(users.changedSince(before)).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("/Users/bob")))
                bobsChanges.append(line);
        EXPECT_EQ(bobsChanges, QStringList());
        QFile bob(bobs);
        EXPECT_TRUE(bob.open(QIODevice::ReadOnly) && bob.readAll() == "bob's notes");
    }
}
