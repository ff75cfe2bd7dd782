// What a clean must never do to a browser: write over what the browser wrote
// after the scan, write while the browser runs, or leave a database half
// written when the clean is killed.
#include "BrowserFixture.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

using IAE = InternetAppEntity;

// Two files change between the scan and the clean: Chrome's History, through a row left in its
// log, and Safari's Downloads.plist, which is rewritten. The records of both must survive the
// clean, while Chrome's Cookies, untouched since the scan, must still be emptied.
TEST_F(BrowserFixture, FileChangedSinceTheScanIsNotOverwrittenAndItsRecordsStay)
{
    scanAll();
    const QString history = paths.chromeProfile + QStringLiteral("/History");
    // The browser goes on writing after the scan: a new page, in its log.
    ASSERT_TRUE(BrowserData::leaveInWal(history,
        "INSERT INTO urls (id, url, title, last_visit_time) VALUES (200001, 'https://after.example.com/', 'x', 1)"));
    tree.plist(QStringLiteral("~/Library/Safari/Downloads.plist"),
        QVariantMap { { QStringLiteral("DownloadHistory"),
            QVariantList { QVariantMap { { QStringLiteral("DownloadEntryIdentifier"), QStringLiteral("NEW") } } } } },
        true);
    // Read after the insert and before the clean, so the list holds row 200001 as well as the
    // older ones; the comparison after the clean then covers both.
    const QStringList urls = BrowserData::rows(history, "select id from urls");
    const int chromeHistory = records(IAE::Chrome, IAE::History).size();
    quint64 historyFigures = 0;
    // Summed before the clean, because deletedCount() is later expected to equal this total even
    // though realDeletedCount() stays 0.
    for (const auto& r : records(IAE::Chrome, IAE::History))
        historyFigures += r->totalCount();

    op.removeInternetJunk();

    // Refused with a message; the browser's rows, old and new, all there.
    EXPECT_TRUE(recorder.lines().contains(QStringLiteral("refused 1")));
    EXPECT_TRUE(recorder.messages().join(QLatin1Char('\n')).contains(QLatin1String("History")));
    EXPECT_EQ(BrowserData::rows(history, "select id from urls"), urls);
    EXPECT_EQ(BrowserData::integrity(history), QStringLiteral("ok"));
    EXPECT_EQ(records(IAE::Chrome, IAE::History).size(), chromeHistory);
    // Every record was tried, none really went.
    const auto historyNode = entity(IAE::Chrome)->node(IAE::History);
    EXPECT_EQ(historyNode->deletedCount(), historyFigures);
    EXPECT_EQ(historyNode->realDeletedCount(), 0u);
    // Chrome's downloads are a table of the same History database, so refusing that file must keep
    // their records too. Safari's 20 come from the scan and stay because their plist was
    // rewritten.
    EXPECT_EQ(records(IAE::Chrome, IAE::Download).size(), 50);
    EXPECT_EQ(records(IAE::Safari, IAE::Download).size(), 20);
    EXPECT_TRUE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Visited Links")));
    // Other files of the same browser are cleaned as usual.
    EXPECT_TRUE(
        BrowserData::rows(paths.chromeProfile + QStringLiteral("/Cookies"), "select rowid from cookies").isEmpty());
    EXPECT_TRUE(records(IAE::Chrome, IAE::Cookies).isEmpty());
}

