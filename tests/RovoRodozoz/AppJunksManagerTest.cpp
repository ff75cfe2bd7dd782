/*
 * Drives ScanManager through a scan and a clean over a small made-up Mac home, then compares the
 * rows, the delegate's reports and the disk. scanApps leaves a single root ticked, so the counts
 * gathered by the page speak for the application junk root alone. It must run before a clean,
 * since it also fills appRoot. Results are read as soon as startScan and startClean return, with
 * no event loop in between.
 */
#include "RovoRodozoz/Junk/AppJunksManager.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/ScannerHome.h"
#include "support/WithoutFileOverride.h"

#include <QStringList>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace RovoRodozoz;

namespace {

struct Page : ScanCleanDelegate {
    QStringList cleaned;
    int scanCompletes = 0, cleanCompletes = 0;
    void nodeScanComplete(const Node&) override { ++scanCompletes; }
    void nodeCleanComplete(const Node&) override { ++cleanCompletes; }
    // The using line after this one keeps other nodeClean overloads of the base visible, which
    // this override would hide.
    void nodeClean(const Node&, const QString& name, quint64, quint64) override { cleaned << name; }
    using ScanCleanDelegate::nodeClean;
};

MacTree::App app(const QString& name, const QString& id)
{
    MacTree::App a;
    a.name = name;
    a.bundleId = id;
    return a;
}

class AppJunks : public ::testing::Test {
protected:
    // The shared status is released here before the scanner home is set, and again in TearDown
    // before that home is reset, so none made under one test's home is carried into the next. A
    // failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        RuntimeStatus::releaseShared();
        scannerHome.emplace(t.home());
        c.setDelegate(&page);
    }
    void TearDown() override
    {
        RuntimeStatus::releaseShared();
        scannerHome.reset();
    }

    // Scans with only the App root ticked; its rows by display name.
    QStringList scanApps()
    {
        const ScanNodeList roots = c.getScanNodes(nullptr);
        for (const auto& r : roots) {
            r->setCheckState(r->identify() == 1 ? CheckState::On : CheckState::Off);
            if (r->identify() == 1)
                appRoot = r;
        }
        c.startScan();
        QStringList names;
        for (const auto& row : appRoot->childs())
            names << row->valueForKey(QStringLiteral("appDisplayName")).toString();
        return names;
    }

    MacTree t;
    std::optional<ScannerHome> scannerHome;
    // Declared before the manager and so destroyed after it, because the manager is given a plain
    // pointer to this page.
    Page page;
    ScanManager c;
    std::shared_ptr<ScanNode> appRoot;
};

} // namespace

TEST_F(AppJunks, OnlyCachesCrashLogsSavedStateAndLogsOfApplicationsThatHaveThem)
{
    t.app(app(QStringLiteral("Alpha"), QStringLiteral("com.alpha.app")));
    t.app(app(QStringLiteral("Beta"), QStringLiteral("com.beta.app")));
    t.app(app(QStringLiteral("Photo"), QStringLiteral("com.adobe.photo")));
    t.sizedFile(QStringLiteral("~/Library/Caches/com.alpha.app/db"), 9000);
    t.sizedFile(QStringLiteral("~/Library/Logs/DiagnosticReports/Alpha_2024-01-01-100000_host.ips"), 3000);
    t.sizedFile(QStringLiteral("~/Library/Application Support/Alpha/data"), 3000);
    t.plist(QStringLiteral("~/Library/Preferences/com.beta.app.plist"), QVariantMap { { QStringLiteral("k"), 1 } });
    // Photo's cache is as large as Alpha's, so its missing row comes from the vendor rule and not
    // from a lack of junk.
    t.sizedFile(QStringLiteral("~/Library/Caches/com.adobe.photo/db"), 9000);

    EXPECT_EQ(scanApps(), QStringList { QStringLiteral("Alpha") })
        << "no row for preferences only, none for a vendor group";
    EXPECT_EQ(page.scanCompletes, 1);
    const auto alpha = std::dynamic_pointer_cast<AppUninstallEntity>(appRoot->childs().first());
    ASSERT_TRUE(alpha);
    QList<qint64> types;
    for (const auto& node : alpha->bindingItems())
        types << node->nodeType();
    EXPECT_EQ(types, (QList<qint64> { 4, 5 }));
    EXPECT_EQ(alpha->totalSize(), appRoot->totalSize());

    // The caches folder became read-only after the scan: the cache folder cannot go,
    // is not counted, and the clean goes on with the crash log.
    const QString caches = t.path(QStringLiteral("~/Library/Caches"));
    // Deleting an entry needs write permission on its parent folder, so read and enter rights
    // alone keep com.alpha.app in place. The crash log lies in another folder and can still go.
    ASSERT_TRUE(QFile::setPermissions(caches, QFile::ReadOwner | QFile::ExeOwner));
    runWithoutFileOverride([&] { c.startClean(); });
    QFile::setPermissions(caches, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(caches + QStringLiteral("/com.alpha.app")));
    EXPECT_EQ(page.cleaned.join(QLatin1Char('\n')).toStdString(),
        t.path(QStringLiteral("~/Library/Logs/DiagnosticReports/Alpha_2024-01-01-100000_host.ips")).toStdString());
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Application Support/Alpha/data"))));
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Caches/com.adobe.photo/db"))));
    EXPECT_EQ(page.cleanCompletes, 1);
}

// An empty list must not swallow the reports: one scan completion and one clean completion come
// even without a row, and the root keeps its tick.
TEST_F(AppJunks, NoApplicationStillCompletesTheRootOnce)
{
    EXPECT_TRUE(scanApps().isEmpty());
    EXPECT_EQ(page.scanCompletes, 1);
    EXPECT_EQ(appRoot->checkState(), CheckState::On);
    c.startClean();
    EXPECT_EQ(page.cleanCompletes, 1);
    EXPECT_TRUE(page.cleaned.isEmpty());
}
