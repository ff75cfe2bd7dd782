#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// Runs the event loop until the condition holds; the limit only keeps a broken
// build from hanging, it is never what a passing run waits for.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Every file under root with its size.
QMap<QString, qint64> files(const QString& root)
{
    QMap<QString, qint64> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.insert(it.filePath(), it.fileInfo().size());
    }
    return out;
}

struct ToolPage {
    MacTree tree;
    QTemporaryDir shots;
    std::unique_ptr<QWidget> window;
    ToolBoxViewController* page = nullptr;
    QStringList alerts;
    int32_t answer = 1;

    ToolPage() { Platform::Dispatch::setTimeScale(0.001); }
    ~ToolPage()
    {
        window.reset();
        Platform::Dispatch::setTimeScale(1);
    }
    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(750, 620);
        page = new ToolBoxViewController({}, nullptr, window.get());
        page->resize(750, 620);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        page->alerts().setRunner([this](QWidget*, const QString& title, const QString&, const QString&,
                                     const QString&) {
            alerts.append(title);
            return answer;
        });
        window->show();
        QCoreApplication::processEvents();
    }
    void installXcode()
    {
        MacTree::App xcode;
        xcode.name = QStringLiteral("Xcode");
        xcode.bundleId = QStringLiteral("com.apple.dt.Xcode");
        tree.app(xcode);
    }
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage image = page->grab().toImage();
        image.save(shots.filePath(QLatin1String(name) + QStringLiteral(".png")));
        if (qEnvironmentVariableIsSet("RRZ_KEEP_SHOTS"))
            image.save(qEnvironmentVariable("RRZ_KEEP_SHOTS") + QLatin1Char('/') + QLatin1String(name)
                + QStringLiteral(".png"));
    }
};

} // namespace

// The road a user takes with the Xcode tile: scan, untick the snapshots,
// clean, read the result; the disk loses exactly the ticked files.
TEST(ToolBoxPage, XcodeResetScanUntickCleanRemovesOnlyTheTicked)
{
    ToolPage t;
    t.installXcode();
    const QString cache = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
    const QString snapshot
        = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    const QString derived
        = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj.o"), 3000);
    const QString unrelated = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.other.App/Cache.db"), 500);
    t.open();
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
    t.shot("0-tiles");

    t.page->onBlockClick(QVariant(qint64(1)));
    EXPECT_EQ(t.page->chooseType(), 1);
    EXPECT_EQ(t.page->contentShown(), t.page->dragPanel());
    EXPECT_EQ(t.page->step(), 0);
    t.shot("1-start");

    t.page->onStartClick();
    EXPECT_EQ(t.page->step(), 2);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    ASSERT_TRUE(waitFor([&] { return t.page->step() == 3; }));
    EXPECT_EQ(t.page->scannedSize(), 13000u);
    EXPECT_EQ(t.page->selectedSize(), 13000u);
    EXPECT_EQ(t.page->processShown(), t.page->selectedPanel());
    t.shot("3-scanned");

    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    ASSERT_EQ(record->items(ItemType::Snapshots).size(), 1);
    record->items(ItemType::Snapshots).at(0)->parent()->setCheckState(0, true, nullptr);
    t.page->dataChanged();
    EXPECT_EQ(t.page->selectedSize(), 9000u);

    const auto before = files(t.tree.root());
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), 4);
    t.shot("4-cleaning");
    ASSERT_TRUE(waitFor([&] { return t.page->step() == 5; }));
    t.page->waitForWorker();
    t.shot("5-result");
    const auto after = files(t.tree.root());
    QStringList gone;
    qint64 lost = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key())) {
            gone.append(it.key());
            lost += it.value();
        }
    EXPECT_EQ(gone, (QStringList { cache, derived })) << "only the ticked files go";
    EXPECT_TRUE(QFileInfo::exists(snapshot));
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    EXPECT_EQ(t.page->cleanedSize(), quint64(lost));
    EXPECT_EQ(t.page->processShown(), t.page->resultPanel());
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(','));

    // Done: back to the same tool's start panel with zeroed totals.
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), 1);
    EXPECT_EQ(t.page->contentShown(), t.page->dragPanel());
}

// What the page refuses or asks before it goes on.
TEST(ToolBoxPage, RefusalsAndConfirmations)
{
    ToolPage t;
    MacTree::App oldSketch;
    oldSketch.name = QStringLiteral("Sketch");
    oldSketch.bundleId = QStringLiteral("com.bohemiancoding.sketch2");
    t.tree.app(oldSketch);
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 100);
    t.open();

    // Only the current Sketch counts as installed; the page stays on the tiles.
    t.page->onBlockClick(QVariant(qint64(2)));
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Not Installed") });
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
    t.alerts.clear();

    // Home on the start panel: the tiles without a question.
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onHomeClick();
    EXPECT_TRUE(t.alerts.isEmpty());
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());

    // Stop outside a scan does nothing; nothing ticked refuses the clean.
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStopClick();
    EXPECT_TRUE(t.alerts.isEmpty());
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == 3; }));
    t.page->bindData().first()->setCheckState(0, true, nullptr);
    t.page->dataChanged();
    EXPECT_EQ(t.page->selectedCount(), 0u);
    t.page->onProcessClick();
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Nothing Selected") });
    EXPECT_EQ(t.page->step(), 3);

    // Home after a scan asks; cancel keeps everything, OK forgets the run.
    t.answer = 0;
    t.page->onHomeClick();
    EXPECT_EQ(t.page->step(), 3);
    EXPECT_FALSE(t.page->bindData().isEmpty());
    t.answer = 1;
    t.page->onHomeClick();
    EXPECT_EQ(t.page->step(), 1);
    EXPECT_TRUE(t.page->bindData().isEmpty());
    EXPECT_EQ(t.page->scannedSize(), 0u);
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
}