TEST_F(BrowserFixture, RunningBrowserIsShownButNeverWrittenTo)
{
    // A process whose executable is Chrome's own.
    const QString exe = tree.path(QStringLiteral("/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"));
    // QFile::copy does not overwrite, so a file already standing at this path would make the copy
    // fail.
    QFile::remove(exe);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QProcess chrome;
    chrome.start(exe, { QStringLiteral("120") });
    ASSERT_TRUE(chrome.waitForStarted());
    // Taken before the scan, so the comparison at the end catches a write by the scan as well as
    // one by the clean.
    const auto before = digestsBelow(paths.chromeProfile);

    scanAll();
    // A running browser is still scanned and listed; only the clean is refused.
    EXPECT_EQ(records(IAE::Chrome, IAE::History).size(), 201);
    op.removeInternetJunk();
    chrome.kill();
    chrome.waitForFinished();

    // Joining the changed paths into one string makes a failure print which files differ.
    EXPECT_EQ(changedFiles(digestsBelow(paths.chromeProfile), before).join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_TRUE(recorder.lines().contains(QStringLiteral("refused 1")));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Chrome is running: quit Chrome to clean its data.")));
    EXPECT_EQ(records(IAE::Chrome, IAE::History).size(), 201);
    EXPECT_EQ(recorder.count("remove", IAE::SavedPasswords), 12); // Opera's, not Chrome's
    // The other browsers are cleaned.
    EXPECT_TRUE(BrowserData::rows(paths.opera + QStringLiteral("/History"), "select id from urls").isEmpty());
}

// ---- killed in the middle ----------------------------------------------------

namespace {

// One database of the tree and the keys of its tables, before and after a clean.
struct Watched {
    QString file;
    // Each query selects one table's key column. The pointers refer to string literals, so they
    // stay valid after the function that fills the list returns.
    QList<const char*> keys;
};

// The order matters: the crash test pairs its before and after states with this list by index, so
// each call must give the same files in the same order.
QList<Watched> watched(const BrowserData::Paths& p)
{
    const char* chromeKeys[] = { "select id from urls", "select id from downloads" };
    return {
        { p.chromeProfile + QStringLiteral("/History"), { chromeKeys[0], chromeKeys[1] } },
        { p.chromeProfile + QStringLiteral("/Cookies"), { "select rowid from cookies" } },
        { p.chromeProfile + QStringLiteral("/Login Data"), { "select id from logins" } },
        { p.opera + QStringLiteral("/History"), { chromeKeys[0], chromeKeys[1], "select id from visits" } },
        { p.opera + QStringLiteral("/Cookies"), { "select rowid from cookies" } },
        { p.safari + QStringLiteral("/History.db"),
            { "select id from history_items", "select id from history_visits" } },
        { p.firefoxProfile + QStringLiteral("/places.sqlite"),
            { "select id from moz_historyvisits", "select id from moz_places", "select id from moz_annos" } },
        { p.firefoxProfile + QStringLiteral("/cookies.sqlite"), { "select id from moz_cookies" } },
        { p.firefoxProfile + QStringLiteral("/formhistory.sqlite"), { "select id from moz_formhistory" } },
    };
}

// Gives one string per query, its keys joined by commas: rows 2 and 4 give "2,4", an emptied table
// gives "". Two snapshots are equal only if all tables of the file match.
QStringList snapshot(const Watched& w)
{
    QStringList out;
    for (const char* sql : w.keys)
        out.append(BrowserData::rows(w.file, sql).join(QLatin1Char(',')));
    return out;
}

// Ticks every record whose key is even, so before and after differ in each table.
void tickEvenKeys(InternetOperation& op)
{
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            auto n = e->node(c);
            // A category without a node yields an empty list, so the loop body is skipped instead
            // of following a null pointer.
            for (const auto& child : n ? n->childs() : RefreshList()) {
                auto r = std::dynamic_pointer_cast<FileEntity>(child);
                if (!r)
                    continue;
                const QString key = r->kind() == ScanRecordKind::FileEntity ? QString() : keyOf(*r);
                bool number = false;
                const qint64 k = key.toLongLong(&number);
                // Off is set explicitly, so a tick left by the scan does not survive. Key "42" is
                // ticked; "43", a key that is not a number, and the empty key given to plain file
                // records are not.
                r->setCheckState(number && k % 2 == 0 ? CheckState::On : CheckState::Off);
            }
        }
    }
}

std::atomic<int> g_steps { 0 };
// The count is raised before it is compared, so the first step is 1 and a value of 0 lets the
// clean run to its end.
int g_killAt = 0;
void countStep(const char*)
{
    // SIGKILL cannot be caught, so no destructor, rollback or buffered write runs afterwards: the
    // files stay exactly as they were at that step.
    if (++g_steps == g_killAt)
        ::raise(SIGKILL);
}

bool copyTree(const QString& from, const QString& to)
{
    QProcess cp;
    cp.start(QStringLiteral("/bin/cp"), { QStringLiteral("-a"), from, to });
    // The target must not exist yet, or cp would put the tree inside it instead of at that path.
    return cp.waitForFinished(60000) && cp.exitCode() == 0;
}

} // namespace

// The clean run by the crash test in a child process; skipped on its own.
TEST(BrowserCrashChild, Run)
{
    const QString root = qEnvironmentVariable("RRZ_BROWSER_CRASH_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by BrowserCrash";
    const QString homePath = root + QStringLiteral("/Users/tester");
    qputenv("MACOS_ROOT", QFile::encodeName(root));
    qputenv("MACOS_HOME", QFile::encodeName(homePath));
    ScannerText home(dev_file_home_domain_key, homePath);
    RuntimeVar::shared().setCacheFolderPath(qEnvironmentVariable("RRZ_BROWSER_CRASH_WORK"));
    forgetFirefoxProfile();
    InternetOperation op;
    op.queryAllInternetApps();
    QList<std::shared_ptr<BaseNode>> nodes;
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType()))
            e->setNode(c, InterJunkNode::create());
        auto b = std::make_shared<ScanNode>();
        b->setIdentify(e->browserType());
        b->setCheckState(CheckState::On);
        nodes.append(b);
    }
    op.queryInternetJunk(nodes);
    tickEvenKeys(op);
    // The step to die at and the hook are set only after the scan and the ticking, so step numbers
    // count the clean alone and mean the same in the full run and the killed ones.
    g_killAt = qEnvironmentVariableIntValue("RRZ_BROWSER_CRASH_AT");
    BrowserWorkingCopies::setStepHook(&countStep);
    op.removeInternetJunk();
    BrowserWorkingCopies::setStepHook(nullptr);
    // Reached only when the clean was not killed; the parent reads the step count from this file.
    QFile out(qEnvironmentVariable("RRZ_BROWSER_CRASH_WORK") + QStringLiteral("/steps"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::number(g_steps.load()));
}

