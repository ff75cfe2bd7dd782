/*
 * Takes one application after another through listing, leftover scan and removal in a fresh tree,
 * and compares the whole tree before and after. The fixture knows which leftovers belong to which
 * application, so the scan is checked type by type first, and the removal afterwards against the
 * same lists. The cache folder and the catalogue are shared by the process, so each round sets
 * them at its start and clears them at its end.
 */
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"

#include "Corvath/util/GeneralUtility.h"
#include "support/UninstallFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Answers yes to every record, so that the listing goes on to the leftovers of each application.
class Screen : public AppsDelegate {
public:
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return true; }
};

QStringList pathsOf(const AppItemList& items)
{
    QStringList out;
    for (const auto& item : items)
        out.append(item->path());
    out.sort();
    return out;
}

} // namespace

// From the listing of the Applications folders through the scan to the
// removal: the chosen application and exactly its leftovers leave the disk;
// every file of every other application, of the same vendor or not, stays.
TEST(UninstallEndToEnd, RemovesOneApplicationWithExactlyItsLeftovers)
{
    for (const char* chosen : { "Foo", "Orbit Sync", "Pixel" }) {
        const QString name = QLatin1String(chosen);
        UninstallFixture f;
        RuntimeVar::shared().setCacheFolderPath(f.tree().folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        const QMap<QString, QByteArray> before = f.snapshot();
        const QStringList tilesBefore = f.dockGuids();

        UninstallOperation op;
        Screen screen;
        op.setDelegate(&screen);
        op.queryUninstallApplications({ GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::userApplicationPath() });
        std::shared_ptr<AppUninstallEntity> record;
        for (const auto& r : op.uninstallApplist()) {
            if (r->appName() == name)
                record = r;
        }
        ASSERT_TRUE(record) << chosen;
        EXPECT_EQ(op.uninstallApplist().size(), f.apps().size()) << chosen;

        const QMap<qint64, QStringList> expected = f.leftovers(name);
        // A type without leftovers has no key in the map and yields an empty list, so finding
        // anything of that type fails too.
        for (qint64 type = 0; type <= 10; ++type)
            EXPECT_EQ(pathsOf(record->itemsOfType(type)), expected.value(type)) << chosen << ", type " << type;

        record->buildItemNodesWithCheckState(CheckState::On);
        record->setCheckState(CheckState::On, true, nullptr);
        op.removeDetailUninstallApplications();
        EXPECT_FALSE(op.authFailed()) << chosen;

        const QDir root(f.tree().root());
        QStringList gone;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            for (const QString& path : it.value()) {
                EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
                gone.append(root.relativeFilePath(path));
            }
        }
        const QString dock = root.relativeFilePath(f.dockPlist());
        const QMap<QString, QByteArray> after = f.snapshot();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString& path = it.key();
            // The slash keeps a neighbour apart: with "Foo" gone, "Foo/x" counts as removed but
            // "Foobar" does not.
            const bool removed = std::any_of(gone.cbegin(), gone.cend(),
                [&](const QString& g) { return path == g || path.startsWith(g + QLatin1Char('/')); });
            // A Dock tile is an entry inside the plist, so with type 9 the file stays but its
            // content changes. It is left out here and checked through its tiles below.
            if (removed || (path == dock && expected.contains(9)))
                continue;
            EXPECT_EQ(after.value(path), it.value()) << chosen << ": " << qPrintable(path);
        }
        QStringList tilesAfter = tilesBefore;
        if (expected.contains(9))
            tilesAfter.removeAll(QStringLiteral("101"));
        // Compared as lists, so the remaining tiles must also keep their order.
        EXPECT_EQ(f.dockGuids(), tilesAfter) << chosen;
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
    }
}
