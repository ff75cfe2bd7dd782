#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/AppKit/TransitionOverlay.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Lists/SpecialAppItemView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"
#include "TileTitles.h"
#include "TreeTopRow.h"
#include "support/HeldClock.h"
#include "support/HeldRemoval.h"
#include "support/HoldInsideItem.h"
#include "support/LockedForTheUser.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/Shots.h"
#include "support/StoppedNote.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"
#include "support/WaitFor.h"
#include "support/WithoutFileOverride.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;
using Platform::AppKit::TransitionOverlay;

namespace {

void clickWidget(QWidget* w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release);
}

QString tr_(const char* key) { return Platform::localized(QLatin1String(key)); }

QImage stepImage(const char* name) { return ExtendTool::getImage(QLatin1String(name)); }

// The sample Mac (with its applications of each special kind), the page on
// it, and the feed's custom identifiers.
struct SpecialPage {
    MacTree tree;
    QTemporaryDir shots;
    AdModelConfig savedAds;
    std::unique_ptr<QWidget> window;
    // Owned by the window.
    struct {
        SpecialUninstallViewController* p = nullptr;
        SpecialUninstallViewController* get() const { return p; }
        SpecialUninstallViewController* operator->() const { return p; }
    } page;

    explicit SpecialPage(const QStringList& customIds = {})
    {
        Platform::Dispatch::setTimeScale(0.001);
        EXPECT_TRUE(SampleMac::build(tree.root(), tree.user()));
        RuntimeVar::shared().setCacheFolderPath(tree.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        savedAds = RuntimeStatus::shared().adConfig();
        AdModelConfig ads = savedAds;
        ads.appIdentifiers = customIds;
        RuntimeStatus::shared().setAdConfig(ads);
        window = std::make_unique<QWidget>();
        window->resize(750, 660);
        page.p = new SpecialUninstallViewController(nullptr, window.get());
        page->resize(750, 660);
        // A free alert host in the window, so the page's questions reach the tests' answers.
        (new AlertSuperView(QRectF(), window.get()))->hide();
        window->show();
        QCoreApplication::processEvents();
    }
    ~SpecialPage()
    {
        window.reset();
        RuntimeStatus::shared().setAdConfig(savedAds);
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
        Platform::Dispatch::setTimeScale(1);
    }
    void load()
    {
        page->preLoadAppData();
        ASSERT_TRUE(waitFor([&] { return page->loadCompleted(); }));
        page->waitForLoad();
        QCoreApplication::processEvents();
    }
    // Runs the page's transitions to their end.
    void settleTransitions()
    {
        Animator::shared().advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A settled state: every text fits at both sizes, and a picture of it.
    void shot(const char* name)
    {
        settleTransitions();
        EXPECT_TRUE(TextFit::fitsAtSizes(window.get(), [this](QSize s) {
            window->resize(s);
            page->resize(s);
        })) << name;
        saveShot(page->grab().toImage(), shots.path(), QLatin1String(name), QStringLiteral("special-"));
    }
    static QStringList names(const QList<SpecialUninstallViewController::Record>& list)
    {
        QStringList out;
        for (const auto& r : list)
            out.append(r->appDisplayName());
        out.sort();
        return out;
    }
    // Every entry below the root: kind and size and content digest, or link target.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> out;
        const QDir root(tree.root());
        QDirIterator it(tree.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            QByteArray v;
            if (info.isSymLink()) {
                v = "link " + info.symLinkTarget().toUtf8();
            } else if (info.isDir()) {
                v = "dir";
            } else {
                QFile f(path);
                v = "file " + QByteArray::number(info.size());
                if (f.open(QIODevice::ReadOnly))
                    v += ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
            }
            out.insert(root.relativeFilePath(path), v);
        }
        return out;
    }
};

// What removing a record's executables frees, measured off the GUI thread as du would.
quint64 measuredOffGui(const SpecialUninstallViewController::Record& app)
{
    quint64 sum = 0;
    std::thread([&] {
        for (const auto& item : app->itemsOfType(ItemType::Executables))
            sum += ItemSize::measure(item->path()).value_or(0);
    }).join();
    return sum;
}

} // namespace

