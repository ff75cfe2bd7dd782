/*
 * Runs one LogOperation over a planted Mac tree: user and system logs are scanned, then removed,
 * with a pause, a stop and a reset on the way. The fixture is the operation's delegate; it logs
 * each notice and passes a gate, where a run on a worker can be held after its first item. The
 * steps depend on their order, since the removals work on the lists the earlier queries filled.
 */
#include "JunkFixture.h"

#include "Dunmere/MacFileAccesss/LogOperation.h"
#include "Dunmere/model/ScanNode.h"

#include <gtest/gtest.h>

namespace {

class LogOperationTest : public JunkOperationFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        op.setDelegate(this);
    }

    void scanningUserLogCache(const std::shared_ptr<FileEntity>& e) override { note("scanningUserLogCache", e); }
    void scanningSystemLogCache(const std::shared_ptr<FileEntity>& e) override { note("scanningSystemLogCache", e); }
    void removingUserLogCache(const std::shared_ptr<FileEntity>& e, bool) override { note("removingUserLogCache", e); }
    void removingSystemLogCache(const std::shared_ptr<FileEntity>& e, bool) override
    {
        note("removingSystemLogCache", e);
    }

    // A null entity, the closing notice of a run, is logged with a null path and does not pass the
    // gate, so a run is held only at a real item.
    void note(const char* notice, const std::shared_ptr<FileEntity>& e)
    {
        log.add(notice, e ? e->filePath() : QString());
        if (e)
            gate.pass();
    }
    LogOperation op;
};

} // namespace

TEST_F(LogOperationTest, ScanAndRemoveWithPauseStopAndALinkOut)
{
    // The link planted in the user's Logs points at the folder of this file, so a removal that
    // followed it would take keep.log too.
    const QString kept = t.file(QStringLiteral("/Outside/logs/keep.log"), "keep");
    t.sizedFile(QStringLiteral("~/Library/Logs/a.log"), 20);
    t.file(QStringLiteral("~/Library/Logs/App/x.log"));
    t.symlink(QStringLiteral("~/Library/Logs/out"), QFileInfo(kept).path());
    t.file(QStringLiteral("~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2"));
    t.sizedFile(QStringLiteral("/Library/Logs/DiagnosticReports/a.crash"), 300);
    t.sizedFile(QStringLiteral("/private/var/log/asl/a.asl"), 200);

    op.stop();
    op.queryUserLogs();
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("scanningUserLogCache nil") })
        << "stopped: only the closing notice";
    EXPECT_TRUE(op.userLogs().isEmpty());
    // The stop outlasts the query it ended: without reset() the next one would come back empty as
    // well.
    op.reset();
    log.clear();

    BoundedWorker worker;
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.queryUserLogs(); }));
    op.resume();
    ASSERT_TRUE(worker.join()) << "not woken";
    const QStringList users {
        QStringLiteral("/Users/tester/Library/Logs/App"),
        QStringLiteral("/Users/tester/Library/Logs/a.log"),
        QStringLiteral("/Users/tester/Library/Logs/out"),
        QStringLiteral("/Users/tester/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2"),
    };
    // The folder App is one item and its x.log is not listed apart: three entries from Logs and
    // one from Preferences.
    EXPECT_EQ(relative(op.userLogs()), users);
    EXPECT_EQ(log.lines().last(), QStringLiteral("scanningUserLogCache nil"));
    EXPECT_EQ(kind(LogOperation::UserLogKind)->totalCount(), 4);

    op.querySystemLogs();
    EXPECT_EQ(relative(op.systemLogs()),
        (QStringList { QStringLiteral("/Library/Logs/DiagnosticReports"), QStringLiteral("/private/var/log/asl") }));
    EXPECT_EQ(kind(LogOperation::SystemLogKind)->totalCount(), 2);
    EXPECT_GE(kind(LogOperation::SystemLogKind)->totalSize(), 500);
    EXPECT_EQ(kind(LogOperation::UserLogKind)->totalCount(), 4) << "each kind counts its own";

    op.removeUserLogs();
    EXPECT_TRUE(op.userLogs().isEmpty());
    for (const QString& gone : users)
        EXPECT_FALSE(lexists(t.root() + gone)) << gone.toStdString();
    EXPECT_TRUE(QFile::exists(kept)) << "the link went, not its target";
    EXPECT_EQ(kind(LogOperation::UserLogKind)->currentCount(), 0);

    log.clear();
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.removeSystemLogs(); }));
    // No resume() follows: stop() alone has to wake the paused removal, which leaves one of the
    // two folders listed.
    op.stop();
    ASSERT_TRUE(worker.join()) << "not woken";
    EXPECT_EQ(op.systemLogs().size(), 1);
    op.removeSystemLogs();
    EXPECT_EQ(op.systemLogs().size(), 1) << "a removal started while stopped removes nothing";
    // The stopped run gave one entry and its closing notice, the second run a closing notice
    // alone: 2 + 1.
    EXPECT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines().last(), QStringLiteral("removingSystemLogCache nil"));
    op.reset();
    op.removeSystemLogs();
    EXPECT_TRUE(op.systemLogs().isEmpty());
    EXPECT_FALSE(lexists(t.path(QStringLiteral("/Library/Logs/DiagnosticReports"))));
    EXPECT_FALSE(lexists(t.path(QStringLiteral("/private/var/log/asl"))));
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("/Library/Logs"))).isDir());
}
