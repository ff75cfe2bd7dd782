#include "ToolBoxFixture.h"

#include "Dunmere/model/app/AppClearEntity.h"
#include "support/FakeHelper.h"
#include "support/SampleMac.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace RovoRodozoz::ToolBoxTest;

// The Sketch tile on the whole sample Mac: its installation is found, its data
// where the reset looks, and the clean takes exactly what stays ticked.
TEST(ToolBoxSampleMac, SketchResetRemovesExactlyTheTickedData)
{
    ToolPage t;
    ASSERT_TRUE(SampleMac::build(t.tree.root(), t.tree.user()));
    FakeHelper helper;
    t.open();
    t.page->onBlockClick(QVariant(qint64(2)));
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(',')).toStdString();
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == 3; }));
    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    EXPECT_EQ(record->appBundleIdentifer(), QStringLiteral("com.bohemiancoding.sketch3"));
    const QString caches = t.tree.path(QStringLiteral("~/Library/Caches/"));
    QStringList found;
    for (const ItemType type : AppClearEntity::categoryOrder()) {
        for (const auto& item : record->items(type))
            found.append(item->path());
    }
    for (const QString& p : QStringList { caches + QStringLiteral("com.bohemiancoding.sketch3"),
             caches + QStringLiteral("BohemianCoding/Sketch"),
             t.tree.path(QStringLiteral("~/Library/Saved Application State/com.bohemiancoding.sketch3.savedState")),
             t.tree.path(QStringLiteral("~/Library/Logs/Sketch.log")) })
        EXPECT_TRUE(found.contains(p)) << p.toStdString();
    EXPECT_EQ(t.page->selectedSize(), t.page->scannedSize());

    // The crash reports stay.
    for (const auto& node : record->bindingItems()) {
        if (node->nodeType() == typeNumber(ItemType::CrashLogs))
            node->setCheckState(0, true, nullptr);
    }
    t.page->dataChanged();
    QStringList chosen;
    for (const ItemType type : AppClearEntity::categoryOrder()) {
        for (const auto& item : record->items(type)) {
            if (item->checkState() == 1)
                chosen.append(item->path());
        }
    }
    EXPECT_FALSE(chosen.isEmpty());
    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == 5; }));
    t.page->waitForWorker();
    t.shot("sketch-5-result");
    quint64 lost = 0;
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    EXPECT_TRUE(QFileInfo::exists(t.tree.path(QStringLiteral("/Applications/Sketch.app/Contents/MacOS/Sketch"))));
}