// The list tiles' titles are drawn alike, whole, on the pages of the window's two sizes
// (1000x660 and 900x580 less the sidebar): a longer title wraps rather than shrinks.
TEST(SpecialUninstallPage, TileTitlesMatchTheirNeighbours)
{
    SpecialPage t;
    for (const QSize size : { QSize(750, 660), QSize(650, 580) }) {
        t.window->resize(size);
        t.page->resize(size);
        QCoreApplication::processEvents();
        QList<BlockClickView*> row;
        for (int i = 0; t.page->block(i); ++i)
            row.append(t.page->block(i));
        ASSERT_EQ(row.size(), 4);
        expectTileTitlesAlike(row, "list tiles at " + std::to_string(size.width()));
    }
}

// Every list shows each application at its size: the worker measures a record before
// the page gets it, the custom list's too, and the GUI thread only reads the figure.
TEST(SpecialUninstallPage, ListsShowTheSizesTheWorkerMeasured)
{
    SpecialPage p({ QStringLiteral("com.brightloom.Notely") });
    auto* page = p.page.get();
    const qint64 walks = Platform::WalkContext::walksOnGuiThread();
    p.load();
    ASSERT_TRUE(waitFor([&] { return !page->customApps().isEmpty(); }));
    page->waitForLoad();
    for (qint64 filter = 0; filter <= 3; ++filter) {
        SCOPED_TRACE(filter);
        page->gotoChoicePanel();
        clickWidget(page->block(int(filter)));
        QCoreApplication::processEvents();
        const auto list = page->bindAppItems();
        ASSERT_FALSE(list.isEmpty());
        const QList<QWidget*> tiles = page->appTiles();
        ASSERT_EQ(tiles.size(), list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(list[i]->appDisplayName().toStdString());
            const quint64 expected = measuredOffGui(list[i]);
            EXPECT_GT(expected, 0u);
            EXPECT_EQ(list[i]->appSize(), expected);
            auto* tile = qobject_cast<SpecialAppItemView*>(tiles[i]);
            ASSERT_TRUE(tile);
            // Written as the App Uninstall list writes the same application's size.
            EXPECT_EQ(tile->lbAppSize()->stringValue(), SizeText::sizeText(expected));
        }
    }
    EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks);
    p.shot("sizes");
}

