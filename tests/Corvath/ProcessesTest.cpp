/*
 * Checks finding, ending and repairing programs, partly on text and fake trees and partly on a
 * real child process. The child is a copy of sleep under an unusual name, so that lookups and
 * kills by name meet just this one process. The remaining tests build applications in a MacTree
 * and ask about executable bits, browser profiles and whether an application can run on a given
 * system and processor. Exact matching is the common rule: patterns, prefixes and option-like
 * names must hit nothing by accident.
 */
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ProcessTable.h"

#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include "Platform/SystemFacts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A sleeping child under a name of our choosing (the kernel's short name is
// the executable's file name).
struct NamedSleeper {
    // Declared before the process, so it is destroyed after it and the executable's folder
    // outlives the child.
    QTemporaryDir dir;
    QProcess p;
    explicit NamedSleeper(const QString& name)
    {
        const QString exe = dir.filePath(name);
        QFile::copy(QStringLiteral("/bin/sleep"), exe);
        // Sets the owner's execute bit explicitly so that the copy can be started.
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        p.start(exe, { QStringLiteral("300") });
        // With -1 the wait has no time limit, so the process id is ready, or the start has failed,
        // once the constructor ends.
        p.waitForStarted(-1);
    }
    // Ends the child even when an assertion leaves the test early, and waits so that it is
    // collected before the folder is removed.
    ~NamedSleeper()
    {
        p.kill();
        p.waitForFinished(-1);
    }
    bool running() const { return p.state() == QProcess::Running; }
};

} // namespace

