/*
 * Checks how an application record's reports reach the screen as Qt signals of the bridge that is
 * set as its scan delegate. The first test scans on a worker job and follows the scan events
 * across threads; the second changes a row's tick and follows the change notice. In both, the
 * event loop has to run before the results are read, because delivery is queued.
 */
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// One application with a cache, and its record as the driver makes it.
struct OneApp {
    // The order of these three matters: the record keeps a pointer to the catalogue, so it is
    // declared last and destroyed first.
    MacTree t;
    AppOperation catalogue;
    std::shared_ptr<AppUninstallEntity> record;
    // A constructor cannot use gtest's fatal assertions, so a failed lookup leaves the record null
    // and each test asserts it first.
    OneApp()
    {
        MacTree::App a;
        a.name = QStringLiteral("Foo");
        a.bundleId = QStringLiteral("com.acme.foo");
        t.app(a);
        t.file(QStringLiteral("~/Library/Caches/com.acme.foo/x"), "x");
        catalogue.getAllAllowUninstallApps({});
        for (const auto& app : catalogue.allowUninstallApps()) {
            // Sets the factory for copy(), so that the copy is the uninstall record the cast below
            // expects.
            app->setMCopyClass(&AppUninstallEntity::create);
            record = std::dynamic_pointer_cast<AppUninstallEntity>(app->copy());
        }
        if (record)
            record->setAppOpera(&catalogue);
    }
};

} // namespace

// A record scanned on a job's worker tells the screen, on the GUI thread, in
// the order it reported; executable items come from threads of their own.
TEST(AppScanBridge, ARecordsScanReachesTheScreenInOrderOnTheGuiThread)
{
    OneApp m;
    ASSERT_TRUE(m.record);
    auto bridge = AppScanBridge::create();
    EXPECT_FALSE(bridge->answers(AppScanProtocol::Op::AppScanDetail)) << "unanswered until the screen says";
    EXPECT_FALSE(bridge->answers(AppScanProtocol::Op::AppScanStart)) << "nobody listens yet";
    m.record->setScanDelegate(bridge.get());

    // The context object of the connections. Qt runs their slots in the thread it lives in, so the
    // list and flags below need no lock.
    QObject screen;
    QStringList heard;
    bool offGuiThread = false;
    bool finished = false;
    auto add = [&](const QString& line) {
        offGuiThread = offGuiThread || QThread::currentThread() != qApp->thread();
        heard.append(line);
    };
    using Record = std::shared_ptr<AppUninstallEntity>;
    using Item = std::shared_ptr<AppItem>;
    QObject::connect(bridge.get(), &AppScanBridge::recordScanStarted, &screen,
        [&](const Record& r) { add(QStringLiteral("start ") + r->appName()); });
    QObject::connect(bridge.get(), &AppScanBridge::itemFound, &screen,
        [&](const Record&, const Item& item) { add(QStringLiteral("found ") + item->path()); });
    QObject::connect(bridge.get(), &AppScanBridge::itemTyped, &screen,
        [&](qint64 type, const Item& item) { add(QStringLiteral("item %1 ").arg(type) + item->path()); });
    QObject::connect(bridge.get(), &AppScanBridge::recordScanCompleted, &screen,
        [&](const Record& r) { add(QStringLiteral("completed ") + r->appName()); });
    QObject::connect(bridge.get(), &BridgeAdapter::jobFinished, &screen, [&] { finished = true; });
    EXPECT_TRUE(bridge->answers(AppScanProtocol::Op::AppScanStart));

    BridgeJob job(bridge, {});
    job.start([record = m.record] { record->startQueryBinaryDetails(); });
    // Waiting this way keeps the event loop turning, which queued signals need; a plain sleep on
    // this thread would hold them back until the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    const QString path = m.record->appPath();
    // The executable is heard twice, once as found and once under its type, 0. No events are
    // processed after the wait, so all four lines must arrive before jobFinished.
    EXPECT_EQ(heard,
        (QStringList { QStringLiteral("start Foo"), QStringLiteral("found ") + path, QStringLiteral("item 0 ") + path,
            QStringLiteral("completed Foo") }));
    EXPECT_FALSE(offGuiThread);
}

// The record finds the screen's change receiver through its scan delegate;
// the changed rows arrive queued, after the click that caused them.
TEST(AppScanBridge, RowChangesOfTheRecordsTreeArriveQueued)
{
    OneApp m;
    ASSERT_TRUE(m.record);
    auto bridge = AppScanBridge::create();
    m.record->setScanDelegate(bridge.get());
    m.record->startQueryBinaryDetails();
    m.record->startQueryOtherDetails();
    // Delivers whatever the two queries queued before the listener is connected, so notices holds
    // only what the tick causes.
    QCoreApplication::processEvents();

    QObject screen;
    QList<RefreshList> notices;
    QObject::connect(
        bridge.get(), &DataChangeBridge::rowsChanged, &screen, [&](const RefreshList& rows) { notices.append(rows); });
    const AppItemNodeList categories = m.record->buildItemNodesWithCheckState(CheckState::On);
    ASSERT_FALSE(categories.isEmpty());
    const auto row = categories.first()->childs().value(0);
    ASSERT_TRUE(row);
    row->setCheckState(CheckState::Off, true, nullptr);
    row->notifyCheckStateChanged(CheckState::Off, nullptr);
    // Still empty right after the call: a direct delivery would already have filled it.
    EXPECT_TRUE(notices.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.size(), 1);
    // The single notice ends with the record itself, the top of the tree whose row changed.
    EXPECT_EQ(notices[0].last().get(), m.record.get());
}