TEST(SpecialUninstallPage, CustomIdentifiersAreCheckedBeforeTheyChooseAnything)
{
    const struct {
        const char* id;
        bool ok;
    } cases[] = {
        { "com.brightloom.Notely", true },
        { "io.bramblemap.Bramblemap", true },
        { "net.nimble-root.App2", true },
        { "", false },
        { "Notely", false }, // one part only
        { "com..Notely", false }, // empty part
        { ".com.Notely", false }, // leading dot
        { "com.Notely.", false }, // trailing dot
        { "../../Library/x", false }, // a path
        { "com.brightloom.Notely\n", false },
        { "com.bright loom.Notely", false },
        { "com.apple.Safari", false }, // the system's own
        { "COM.APPLE.finder", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomAppIdentifiers::isAcceptable(QString::fromUtf8(c.id)), c.ok) << c.id;
    EXPECT_FALSE(CustomAppIdentifiers::isAcceptable(QStringLiteral("a.") + QString(260, QLatin1Char('b'))));

    MacTree tree;
    ASSERT_TRUE(SampleMac::build(tree.root(), tree.user()));
    const QStringList paths = CustomAppIdentifiers::resolvedPaths({ QStringLiteral("com.brightloom.Notely"),
        QStringLiteral("com.apple.Safari"), QStringLiteral("net.unknown.Nothing"), QStringLiteral("../Notely"),
        QStringLiteral("com.brightloom.Notely") });
    ASSERT_EQ(paths.size(), 1);
    EXPECT_TRUE(paths.first().endsWith(QStringLiteral("/Applications/Notely.app")));
}

// The four lists of the sample Mac, then one application removed from each
// list: the disk loses exactly that application and its leftovers.
TEST(SpecialUninstallPage, RemovesOneApplicationFromEachList)
{
    SpecialPage p({ QStringLiteral("com.brightloom.Notely"), QStringLiteral("com.apple.Safari"),
        QStringLiteral("net.unknown.Nothing"), QStringLiteral("../../Library") });
    auto* page = p.page.get();
    EXPECT_EQ(page->contentShown(), page->choicePanel());
    p.shot("start");
    // The custom list is built at once, system applications and malformed identifiers left out.
    ASSERT_TRUE(waitFor([&] { return !page->customApps().isEmpty(); }));
    EXPECT_EQ(SpecialPage::names(page->customApps()), QStringList { QStringLiteral("Notely") });

    // A block before any load shows the empty list with its refresh link.
    clickWidget(page->block(0));
    EXPECT_EQ(page->contentShown(), page->mainPanel());
    EXPECT_EQ(page->filterType(), 0);
    EXPECT_EQ(page->dataShown(), page->noDataPanel());
    p.shot("no-data");

    page->refreshAppData();
    EXPECT_EQ(page->dataShown(), page->loadingPanel());
    ASSERT_TRUE(waitFor([&] { return page->loadCompleted(); }));
    page->waitForLoad();
    QCoreApplication::processEvents();
    EXPECT_EQ(SpecialPage::names(page->i386Apps()),
        (QStringList { QStringLiteral("Ferrowind"), QStringLiteral("Quillbox"), QStringLiteral("Sparrowcast") }));
    EXPECT_EQ(SpecialPage::names(page->nonDefaultApps()),
        (QStringList { QStringLiteral("Bramblemap"), QStringLiteral("Inkpost") }));
    EXPECT_EQ(SpecialPage::names(page->uncertainApps()), QStringList { QStringLiteral("Nimbleroot") });
    EXPECT_EQ(page->dataShown(), page->dataPanel());
    EXPECT_EQ(page->appTiles().size(), 3);
    p.shot("list-32-bit");
    // The sample's longest version, on the chosen application's first step.
    const auto tiles = page->bindAppItems();
    for (qsizetype i = 0; i < tiles.size(); ++i)
        if (tiles[i]->appDisplayName() == QLatin1String("Sparrowcast"))
            clickWidget(page->appTiles().at(i));
    ASSERT_EQ(page->lbVersion()->stringValue(), QStringLiteral("0.9.12"));
    p.shot("chosen-long-version");

    const struct {
        qint64 filter;
        const char* app;
        const char* id;
    } removals[] = {
        { 0, "Ferrowind", "com.quarrystone.Ferrowind" },
        { 1, "Bramblemap", "io.bramblemap.Bramblemap" },
        { 2, "Nimbleroot", "net.nimbleroot.Nimbleroot" },
        { 3, "Notely", "com.brightloom.Notely" },
    };
    for (const auto& r : removals) {
        SCOPED_TRACE(r.app);
        const QMap<QString, QByteArray> before = p.snapshot();
        page->gotoChoicePanel();
        clickWidget(page->block(int(r.filter)));
        ASSERT_EQ(page->filterType(), r.filter);
        const auto list = page->bindAppItems();
        qsizetype row = -1;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i]->appDisplayName() == QLatin1String(r.app))
                row = i;
        ASSERT_GE(row, 0);
        ASSERT_EQ(page->appTiles().size(), list.size());
        clickWidget(page->appTiles().at(row));
        const auto record = list[row];
        ASSERT_EQ(page->selAppEntity(), record);
        EXPECT_EQ(page->contentShown(), page->processPanel());
        // The application's own first step: its name in the title and the
        // invitation line, its version, step one lit.
        QCoreApplication::processEvents();
        EXPECT_EQ(page->processBoxShown(), page->infoPanel());
        EXPECT_EQ(page->lbMainTitle()->stringValue(), QLatin1String(r.app));
        EXPECT_EQ(page->tvAppTitle()->string(),
            tr_("Text_App_Uninstall").replace(QStringLiteral("%@"), QLatin1String(r.app)));
        EXPECT_TRUE(page->tvAppTitle()->isVisible());
        EXPECT_FALSE(page->lbVersion()->stringValue().isEmpty());
        EXPECT_EQ(page->stepMark(0)->image(), stepImage("One_Step"));
        EXPECT_EQ(page->stepMark(1)->image(), stepImage("Two_Step_Pale"));
        EXPECT_TRUE(page->ivHome()->isVisible());
        if (r.filter == 0)
            p.shot("chosen");
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Scanned; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(page->processBoxShown(), page->selectedPanel());
        EXPECT_EQ(page->stepMark(1)->image(), stepImage("Two_Step"));
        EXPECT_EQ(page->stepMark(2)->image(), stepImage("Three_Step_Pale"));
        EXPECT_TRUE(page->tvSelected()->string().contains(SizeText::sizeText(page->selectedSize())));
        if (r.filter == 0)
            p.shot("scanned");
        EXPECT_GT(page->selectedCount(), 1u);
        if (r.filter == 0) {
            HeldClock held;
            // The tree slides in from the right, whole: the categories and their items.
            page->onDetailClick();
            EXPECT_EQ(page->contentShown(), page->detailPanel());
            ASSERT_TRUE(TransitionOverlay::of(page->contentBox()));
            EXPECT_EQ(page->contentBox()->layer()->runningTransition()->subtype(), QStringLiteral("fromRight"));
            qsizetype rows = 0;
            for (const auto& node : page->bindDetailData())
                rows += 1 + node->childs().size();
            EXPECT_EQ(page->ovAppDetail()->numberOfRows(), rows);
            EXPECT_TRUE(page->tvDescribe()->string().contains(SizeText::sizeText(page->selectedSize())));
            p.shot("tree");
            expectTreeOpensAtItsTopRow(page->detailPanel(), page->ovAppDetail());
            page->onBackClick();
            EXPECT_EQ(page->contentShown(), page->processPanel());
            EXPECT_EQ(page->contentBox()->layer()->runningTransition()->subtype(), QStringLiteral("fromLeft"));
            p.settleTransitions();
        }
        page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Done; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(page->processBoxShown(), page->resultPanel());
        EXPECT_EQ(page->stepMark(2)->image(), stepImage("Three_Step"));
        EXPECT_GT(page->cleanedSize(), 0u);
        EXPECT_TRUE(page->tvResult()->string().contains(tr_("Text_Shared")));
        EXPECT_FALSE(page->ivHome()->isVisible());
        if (r.filter == 0)
            p.shot("result");
        page->onProcessClick(); // close the result: nothing is left, so it leaves every list
        QCoreApplication::processEvents();
        EXPECT_EQ(page->contentShown(), page->mainPanel());
        EXPECT_FALSE(page->selAppEntity());
        for (qint64 f = 0; f <= 3; ++f)
            EXPECT_FALSE(SpecialPage::names(page->listOf(f)).contains(QLatin1String(r.app))) << f;
        EXPECT_EQ(page->appTiles().size(), page->bindAppItems().size());

        // Gone: the bundle and its leftovers; everything else as it was.
        const QMap<QString, QByteArray> after = p.snapshot();
        QStringList gone;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // The Dock loses the application's tile.
            if (after.value(it.key()) == it.value() || it.key().endsWith(QLatin1String("com.apple.dock.plist")))
                continue;
            gone.append(it.key());
            EXPECT_TRUE(it.key().contains(QLatin1String(r.app)) || it.key().contains(QLatin1String(r.id)))
                << "changed but not the application's: " << qPrintable(it.key());
        }
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            EXPECT_TRUE(before.contains(it.key())) << "new: " << qPrintable(it.key());
        EXPECT_TRUE(std::any_of(gone.cbegin(), gone.cend(),
            [&](const QString& g) { return g.endsWith(QLatin1String(r.app) + QStringLiteral(".app")); }));
        EXPECT_TRUE(std::any_of(gone.cbegin(), gone.cend(), [&](const QString& g) {
            return g.endsWith(QStringLiteral("Preferences/") + QLatin1String(r.id) + QStringLiteral(".plist"));
        }));
    }
    // The others stay in the 32-bit list.
    page->gotoChoicePanel();
    clickWidget(page->block(0));
    EXPECT_EQ(SpecialPage::names(page->bindAppItems()),
        (QStringList { QStringLiteral("Quillbox"), QStringLiteral("Sparrowcast") }));
    // The emptied custom list shows the no-data text.
    clickWidget(page->block(3));
    EXPECT_EQ(page->dataShown(), page->noDataPanel());
}