TEST(Processes, ServiceListingMatchesTheLabelExactlyAsText)
{
    // Columns are separated by tabs. A dash in the first column marks a service that is loaded but
    // has no process, so it yields no id.
    const QString listing = QStringLiteral("PID\tStatus\tLabel\n"
                                           "412\t0\tcom.maker.agent\n"
                                           "413\t0\tcomXmakerXagent\n"
                                           "-\t0\tcom.maker.idle\n"
                                           "520\t0\tcom.maker.agent.helper\n"
                                           "77\t-9\t-v\n");
    // "com.maker.agent" must not pick up the helper line that begins with the same text, and ".*"
    // and the empty label must match nothing.
    const struct {
        const char* label;
        QStringList pids;
    } cases[] = {
        { "com.maker.agent", { QStringLiteral("412") } }, // a dot is a dot, a prefix is not enough
        { "comXmakerXagent", { QStringLiteral("413") } },
        { "com.maker.idle", {} }, // loaded, not running
        { "com.maker", {} },
        { "-v", { QStringLiteral("77") } }, // never read as an option
        { ".*", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessTable::serviceProcessIds(listing, QString::fromLatin1(c.label)), c.pids) << c.label;
}

TEST(Processes, FindsAndEndsProcessesByExactName)
{
    NamedSleeper sleeper(QStringLiteral("rrzsleeper42"));
    ASSERT_TRUE(sleeper.running());
    const QString pid = QString::number(sleeper.p.processId());

    const auto byName = GeneralUtility::runningProcessesWithProcessName(QStringLiteral("rrzsleeper42"));
    // An absent value is distinct from an empty list, so it is ruled out before the result is
    // dereferenced.
    ASSERT_TRUE(byName.has_value());
    ASSERT_EQ(byName->size(), 1);
    EXPECT_EQ(byName->first().value(QStringLiteral("ProcessID")).toString(), pid);
    const auto byPid = GeneralUtility::runningProcessesByPids({ pid });
    ASSERT_TRUE(byPid.has_value());
    ASSERT_EQ(byPid->size(), 1);
    EXPECT_EQ(byPid->first().value(QStringLiteral("ProcessName")).toString(), QStringLiteral("rrzsleeper42"));

    // Patterns and near names end nothing.
    GeneralUtility::killProcessByProcessNames(
        { QStringLiteral("rrzsleeper.*"), QStringLiteral("rrzsleeper"), QStringLiteral("-9"), QString() });
    EXPECT_TRUE(sleeper.running());
    // The single-name form reports false when no process has exactly that name.
    EXPECT_FALSE(GeneralUtility::killProcessByProcessName(QStringLiteral("rrzsleep")));
    EXPECT_TRUE(sleeper.running());

    GeneralUtility::killProcessByProcessNames({ QStringLiteral("rrzsleeper42") });
    ASSERT_TRUE(sleeper.p.waitForFinished(-1));
    // QProcess reports an end by signal as CrashExit, so this shows that the child was killed and
    // did not simply finish its sleep.
    EXPECT_EQ(sleeper.p.exitStatus(), QProcess::CrashExit);
}

TEST(Processes, KillRefusesNonPositiveIdentifiers)
{
    // To the system call, 0 means the caller's whole process group and -1 every process it may
    // signal, so neither may get through as a single target.
    EXPECT_FALSE(GeneralUtility::killProcessByPID(0));
    EXPECT_FALSE(GeneralUtility::killProcessByPID(-1));
}

TEST(Processes, ExecutablePermissionsListWhatToRepair)
{
    MacTree tree;
    MacTree::App tool;
    tool.name = QStringLiteral("Tool");
    tool.bundleId = QStringLiteral("com.maker.tool");
    const QString app = tree.app(tool);
    const QString extra = tree.file(QStringLiteral("/Applications/Tool.app/Contents/MacOS/worker"), "x");
    const QString bin = tree.file(QStringLiteral("/Applications/Tool.app/Contents/SharedSupport/bin/cli"), "x");
    // The old entry must be gone afterwards: the list is replaced, not appended to.
    QStringList repair { QStringLiteral("stale") };
    EXPECT_FALSE(GeneralUtility::checkExecutablePermissionsOfApp(app, &repair));
    // Files in MacOS come before those in SharedSupport/bin. The application's main executable is
    // not listed, as it needs no repair.
    EXPECT_EQ(repair, QStringList({ extra, bin }));

    EXPECT_TRUE(GeneralUtility::fixExecutablePermissions(extra));
    EXPECT_TRUE(GeneralUtility::fixExecutablePermissions(bin));
    // The same list is passed again and has to come back empty now that both files are fixed.
    EXPECT_TRUE(GeneralUtility::checkExecutablePermissionsOfApp(app, &repair));
    EXPECT_TRUE(repair.isEmpty());
    EXPECT_FALSE(GeneralUtility::fixExecutablePermissions(tree.path(QStringLiteral("/missing"))));
}

TEST(Processes, BrowserProfileFolders)
{
    MacTree tree;
    EXPECT_TRUE(GeneralUtility::firefoxDefaultPath().isNull()); // not installed
    for (const auto& [name, id] :
        { std::pair { "Firefox", "org.mozilla.firefox" }, std::pair { "Google Chrome", "com.google.Chrome" } }) {
        MacTree::App a;
        a.name = QString::fromLatin1(name);
        a.bundleId = QString::fromLatin1(id);
        tree.app(a);
    }
    const QString support = GeneralUtility::userApplicationSupportPath();
    EXPECT_TRUE(GeneralUtility::firefoxDefaultPath().isNull()); // no profiles.ini
    // The blanks around the equals sign and after the value have to be trimmed. The path is
    // relative, so the result is the Firefox folder followed by "Profiles/abc.default".
    tree.file(QStringLiteral("/Users/tester/Library/Application Support/Firefox/profiles.ini"),
        "[General]\nStartWithLastProfile=1\n[Profile0]\nName=default\nPath = Profiles/abc.default \n");
    EXPECT_EQ(GeneralUtility::firefoxDefaultPath(), support + QStringLiteral("/Firefox/Profiles/abc.default"));
    // Unlike Firefox, no profile file was written for Chrome; having the application in the tree
    // is enough for its fixed "Default" folder.
    EXPECT_EQ(GeneralUtility::chromeDefaultPath(), support + QStringLiteral("/Google/Chrome/Default"));
    // Opera was never added to the tree, so it has no path.
    EXPECT_TRUE(GeneralUtility::operaDefaultPath().isNull());
}

TEST(Processes, CompatibleApplications)
{
    MacTree tree;
    tree.setSystemVersion(QStringLiteral("12.7.1"));
    // Both conditions must hold: a processor type the machine can run and a minimum version not
    // above 12.7.1. In a fat file one fitting slice is enough, and a 32-bit program passes on the
    // 64-bit machine of its own family. A script has no processor type, so its version alone
    // decides. Versions compare number by number: 12.10 is newer than 12.7.1, though as text it
    // would sort lower.
    const struct {
        const char* name;
        QByteArray executable;
        const char* minimum;
        const char* machine;
        bool want;
    } cases[] = {
        { "Old32", MachO::thin(7), nullptr, "x86_64", true },
        { "Future", MachO::thin(0x01000007), "13.0", "x86_64", false },
        { "Exact", MachO::thin(0x01000007), "12.7.1", "x86_64", true },
        { "ArmOnly", MachO::thin(0x0100000C), nullptr, "x86_64", false },
        { "PpcOn64", MachO::thin(18), nullptr, "ppc64", true },
        { "I386OnPpc", MachO::thin(7), nullptr, "ppc64", false },
        { "Fat", MachO::fat({ { 0x0100000C, 0, {} }, { 0x01000007, 3, {} } }), "10.9", "x86_64", true },
        { "Script", QByteArray("#!/bin/sh\n"), "12.0", "x86_64", true },
        { "ScriptTooNew", QByteArray("#!/bin/sh\n"), "12.10", "x86_64", false },
    };
    for (const auto& c : cases) {
        MacTree::App app;
        app.name = QString::fromLatin1(c.name);
        app.bundleId = QStringLiteral("com.example.") + app.name;
        app.executable = c.executable;
        // Without a minimum the key is left out of the application's information altogether, which
        // must not count against it.
        if (c.minimum)
            app.extraInfo.insert(QStringLiteral("LSMinimumSystemVersion"), QString::fromLatin1(c.minimum));
        const QString bundle = tree.app(app);
        // The machine name is global state, so it is set anew for each row and cleared after the
        // loop to keep it out of later tests.
        Platform::SystemFacts::setSources({ .proc = {}, .dmi = {}, .machine = QString::fromLatin1(c.machine) });
        EXPECT_EQ(GeneralUtility::checkCompatibleOfApp(bundle), c.want) << c.name;
    }
    Platform::SystemFacts::setSources({});
    // A bundle that does not exist is not compatible, whatever the machine.
    EXPECT_FALSE(GeneralUtility::checkCompatibleOfApp(tree.path(QStringLiteral("/Applications/Missing.app"))));
}