// One full clean on a copy gives the after state of each database and the number of steps. Twenty
// more copies are then cleaned and killed at steps spread over that range, and each database must
// match one of its two states.
TEST(BrowserCrash, CleanKilledAtAnyStepLeavesEveryDatabaseAsBeforeOrAsAfter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pristine = dir.filePath(QStringLiteral("pristine"));
    BrowserData::Paths p;
    {
        MacTree tree(pristine, QStringLiteral("tester"), false);
        p = BrowserData::build(tree, 60);
    }
    // Cleans a fresh copy of the pristine tree in a child process and returns whether the child
    // ended as expected: by a crash when killAt is above 0, otherwise with exit code 0 and a
    // readable steps file.
    auto run = [&](const QString& name, int killAt, QString* root) {
        *root = dir.filePath(name);
        if (!copyTree(pristine, *root))
            return false;
        const QString work = dir.filePath(name + QStringLiteral("-work"));
        QDir().mkpath(work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RRZ_BROWSER_CRASH_ROOT"), *root);
        env.insert(QStringLiteral("RRZ_BROWSER_CRASH_WORK"), work);
        env.insert(QStringLiteral("RRZ_BROWSER_CRASH_AT"), QString::number(killAt));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same test program, filtered down to the one test that does the clean,
        // so the kill ends the child and not this test.
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=BrowserCrashChild.Run") });
        if (!child.waitForFinished(120000))
            return false;
        // A child that got through the clean without reaching killAt exits normally, which counts
        // as a failed run here.
        if (killAt > 0)
            return child.exitStatus() == QProcess::CrashExit;
        QFile steps(work + QStringLiteral("/steps"));
        return child.exitCode() == 0 && steps.open(QIODevice::ReadOnly) && (killAt = steps.readAll().toInt()) >= 0;
    };
    auto relocate = [&](const Watched& w, const QString& root) {
        Watched moved = w;
        // Swaps the root and keeps the rest: with pristine at /t/pristine and root /t/full,
        // /t/pristine/Users/x becomes /t/full/Users/x.
        moved.file = root + w.file.mid(pristine.size());
        return moved;
    };

    // The whole clean once, to know its states and how many steps it takes.
    QString full;
    ASSERT_TRUE(run(QStringLiteral("full"), 0, &full));
    QFile stepsFile(dir.filePath(QStringLiteral("full-work/steps")));
    ASSERT_TRUE(stepsFile.open(QIODevice::ReadOnly));
    const int steps = stepsFile.readAll().toInt();
    // With at least 20 steps, the 20 kill points computed below are all different.
    ASSERT_GE(steps, 20);
    QList<QStringList> before, after;
    for (const Watched& w : watched(p)) {
        before.append(snapshot(w));
        after.append(snapshot(relocate(w, full)));
        // If a clean left some database unchanged, matching before or after would prove nothing
        // about it.
        ASSERT_NE(before.last(), after.last()) << w.file.toStdString();
    }

    for (int i = 0; i < 20; ++i) {
        // Spreads the kills evenly from the first step to the last. With 50 steps, i = 0 gives 1,
        // i = 1 gives 1 + 49 / 19 = 3, and i = 19 gives 50. Multiplying before dividing is what
        // makes the last one land exactly on the final step.
        const int killAt = 1 + i * (steps - 1) / 19;
        SCOPED_TRACE(QStringLiteral("killed at step %1 of %2").arg(killAt).arg(steps).toStdString());
        QString root;
        ASSERT_TRUE(run(QStringLiteral("kill%1").arg(i), killAt, &root));
        const QList<Watched> ws = watched(p);
        for (qsizetype k = 0; k < ws.size(); ++k) {
            const Watched w = relocate(ws[k], root);
            SCOPED_TRACE(w.file.mid(root.size()).toStdString());
            EXPECT_EQ(BrowserData::integrity(w.file), QStringLiteral("ok"));
            const QStringList now = snapshot(w);
            // Databases are judged one by one, so one may be cleaned and the next not. Within a
            // file the whole list must match: urls cleaned but downloads still full would fail.
            EXPECT_TRUE(now == before[k] || now == after[k]);
        }
        // Frees the copied tree before the next round, so the killed copies do not pile up on
        // disk.
        QDir(root).removeRecursively();
    }
}