// A refresh after a load builds the lists anew instead of appending, and a
// refresh while a load runs is ignored, so one catalogue never runs two loads.
// The header's menu marks the list shown, however it was opened (from its tile or from the
// menu itself), and opens below the header, clear of the list's title.
TEST(SpecialUninstallPage, TheListMenuMarksTheListShownAndOpensBelowTheTitle)
{
    SpecialPage p;
    p.load();
    auto* page = p.page.get();
    DropListView* menu = page->chooseOptions();
    Platform::AppKit::TableView* rows = menu->popoverViewController()->deviceItemList();
    auto openMenu = [&] {
        // A press and release on the chevron, as the user opens it.
        const QRectF a = menu->arrowArea().boundingRect();
        const QPointF at(a.center().x(), menu->height() - a.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(menu, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(menu, &release);
        EXPECT_TRUE(menu->popover()->isShown());
    };
    // What the open menu marks: as it opens, and once its rows are made again.
    auto marked = [&] {
        const qint64 atOnce = rows->selectedRow();
        QTest::qWait(20);
        QCoreApplication::processEvents();
        return rows->selectedRow() == atOnce ? atOnce : -2;
    };
    // The page as wide as the window leaves it at 1000x660 and at 900x580.
    for (const QSize size : { QSize(750, 660), QSize(650, 580) }) {
        p.window->resize(size);
        page->resize(size);
        // A list opened from its tile after one further down (as Suggested, then Outside).
        for (const int list : { 3, 1, 2, 0 }) {
            page->gotoChoicePanel();
            clickWidget(page->block(list));
            ASSERT_EQ(page->filterType(), list);
            openMenu();
            EXPECT_EQ(marked(), list) << "opened from tile " << list;
            EXPECT_EQ(menu->selectItem()->identify(), list);
            // The menu's top is at or below the header's bottom, where the title ends.
            const QRect shown = menu->popover()->frameView()->geometry();
            const QPoint headerBottom = menu->mapToGlobal(QPoint(0, menu->height()));
            const DropSelectorView::Placement placed = menu->placeContent(menu->bounds());
            const double titleBottom = menu->mapToGlobal(QPointF(0, menu->height() - placed.text.top())).y();
            EXPECT_GE(shown.top(), headerBottom.y()) << list << " at " << size.width();
            EXPECT_GE(shown.top(), titleBottom) << list << " at " << size.width();
            // The menu hangs from the chevron at the window's right end, inside the window.
            const QRect window(p.window->mapToGlobal(QPoint(0, 0)), p.window->size());
            EXPECT_TRUE(window.contains(shown))
                << list << " at " << size.width() << ": " << shown.right() + 1 << " past " << window.right() + 1;
            // Then the next list picked from the menu itself.
            const int next = (list + 3) % 4;
            QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rectOfRow(next).center().toPoint());
            ASSERT_EQ(page->filterType(), next);
            EXPECT_FALSE(menu->popover()->isShown());
            openMenu();
            EXPECT_EQ(marked(), next) << "picked from the menu after tile " << list;
            menu->closePopover();
        }
    }
}

TEST(SpecialUninstallPage, RefreshRebuildsTheListsOnce)
{
    SpecialPage p;
    p.page->preLoadAppData();
    p.page->refreshAppData(); // while loading
    ASSERT_TRUE(waitFor([&] { return p.page->loadCompleted(); }));
    p.page->waitForLoad();
    QCoreApplication::processEvents();
    const QStringList first = SpecialPage::names(p.page->i386Apps()) + SpecialPage::names(p.page->nonDefaultApps())
        + SpecialPage::names(p.page->uncertainApps());
    EXPECT_EQ(first.size(), 6);

    for (int round = 0; round < 2; ++round) {
        p.page->refreshAppData();
        EXPECT_TRUE(p.page->isLoadingData());
        p.page->preLoadAppData(); // ignored while the load runs
        ASSERT_TRUE(waitFor([&] { return p.page->loadCompleted(); }));
        p.page->waitForLoad();
        QCoreApplication::processEvents();
        const QStringList again = SpecialPage::names(p.page->i386Apps()) + SpecialPage::names(p.page->nonDefaultApps())
            + SpecialPage::names(p.page->uncertainApps());
        EXPECT_EQ(again, first);
    }
}

// A confirmed stop returns once the scan's worker has; the next scan then
// finds exactly what a scan finds, and giving up returns to the list.
TEST(SpecialUninstallPage, StopThenScanAgainAndGiveUp)
{
    SpecialPage p;
    p.load();
    auto* page = p.page.get();
    clickWidget(page->block(2));
    ASSERT_EQ(page->appTiles().size(), 1);
    clickWidget(page->appTiles().first());
    SpecialUninstallViewController* steps = page;
    const auto record = page->selAppEntity();
    ASSERT_TRUE(record);
    EXPECT_TRUE(page->ivHome()->isVisible());

    steps->alerts().setRunner(
        [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return 1; });
    steps->onProcessClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->ivHome()->isVisible());
    // Hold the worker at its first stop question, as a slow disk would.
    page->uninstallOP()->pause();
    ASSERT_TRUE(waitFor([&] { return steps->isWorking(); }));
    steps->onStopClick();
    EXPECT_FALSE(steps->isWorking());
    EXPECT_EQ(PageStep(record->processState()), PageStep::Ready);
    QCoreApplication::processEvents();

    steps->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Scanned; }));
    const quint64 found = record->totalCount();
    EXPECT_GT(found, 1u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->ivHome()->isVisible());

    int asked = 0;
    page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++asked;
        return 1;
    });
    clickWidget(page->ivHome());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PageStep(record->processState()), PageStep::Ready);
    EXPECT_FALSE(page->selAppEntity());
    EXPECT_EQ(page->contentShown(), page->mainPanel());
    EXPECT_TRUE(QFileInfo::exists(record->appPath()));

    // Chosen again, a fresh scan finds the same.
    clickWidget(page->appTiles().first());
    steps->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Scanned; }));
    EXPECT_EQ(record->totalCount(), found);

    // The tree's change notices reach the page: with everything unticked in
    // the tree, the totals follow and the remove button only warns.
    ASSERT_EQ(steps->selectedCount(), found);
    RefreshList changed;
    record->setCheckState(CheckState::Off, true, &changed);
    record->notifyCheckStateChanged(CheckState::Off, &changed);
    ASSERT_TRUE(waitFor([&] { return steps->selectedCount() == 0; }));
    EXPECT_EQ(steps->selectedSize(), 0u);
    QStringList warned;
    steps->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        warned.append(title);
        return 1;
    });
    steps->onProcessClick();
    EXPECT_EQ(warned, QStringList { Platform::localized(QStringLiteral("Alert_Remove_Warning_Title")) });
    QCoreApplication::processEvents();
    EXPECT_EQ(PageStep(record->processState()), PageStep::Scanned);
    EXPECT_TRUE(QFileInfo::exists(record->appPath()));
}

namespace {

// The uncertain list's application with a large cache folder of its own, chosen and scanned:
// the folder's path.
QString scanWithLargeItem(SpecialPage& p)
{
    const QString big = p.tree.path(QStringLiteral("~/Library/Caches/net.nimbleroot.Nimbleroot"));
    for (int i = 0; i < 200; ++i)
        p.tree.file(QStringLiteral("~/Library/Caches/net.nimbleroot.Nimbleroot/blob-%1").arg(i), QByteArray(8192, 'x'));
    p.load();
    auto* page = p.page.get();
    clickWidget(page->block(2));
    if (page->appTiles().size() != 1)
        return QString();
    clickWidget(page->appTiles().first());
    const auto record = page->selAppEntity();
    page->onProcessClick();
    if (!waitFor([&] { return PageStep(record->processState()) == PageStep::Scanned; }))
        return QString();
    QCoreApplication::processEvents();
    for (const auto& item : record->itemsOfType(ItemType::Caches))
        if (item->path() == big)
            return big;
    return QString();
}

// What the ticked leftovers still on disk add up to, as the review lists them.
quint64 listedSize(const SpecialUninstallViewController::Record& record)
{
    quint64 all = 0;
    for (const auto& category : record->bindingItems())
        for (const auto& row : category->childs())
            all += row->totalSize();
    return all;
}

} // namespace

// While removing, the title and the bar show what has left the disk, also inside one
// large leftover, never the size chosen; Stop ends the removal there and the review
// gives what is left.
TEST(SpecialUninstallPage, TheRemovalFigureIsWhatLeftTheDiskInsideALargeItem)
{
    SpecialPage p;
    const QString big = scanWithLargeItem(p);
    ASSERT_FALSE(big.isEmpty());
    auto* page = p.page.get();
    const auto record = page->selAppEntity();
    const quint64 chosen = page->selectedSize();
    UninstallOperation* op = page->uninstallOP();
    HoldInsideItem hold(big, { 20, 120 }, [op] { return op->isStop(); });
    page->alerts().setRunner(
        [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return 1; });
    page->onStartRemove();
    auto shows = [&](const char* when) {
        QString figure;
        double part = 0;
        const bool shown = waitFor([&] {
            // The items reported so far may still be on their way.
            const quint64 removed = std::max(page->cleanedSize(), quint64(hold.freedAtHold()));
            figure = SizeText::sizeText(removed);
            part = double(removed) / double(chosen);
            return page->tvTitle()->string().contains(figure)
                && std::abs(page->progressBar()->progress() - part) < 1e-9;
        });
        EXPECT_TRUE(shown) << when << ": " << qPrintable(page->tvTitle()->string()) << " for " << qPrintable(figure)
                           << ", bar " << page->progressBar()->progress() << " for " << part;
        EXPECT_FALSE(page->tvTitle()->string().contains(SizeText::sizeText(chosen)))
            << when << ": the size chosen is not what has gone";
        return page->progressBar()->progress();
    };
    ASSERT_TRUE(hold.waitHeld()) << "the removal never reached the folder";
    const double first = shows("20 entries in");
    EXPECT_LT(first, 1.0);
    hold.release();
    ASSERT_TRUE(hold.waitHeld());
    EXPECT_GT(shows("120 entries in"), first) << "the bar moves inside one item";
    p.shot("removing-inside-an-item");

    page->onStopClick();
    EXPECT_FALSE(page->isWorking()) << "the stop returns once the worker has";
    EXPECT_EQ(PageStep(record->processState()), PageStep::Done);
    const qsizetype left = QDir(big).entryList(QDir::Files).size();
    EXPECT_GT(left, 0) << "the stop ended the removal inside the folder";
    EXPECT_LT(left, 200);
    QCoreApplication::processEvents();
    p.shot("after-a-stop");
    EXPECT_EQ(page->selectedSize(), listedSize(record)) << "what is left to remove";
    EXPECT_LT(page->selectedSize(), chosen);
}

// Pause and the Stop question hold a removal where it stands, inside a large leftover
// too: nothing more leaves the disk until Resume or Cancel; OK stops it there, and the
// result says so with what left the disk (du) and what stayed and why, without the check
// mark; Scan Again then lists what is on the disk.
TEST(SpecialUninstallPage, PauseAndTheStopQuestionHoldARemovalInsideAnItem)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        SpecialPage p;
        const QString big = scanWithLargeItem(p);
        ASSERT_FALSE(big.isEmpty());
        auto* page = p.page.get();
        const auto record = page->selAppEntity();
        const QStringList engine { p.tree.path(QStringLiteral("/engine-cache")) };
        int recounts = 0;
        page->setAppCountHandler([&](bool recount) { recounts += recount ? 1 : 0; });
        quint64 before = 0;
        HeldRemoval::Rig r;
        r.item = big;
        r.start = [&] {
            before = TreeDiff::duBytes(p.tree.root(), engine);
            page->onStartRemove();
        };
        r.pressProcess = [&] { page->onProcessClick(); };
        r.processTitle = [&] { return page->btnProcess()->title(); };
        r.pressStop = [&] { page->onStopClick(); };
        r.answer = [&](std::function<int32_t()> answer) {
            page->alerts().setRunner([answer](QWidget*, const QString&, const QString&, const QString&,
                                         const QString&) { return answer(); });
        };
        r.removing = [&] { return PageStep(record->processState()) == PageStep::Removing; };
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(PageStep(record->processState()), PageStep::Done);
            p.settleTransitions();
            p.shot("stopped-result");
            const quint64 gone = before - TreeDiff::duBytes(p.tree.root(), engine);
            EXPECT_EQ(page->cleanedSize(), gone);
            EXPECT_EQ(page->tvTitle()->string(), QStringLiteral("Stopped: %1 removed").arg(SizeText::sizeText(gone)));
            // The figure once, in the title line; under it only what stayed and why.
            EXPECT_EQ(page->tvResult()->string(), stoppedNote({ record }, big));
            EXPECT_EQ(page->btnProcess()->title(), QStringLiteral("Remove"));
            ASSERT_TRUE(page->btnRescan()->isVisibleTo(page));
            // Scan Again starts a fresh scan from the result.
            page->onRescanClick();
            ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Scanned; }));
            EXPECT_EQ(page->selectedSize(), listedSize(record)) << "the new review gives what its scan found";
        };
        HeldRemoval::run(r, by);
        // Stopped or not, the bundle may have gone: the applications are counted again.
        EXPECT_GT(recounts, 0);
    }
}

// By a user without an administrator's rights, with a folder only the system may change
// inside one of the application's leftovers: the rest goes, and the result says what stayed
// and why, its figure what left the disk.
TEST(SpecialUninstallPage, TheResultSaysWhatStayedAndWhyAndItsFigureIsWhatLeft)
{
    SpecialPage p;
    const QString big
        = p.tree.sizedFile(QStringLiteral("~/Library/Caches/net.nimbleroot.Nimbleroot/locked/big"), 20000);
    const QString locked = QFileInfo(big).path();
    const LockedForTheUser lockedForTheUser(locked);
    ASSERT_TRUE(lockedForTheUser.locked());
    ASSERT_FALSE(scanWithLargeItem(p).isEmpty());
    auto* page = p.page.get();
    const auto record = page->selAppEntity();
    const QStringList engine { p.tree.path(QStringLiteral("/engine-cache")) };
    const quint64 before = TreeDiff::duBytes(p.tree.root(), engine);
    page->onStartRemove();
    ASSERT_TRUE(waitFor([&] { return PageStep(record->processState()) == PageStep::Done; }));
    p.settleTransitions();
    const quint64 freed = before - TreeDiff::duBytes(p.tree.root(), engine);
    EXPECT_TRUE(QFileInfo::exists(big));
    EXPECT_EQ(page->cleanedSize(), freed);
    EXPECT_EQ(page->tvResult()->string(),
        SizeText::sizeText(freed) + QStringLiteral(" removed. Share\n1 item kept: no rights"));
    p.shot("kept-result");
}
