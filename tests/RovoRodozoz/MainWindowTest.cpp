#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/PopUpButton.h"
#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/Lists/PopupView.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageHost/MainNodeItemCellView.h"
#include "RovoRodozoz/PageHost/PlaceholderPage.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Panels/SoftwareLimitViewController.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/Popover.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/Shots.h"
#include "support/TextFit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace RovoRodozoz;

namespace {
struct FreshState {
    FreshState()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    ~FreshState()
    {
        Platform::Dispatch::waitForGlobal();
        // Notices the window's nodes posted run now, not while the application is torn down.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
};

// A bound against a hang, not a speed test: it grows under a sanitizer.
int slowed(int ms) { return ms * std::max(1, qEnvironmentVariableIntValue("RRZ_TEST_SLOWDOWN")); }

// Runs the main loop until the condition holds (the dispatch time scale makes the pauses short).
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, slowed(5000)); }

// Every text of the window fits at its usual and at its smallest size.
::testing::AssertionResult textFits(QWidget* window)
{
    return TextFit::fitsAtSizes(
        window, [window](QSize s) { window->resize(s); }, { QSize(1000, 660), QSize(900, 580) });
}
} // namespace

TEST(MainWindow, FirstRunWithoutHelperShowsWelcomeThenRaiseAuthority)
{
    MacTree t;
    FreshState fresh;
    ASSERT_TRUE(SoftwareInfo::shared().isFirstRun);
    MainWindowController controller(true);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ASSERT_TRUE(waitFor([&] { return HUDView::showedVC() && HUDView::showedVC() == controller.startVC(); }));
    screenshot(controller.window(), QStringLiteral("FirstRunWelcome.png"));
    // No raise-authority panel while the welcome panel is up.
    QTest::qWait(20);
    EXPECT_EQ(controller.raiseAuthorityVC(), nullptr);

    QTest::mouseClick(controller.startVC()->view(), Qt::LeftButton);
    ASSERT_TRUE(
        waitFor([&] { return controller.raiseAuthorityVC() && HUDView::showedVC() == controller.raiseAuthorityVC(); }));
    screenshot(controller.window(), QStringLiteral("FirstRunRaiseAuthority.png"));
    // The installer is not among the resources here: a click only closes the panel.
    QTest::mouseClick(controller.raiseAuthorityVC()->view(), Qt::LeftButton);
    EXPECT_EQ(HUDView::showedVC(), nullptr);
}

TEST(MainWindow, LaterRunsShowNoWelcome)
{
    MacTree t;
    FreshState fresh;
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    ASSERT_FALSE(SoftwareInfo::shared().isFirstRun);
    {
        // With the helper answering, nothing covers the window.
        MainWindowController controller(false);
        controller.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
        QTest::qWait(50);
        EXPECT_EQ(HUDView::showedVC(), nullptr);
        EXPECT_EQ(controller.startVC(), nullptr);
        screenshot(controller.window(), QStringLiteral("LaterRun.png"));
    }
    // Without it, only the raise-authority panel comes. A click sent before it is up lands on
    // nothing: not on the junk page's Scan where the panel is about to be.
    MainWindowController controller(true);
    controller.showWindow();
    auto* junk = qobject_cast<JunkCleanViewController*>(controller.contentVC()->page(0));
    ASSERT_TRUE(junk);
    ASSERT_EQ(HUDView::showedVC(), nullptr);
    QWidget* scan = junk->btnProcess();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan->isVisible() || HUDView::showedVC(); }, 5000));
    ASSERT_EQ(HUDView::showedVC(), nullptr);
    const PageStep before = junk->step();
    QTest::mouseClick(scan, Qt::LeftButton, {}, scan->rect().center());
    ASSERT_TRUE(
        waitFor([&] { return controller.raiseAuthorityVC() && HUDView::showedVC() == controller.raiseAuthorityVC(); }));
    EXPECT_EQ(junk->step(), before);
    EXPECT_EQ(controller.startVC(), nullptr);
}

TEST(MainWindow, SidebarClicksMakeEachPageOnceAndSwitch)
{
    MacTree t;
    FreshState fresh;
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    // The extensions' tip with the widest figure its title takes.
    ExtensionsConfig ext = RuntimeStatus::shared().extConfig();
    ext.totalSize = 888'880'000;
    RuntimeStatus::shared().setExtConfig(ext);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    // The junk page is first.
    ASSERT_TRUE(host->page(0));
    EXPECT_EQ(host->contentBoxView(), host->page(0));
    EXPECT_TRUE(host->menuRow(0)->isSelected());

    for (int row : { 1, 2, 3, 4, 5, 0 }) {
        MainNodeItemCellView* cell = host->menuRow(row);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QWidget* page = host->page(row);
        ASSERT_TRUE(page) << row;
        EXPECT_EQ(host->contentBoxView(), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(host->tipBoxView(), static_cast<QWidget*>(host->tipPanel(row)));
        if (row == 2) {
            EXPECT_EQ(host->tipPanel(row)->tipTitle()->text(), QStringLiteral("Extensions take 888.88 MB"));
        }
        // Without word from the feed the Tool Box's tip says what it holds, as the others do.
        if (row == 4) {
            EXPECT_FALSE(host->tipPanel(row)->tipTitle()->text().isEmpty());
            EXPECT_FALSE(host->tipPanel(row)->tipDescrible()->toPlainText().isEmpty());
            EXPECT_FALSE(host->tipPanel(row)->tipIcon()->isHidden());
        }
        EXPECT_EQ(host->lastIndex(), row);
        // The extension page has no delegate, the others report to the host.
        EXPECT_EQ(host->pageDelegate(row) != nullptr, row != 2);
        // The rows hear of their check state on the main queue.
        EXPECT_TRUE(waitFor([&] {
            for (int other = 0; other < 6; ++other)
                if (host->menuRow(other)->isSelected() != (other == row))
                    return false;
            return true;
        })) << row;
        if (row == 3)
            screenshot(controller.window(), QStringLiteral("PageCustomUninstall.png"));
        EXPECT_TRUE(textFits(controller.window())) << row;
    }
    // Only the row under the pointer shows the hover look, also after a quick move.
    for (int row : { 2, 4 }) {
        MainNodeItemCellView* cell = host->menuRow(row);
        QTest::mouseMove(controller.window(), cell->mapTo(controller.window(), cell->rect().center()));
    }
    EXPECT_TRUE(waitFor([&] { return host->menuRow(4)->highlight() && !host->menuRow(2)->highlight(); }));
    // Clicking the chosen entry again makes no second page.
    QWidget* junk = host->page(0);
    QTest::mouseClick(host->menuRow(0), Qt::LeftButton, {}, host->menuRow(0)->rect().center());
    EXPECT_EQ(host->page(0), junk);
    // An identify outside the table opens the junk page.
    auto stray = std::make_shared<BaseNode>(9);
    stray->setIsContentNode(true);
    host->clickAtItem(stray);
    EXPECT_EQ(host->contentBoxView(), host->page(0));
}

// Nothing preloads the special page: its first showing lists the applications, so a block shows
// its list without a refresh.
TEST(MainWindow, TheSpecialPageListsTheApplicationsOnItsFirstShowing)
{
    MacTree t;
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), true);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    QTest::mouseClick(host->menuRow(5), Qt::LeftButton, {}, host->menuRow(5)->rect().center());
    auto* page = qobject_cast<SpecialUninstallViewController*>(host->page(5));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->contentShown(), page->choicePanel());
    ASSERT_TRUE(waitFor([&] { return page->loadCompleted(); }));
    page->waitForLoad();
    QCoreApplication::processEvents();
    QTest::mouseClick(page->block(0), Qt::LeftButton, {}, page->block(0)->rect().center());
    EXPECT_EQ(page->filterType(), 0);
    EXPECT_FALSE(page->i386Apps().isEmpty());
    EXPECT_EQ(page->dataShown(), page->dataPanel());
    EXPECT_EQ(page->appTiles().size(), page->i386Apps().size());
    EXPECT_TRUE(textFits(controller.window()));
    // Leaving and coming back starts no second load.
    QTest::mouseClick(host->menuRow(0), Qt::LeftButton, {}, host->menuRow(0)->rect().center());
    QTest::mouseClick(host->menuRow(5), Qt::LeftButton, {}, host->menuRow(5)->rect().center());
    EXPECT_EQ(host->page(5), page);
    EXPECT_FALSE(page->isLoadingData());
    AppOperation::shared().clearAllData();
}

TEST(MainWindow, WindowButtonsFollowTheMask)
{
    NoTitleBarWindow w;
    EXPECT_EQ(w.buttonEnabled(), 0u);
    EXPECT_FALSE(w.closeButton()->isEnabled());
    const int layouts = w.buttonLayoutCount();
    w.setNeedButtons(true);
    EXPECT_EQ(w.buttonLayoutCount(), layouts);
    w.setButtonEnabled(5);
    EXPECT_TRUE(w.closeButton()->isEnabled());
    EXPECT_FALSE(w.minButton()->isEnabled());
    EXPECT_TRUE(w.maxButton()->isEnabled());
    w.setNeedButtons(false);
    EXPECT_EQ(w.closeButton(), nullptr);
    w.setNeedButtons(true);
    EXPECT_EQ(w.buttonLayoutCount(), layouts + 1);
    EXPECT_TRUE(w.closeButton()->isEnabled());
    // All three show the rollover look together.
    w.setRollover(true);
    EXPECT_EQ(w.minButton()->look(), WindowButton::Look::Disabled);
    w.setButtonEnabled(7);
    EXPECT_EQ(w.minButton()->look(), WindowButton::Look::Rollover);
    EXPECT_EQ(w.closeButton()->look(), WindowButton::Look::Rollover);
}

// A window first shown without a place of its own opens in the middle of the screen,
// not at its corner where no window manager would move it from.
TEST(MainWindow, WindowOpensCentredOnItsScreen)
{
    NoTitleBarWindow w;
    w.resize(300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect free = w.screen()->availableGeometry();
    EXPECT_EQ(w.pos(), free.topLeft() + QPoint((free.width() - 300) / 2, (free.height() - 200) / 2));
}

// The window moves when a view that lets a press move it is dragged (here the
// sidebar's background), not from a page's own view, and resizes from its edges,
// never below its smallest size; the pages follow its size. Offscreen there is no
// window manager, so the window follows the pointer itself.
TEST(MainWindow, WindowMovesByItsBackgroundAndResizesFromItsEdges)
{
    MacTree t;
    FreshState fresh;
    // A later run: no welcome panel over the pages.
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    NoTitleBarWindow* w = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QWindow* handle = w->windowHandle();
    // The pointer moves on the screen: a window that moved under it sees it elsewhere.
    auto drag = [&](QPoint from, QPoint by) {
        const QPoint origin = w->pos();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + by / 2 - (w->pos() - origin));
        QTest::mouseMove(handle, from + by - (w->pos() - origin));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by - (w->pos() - origin));
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(w->pressCanMoveWindow(QPoint(125, 85))) << "the sidebar's background";
    const QPoint start = w->pos();
    drag(QPoint(125, 85), QPoint(40, 30));
    EXPECT_EQ(w->pos(), start + QPoint(40, 30));
    EXPECT_EQ(w->size(), QSize(1000, 660));

    // A press on the junk page's own view keeps the window where it is.
    EXPECT_FALSE(w->pressCanMoveWindow(QPoint(600, 30)));
    drag(QPoint(600, 30), QPoint(40, 30));
    EXPECT_EQ(w->pos(), start + QPoint(40, 30));

    // The bottom right corner grows it; the pages take the new room.
    EXPECT_EQ(w->resizeEdgesAt(QPoint(998, 658)), Qt::RightEdge | Qt::BottomEdge);
    drag(QPoint(998, 658), QPoint(60, 40));
    EXPECT_EQ(w->size(), QSize(1060, 700));
    EXPECT_EQ(w->pos(), start + QPoint(40, 30));
    auto* junk = w->findChild<JunkCleanViewController*>();
    ASSERT_TRUE(junk);
    EXPECT_EQ(controller.contentVC()->view()->size(), QSize(1060, 700));
    EXPECT_EQ(junk->size(), QSize(1060 - int(ContentViewController::kSidebarWidth), 700));
    screenshot(w, QStringLiteral("MainWindowResized.png"));
    const QImage grown = w->grab().toImage();
    EXPECT_EQ(grown.pixelColor(1055, 695).alpha(), 255) << "the new corner is painted";

    // The left edge pulls it; it never gets smaller than its smallest size.
    drag(QPoint(2, 300), QPoint(2000, 0));
    EXPECT_EQ(w->size(), QSize(w->minimumWidth(), 700));
    EXPECT_EQ(w->pos().x() + w->width(), start.x() + 40 + 1060) << "the right edge stays put";
}

TEST(MainWindow, ApplicationMenuShortcutsActOnTheWindow)
{
    MacTree t;
    FreshState fresh;
    MainWindowController controller(false);
    QMenu menu;
    QAction* quit = menu.addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, &menu, [&quits] { ++quits; });
    controller.setApplicationMenu(&menu);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    controller.window()->activateWindow();
    QTest::keySequence(controller.window(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(quits, 1);
    // A menu set again is carried once, and a dropped menu no longer answers.
    controller.setApplicationMenu(&menu);
    QTest::keySequence(controller.window(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(quits, 2);
    controller.setApplicationMenu(nullptr);
    QTest::keySequence(controller.window(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(quits, 2);
}

TEST(MainWindow, CloseButtonClosesWithoutAskingTheDelegate)
{
    struct Refusing : NoTitleBarWindowDelegate {
        int asked = 0;
        bool windowShouldClose() override
        {
            ++asked;
            return false;
        }
    } refusing;
    NoTitleBarWindow w;
    w.setDelegate(&refusing);
    w.setButtonEnabled(7);
    w.resize(300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(refusing.asked, 1);
    QTest::mouseClick(w.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(refusing.asked, 1);
}

TEST(MainWindow, VersionGateDimsTheWholeWindowAndBlocksTheSidebar)
{
    MacTree t;
    t.setSystemVersion(QStringLiteral("10.9"));
    FreshState fresh;
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    Platform::URLOpener::setOpenerForTesting([](const QUrl&) { return true; });
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    host->setTerminator([](int32_t) {});
    QWidget* window = controller.window();
    // A point of the sidebar's plain background and one of the page area.
    const QPoint sidebar(100, window->height() - 200), page(window->width() - 40, 200);
    const QImage before = window->grab().toImage();

    SoftwareConfig config;
    config.minOsxVersion = QStringLiteral("10.12");
    RuntimeStatus::shared().setSoftwareConfig(config);
    QImage during;
    bool buttonReachable = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, host, [&] {
        auto* dialog = qobject_cast<SoftwareLimitViewController*>(HUDView::showedVC());
        if (!dialog)
            return;
        poll.stop();
        during = window->grab().toImage();
        // Nothing of the window stays above the dimming, not even its own buttons.
        QWidget* close = controller.window()->closeButton();
        buttonReachable = window->childAt(close->mapTo(window, close->rect().center())) == close;
        screenshot(window, QStringLiteral("VersionGateWindow.png"));
        // The sidebar under the dimming takes no click while the dialog is up.
        QWidget* row = host->menuRow(3);
        QTest::mouseClick(window, Qt::LeftButton, {}, row->mapTo(window, row->rect().center()));
        QTest::mouseClick(dialog->btnFirst(), Qt::LeftButton);
    });
    poll.start(5);
    ASSERT_TRUE(host->checkSoftworeLimit());
    ASSERT_TRUE(waitFor([&] { return !during.isNull() && !HUDView::showedVC(); }));
    for (const QPoint& p : { sidebar, page })
        EXPECT_LT(qGray(during.pixel(p)), qGray(before.pixel(p))) << p.x() << "," << p.y();
    EXPECT_EQ(host->lastIndex(), 0);
    EXPECT_FALSE(buttonReachable);
    // The window's buttons are back on top once the dialog is gone.
    QWidget* close = controller.window()->closeButton();
    EXPECT_EQ(window->childAt(close->mapTo(window, close->rect().center())), close);
    Platform::URLOpener::setOpenerForTesting({});
}

TEST(MainWindow, HiddenTipsAreMadeOnFirstAskAndDrawnFromTheSettingsThen)
{
    MacTree t;
    FreshState fresh;
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    // Tips of windows before this one may still be alive: count what this window adds.
    auto made = [](const char* name) {
        const QWidgetList all = QApplication::allWidgets();
        return std::count_if(
            all.begin(), all.end(), [name](const QWidget* w) { return w->objectName() == QLatin1String(name); });
    };
    const auto junkBefore = made("junkCleanTipPanel");
    const auto extensionBefore = made("extensionTipPanel");
    const auto stripBefore = made("appUninstallTipPanel");
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    // Only the first page's tip is drawn at start.
    EXPECT_EQ(made("junkCleanTipPanel"), junkBefore + 1);
    EXPECT_EQ(made("extensionTipPanel"), extensionBefore);
    EXPECT_EQ(made("appUninstallTipPanel"), stripBefore);
    // A later figure is what the tip shows once asked for, and the same panel comes back.
    ExtensionsConfig ext = RuntimeStatus::shared().extConfig();
    ext.enableCount = 3;
    ext.totalCount = 7;
    RuntimeStatus::shared().setExtConfig(ext);
    ContentViewController* host = controller.contentVC();
    TipPanel* tip = host->tipPanel(2);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->tipDescrible()->toPlainText(), QStringLiteral("3/7 extensions enabled."));
    EXPECT_EQ(host->tipPanel(2), tip);
    EXPECT_EQ(made("extensionTipPanel"), extensionBefore + 1);
    EXPECT_EQ(host->tipPanel(6), nullptr);
}

// The custom and special uninstall tips count the applications the program knows: the
// feed's figure when it sent one, else for the custom tip the count of the installed
// applications made at start, drawn again when that count arrives after the tip.
TEST(MainWindow, UninstallTipsCountTheKnownApplications)
{
    MacTree t;
    for (const char* name : { "Alpha", "Beta", "Gamma" }) {
        MacTree::App a;
        a.name = QString::fromLatin1(name);
        a.bundleId = QStringLiteral("com.example.") + a.name.toLower();
        t.app(a);
    }
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    const struct {
        qint64 tip;
        const char* key;
    } tips[] = { { 3, "Text_AppClean_Tip" }, { 5, "Text_Special_Tip" } };
    auto shown = [&](qint64 tip) { return host->tipPanel(tip)->tipDescrible()->toPlainText(); };
    auto line = [](const char* key, quint64 count) {
        return Platform::localized(QLatin1String(key)).replace(QStringLiteral("%@"), QString::number(count));
    };
    // Asked for at once, before or after the count came in.
    for (const auto& c : tips)
        ASSERT_TRUE(host->tipPanel(c.tip));
    ASSERT_TRUE(waitFor([] { return RuntimeStatus::shared().osInfoConfig().appTotalCount >= 3; }));
    const quint64 counted = RuntimeStatus::shared().osInfoConfig().appTotalCount;
    EXPECT_TRUE(waitFor([&] { return shown(3) == line("Text_AppClean_Tip", counted); })) << qPrintable(shown(3));

    // A figure from the feed is what the tips say then.
    AdModelConfig ad = RuntimeStatus::shared().adConfig();
    ad.planCount = 40;
    ad.specialCount = 12;
    RuntimeStatus::shared().setAdConfig(ad);
    host->updateCustomUninstallTip();
    host->updateSpecialUninstallTip();
    EXPECT_EQ(shown(3), line("Text_AppClean_Tip", 40));
    EXPECT_EQ(shown(5), line("Text_Special_Tip", 12));
}

// Without the feed's figure the special uninstall tip counts what the special lists hold,
// each application once, not every installed application; drawn again once they are read.
TEST(MainWindow, SpecialTipCountsTheApplicationsOfTheSpecialLists)
{
    MacTree t;
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    FreshState fresh;
    AppOperation::shared().clearAllData();
    AdModelConfig ad = RuntimeStatus::shared().adConfig();
    ad.specialCount = 0;
    RuntimeStatus::shared().setAdConfig(ad);
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    // As the start window does.
    controller.preLoadData();
    ContentViewController* host = controller.contentVC();
    auto* special = qobject_cast<SpecialUninstallViewController*>(host->page(5));
    ASSERT_TRUE(special);
    ASSERT_TRUE(waitFor([&] { return special->loadCompleted(); }));
    special->waitForLoad();
    ASSERT_TRUE(waitFor([] { return RuntimeStatus::shared().osInfoConfig().appTotalCount > 0; }));
    QCoreApplication::processEvents();
    const qsizetype listed = special->knownAppCount();
    EXPECT_GT(listed, 0);
    EXPECT_LT(quint64(listed), RuntimeStatus::shared().osInfoConfig().appTotalCount)
        << "the sample holds more applications than special ones";
    const QString expected = Platform::localized(QStringLiteral("Text_Special_Tip"))
                                 .replace(QStringLiteral("%@"), QString::number(listed));
    auto shown = [&] { return host->tipPanel(5)->tipDescrible()->toPlainText(); };
    EXPECT_TRUE(waitFor([&] { return shown() == expected; })) << qPrintable(shown());
}

// The window closed while its pages are still loading, before any of their
// notices arrived: every page goes with it, shown or not, and the work each one
// started ends, so nothing waits on the global queue for a page that is gone.
TEST(MainWindow, ClosingWhileThePagesLoadEndsTheirWork)
{
    MacTree t;
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    auto controller = std::make_unique<MainWindowController>(false);
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    controller->preLoadData();
    ContentViewController* host = controller->contentVC();
    QList<QPointer<QWidget>> pages;
    for (const qint64 identify : { 1, 2, 5 })
        pages << QPointer<QWidget>(host->page(identify));
    ASSERT_TRUE(std::all_of(pages.cbegin(), pages.cend(), [](const QPointer<QWidget>& p) { return !p.isNull(); }));
    // Without a turn of the event loop the listings end and wait for their pages.
    QThread::msleep(300);
    controller.reset();
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].isNull()) << "page " << i << " outlived the window";
    const int bound = slowed(10000);
    if (Platform::Dispatch::waitForGlobal(bound))
        return;
    ADD_FAILURE() << "work of a closed window still runs";
    // A page that outlived the window lets its work go once its notices arrive;
    // failing that the run ends here rather than hang in the teardown.
    QElapsedTimer since;
    since.start();
    while (!Platform::Dispatch::waitForGlobal(20)) {
        QCoreApplication::processEvents();
        if (since.elapsed() > bound) {
            std::fprintf(stderr, "The closed window's work never ended: ending the run.\n");
            std::abort();
        }
    }
}

// Two applications in the tree, Alpha and Beta.
static void twoApps(MacTree& t)
{
    for (const char* name : { "Alpha", "Beta" }) {
        MacTree::App a;
        a.name = QString::fromLatin1(name);
        a.bundleId = QStringLiteral("com.example.") + a.name.toLower();
        t.app(a);
    }
}

TEST(MainWindow, QuickUninstallStripShowsTheFirstAppsOfTheChosenOrder)
{
    MacTree t;
    twoApps(t);
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    // Without the uninstall page: four placeholders and no sorting.
    ASSERT_EQ(host->bindAppItems().size(), 4);
    EXPECT_TRUE(host->bindAppItems()[0]->appPath().isEmpty() && host->bindAppItems()[3]->appPath().isEmpty());
    EXPECT_FALSE(host->sortOptions()->isEnabled());
    // A placeholder click selects nothing and does not fail.
    QTest::mouseClick(host->stripItem(0), Qt::LeftButton);

    QTest::mouseClick(host->menuRow(1), Qt::LeftButton, {}, host->menuRow(1)->rect().center());
    auto* page = qobject_cast<AppUninstallViewController*>(host->page(1));
    ASSERT_TRUE(page);
    // Two applications: two placeholders first, then the two, largest first.
    ASSERT_TRUE(waitFor([&] { return host->sortOptions()->isEnabled(); }));
    const QList<std::shared_ptr<AppEntity>> items = host->bindAppItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items[0]->appPath().isEmpty() && items[1]->appPath().isEmpty());
    const auto bySize = page->queryApps(1, 4);
    ASSERT_EQ(bySize.size(), 2);
    EXPECT_EQ(items[2], bySize[0]);
    EXPECT_EQ(items[3], bySize[1]);
    screenshot(controller.window(), QStringLiteral("QuickUninstallStrip.png"));

    // Choosing another order from the pop-up's list retitles the strip and asks the page again.
    QTest::mouseClick(host->sortOptions(), Qt::LeftButton);
    ASSERT_TRUE(host->sortOptions()->popover()->isShown());
    Platform::AppKit::TableView* list = host->sortOptions()->popoverViewController()->deviceItemList();
    ASSERT_EQ(list->numberOfRows(), 3);
    screenshot(host->sortOptions()->popover()->frameView(), QStringLiteral("QuickUninstallSortList.png"));
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rectOfRow(2).center().toPoint());
    EXPECT_FALSE(host->sortOptions()->popover()->isShown());
    EXPECT_EQ(host->appSort(), 3u);
    EXPECT_EQ(host->stripTitle()->text(), Platform::localized(QStringLiteral("Text_Rarely_Used_Apps")));
    ASSERT_TRUE(host->sortOptions()->selectItem());
    EXPECT_EQ(host->sortOptions()->selectItem()->identify(), 2);
    EXPECT_EQ(host->sortOptions()->title(), QStringLiteral("..."));
    ASSERT_TRUE(waitFor([&] { return host->bindAppItems()[2] == page->queryApps(3, 4).value(0); }));
    // Clicking an application's icon selects it in the page.
    const auto second = host->bindAppItems()[3];
    QTest::mouseClick(host->stripItem(3), Qt::LeftButton);
    EXPECT_EQ(std::static_pointer_cast<AppEntity>(page->selectedApp()), second);
    AppOperation::shared().clearAllData();
}

// The strip's "..." menu opens inside the window at its usual and its smallest size (above the
// button where the window has no room below it) and answers the keys as a menu does: Up and
// Down move the mark, Return picks the marked order (the order chosen already: it only
// closes), Escape closes it and keeps the order.
TEST(MainWindow, TheSortMenuStaysInsideTheWindowAndAnswersTheKeys)
{
    MacTree t;
    twoApps(t);
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ContentViewController* host = controller.contentVC();
    QTest::mouseClick(host->menuRow(1), Qt::LeftButton, {}, host->menuRow(1)->rect().center());
    ASSERT_TRUE(waitFor([&] { return host->sortOptions()->isEnabled(); }));
    PopupView* sort = host->sortOptions();
    Platform::AppKit::Popover* popover = sort->popover();
    auto key = [&](Qt::Key k) {
        QTest::keyClick(window->windowHandle(), k);
        QCoreApplication::processEvents();
    };
    const struct {
        QList<Qt::Key> keys;
        quint64 sort; // the order chosen after them
        const char* title;
    } steps[] = {
        { { Qt::Key_Down, Qt::Key_Return }, 2, "Text_Inactive_Apps" },
        { { Qt::Key_Down, Qt::Key_Escape }, 2, "Text_Inactive_Apps" },
        { { Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return }, 3, "Text_Rarely_Used_Apps" },
        { { Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Enter }, 1, "Text_Largest_Apps" },
        { { Qt::Key_Return }, 1, "Text_Largest_Apps" },
    };
    for (const QSize size : { QSize(1000, 660), QSize(900, 580) }) {
        window->resize(size);
        QCoreApplication::processEvents();
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << size.width() << ", to " << step.title);
            QTest::mouseClick(sort, Qt::LeftButton);
            ASSERT_TRUE(popover->isShown());
            // Its rows are made again a moment after it opens.
            QTest::qWait(Platform::Dispatch::scaled(150));
            const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
            EXPECT_TRUE(inside.contains(popover->frameView()->frameGeometry()))
                << popover->frameView()->frameGeometry().bottom() << " below " << inside.bottom();
            for (const Qt::Key k : step.keys)
                key(k);
            EXPECT_FALSE(popover->isShown());
            EXPECT_EQ(host->appSort(), step.sort);
            EXPECT_EQ(host->stripTitle()->text(), Platform::localized(QLatin1String(step.title)));
        }
    }
    screenshot(window, QStringLiteral("QuickUninstallSortMenu.png"));
    AppOperation::shared().clearAllData();
}

// An application removed on the uninstall page leaves the strip as it leaves the list, while its
// result still shows: the strip holds the others, and a click on each selects it.
TEST(MainWindow, QuickUninstallStripFollowsTheListWhenAnAppIsRemoved)
{
    MacTree t;
    // Five applications of distinct sizes: the largest goes, the four others fill the strip.
    const char* const names[] = { "Alpha", "Beta", "Gamma", "Delta", "Epsilon" };
    for (int i = 0; i < 5; ++i) {
        MacTree::App a;
        a.name = QString::fromLatin1(names[i]);
        a.bundleId = QStringLiteral("com.example.") + a.name.toLower();
        a.executable = MachO::thin(0x01000007, 3, 20000 * (5 - i));
        t.app(a);
    }
    FreshState fresh;
    AppOperation::shared().clearAllData();
    Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    ContentViewController* host = controller.contentVC();
    QTest::mouseClick(host->menuRow(1), Qt::LeftButton, {}, host->menuRow(1)->rect().center());
    auto* page = qobject_cast<AppUninstallViewController*>(host->page(1));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return host->sortOptions()->isEnabled(); }));
    const auto largest = page->queryApps(1, 1).value(0);
    ASSERT_TRUE(largest);
    ASSERT_EQ(largest->appDisplayName(), QStringLiteral("Alpha"));
    ASSERT_TRUE(waitFor([&] { return host->bindAppItems().contains(largest); }));

    // Removed through the page as a user would: chosen, scanned, removed.
    page->selectedApp(largest);
    AppRemoveViewController* remove = page->removeVC();
    ASSERT_EQ(remove->currApp(), largest);
    remove->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return remove->getStepStatus() == PageStep::Scanned; }));
    remove->onStartRemove();
    ASSERT_TRUE(waitFor([&] { return !page->appList().contains(largest); }));
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("/Applications/Alpha.app"))));

    // Before the result closes, the strip is the remaining applications, largest first.
    const auto remaining = page->queryApps(1, 4);
    ASSERT_EQ(remaining.size(), 4);
    ASSERT_TRUE(waitFor([&] { return host->bindAppItems().size() == 4 && host->bindAppItems()[0] == remaining[0]; }));
    EXPECT_EQ(remove->currApp(), largest) << "the removal's result still shows";
    for (int i = 0; i < 4; ++i) {
        const auto shown = host->bindAppItems()[i];
        EXPECT_EQ(shown, std::static_pointer_cast<AppEntity>(remaining[i])) << i;
        QTest::mouseClick(host->stripItem(i), Qt::LeftButton);
        EXPECT_EQ(std::static_pointer_cast<AppEntity>(page->selectedApp()), shown) << i;
    }
    AppOperation::shared().clearAllData();
}

TEST(MainWindow, MenuCellSwapsItsImagesOncePerChangeAndHearsOnlyPlainNodes)
{
    MainNodeItemCellView cell(QRectF(0, 0, 250, 50));
    QImage normal(8, 8, QImage::Format_ARGB32), pressed(8, 8, QImage::Format_ARGB32);
    normal.fill(Qt::gray);
    pressed.fill(Qt::white);
    cell.setImage(normal);
    cell.setCacheIcon(pressed);
    cell.setIsSelected(true);
    cell.setIsSelected(true);
    EXPECT_EQ(cell.image(), pressed);
    EXPECT_EQ(cell.cacheIcon(), normal);

    // A hovered row that is chosen wears the chosen colour.
    cell.setHighlight(true);
    QImage look = cell.grab().toImage();
    EXPECT_EQ(QColor(look.pixel(200, 25)).rgb(), CommonColors::shared().selectedColor().rgb());

    // Only a plain menu node tells the row its state; a subclass changes nothing.
    auto scan = std::make_shared<ScanNode>();
    scan->setCheckState(CheckState::Off);
    cell.dataChanged(scan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cell.isSelected());
    auto node = std::make_shared<BaseNode>(1);
    node->setCheckState(CheckState::Off);
    cell.dataChanged(node);
    EXPECT_TRUE(waitFor([&] { return !cell.isSelected(); }));
    EXPECT_EQ(cell.image(), normal);
}

TEST(TipPanel, TheLongestJunkTipShowsItsLastWord)
{
    // The applications' size with its widest figures, marked large, wraps; every line stays in the box.
    TipPanel tip(QStringLiteral("junkCleanTipPanel"));
    const QString size = QStringLiteral("909.99 KB");
    setTextView(tip.tipDescrible(),
        styledTipText(QStringLiteral("Your applications take %1 in 9999 apps.").arg(size), QColor(0x00, 0xCD, 0x98),
            size, Qt::white, QString(), QColor(), 14));
    const QTextEdit* box = tip.tipDescrible();
    EXPECT_LE(box->document()->size().height(), box->height());
    EXPECT_LE(box->geometry().bottom(), tip.height());
}

namespace {
// The laid-out lines of a text box, each as its text.
QStringList linesOf(const QTextEdit* box)
{
    QStringList lines;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        for (int i = 0; b.layout() && i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            lines.append(b.text().mid(line.textStart(), line.textLength()).trimmed());
        }
    return lines;
}
} // namespace

// A tip's figure stays on one line with the words after it, drawn smaller when it is
// too wide for its line at full size; a tip with nothing to say shows no arrow either.
TEST(TipPanel, AFigureKeepsTheWordsAfterItOnItsLine)
{
    const QChar nbsp(QChar::Nbsp);
    struct Case {
        const char* describe;
        const char* mark;
        QStringList lines;
    };
    const Case cases[] = {
        { "Your applications take 918 KB in 16 apps.", "918 KB",
            { QStringLiteral("Your applications take"), QStringLiteral("918%1KB in 16 apps.").arg(nbsp) } },
        { "Your applications take 1.7 GB in 18 apps.", "1.7 GB",
            { QStringLiteral("Your applications take"), QStringLiteral("1.7%1GB in 18 apps.").arg(nbsp) } },
        { "Your applications take 1 MB in 18 apps.", "1 MB",
            { QStringLiteral("Your applications take"), QStringLiteral("1%1MB in 18 apps.").arg(nbsp) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.describe);
        TipPanel tip(QStringLiteral("junkCleanTipPanel"));
        tip.showTip(QStringLiteral("0B cleaned"), QLatin1String(c.describe), QLatin1String(c.mark));
        EXPECT_EQ(linesOf(tip.tipDescrible()), c.lines);
        EXPECT_FALSE(tip.tipIcon()->isHidden());
    }
    // A short figure keeps its full size.
    TipPanel small(QStringLiteral("junkCleanTipPanel"));
    small.showTip(QString(), QStringLiteral("Your applications take 1 MB in 18 apps."), QStringLiteral("1 MB"));
    QTextCursor at(small.tipDescrible()->document());
    at.setPosition(int(QStringLiteral("Your applications take 1").size()));
    EXPECT_EQ(at.charFormat().font().pointSizeF(), 30);

    // The tool box's tip before the update feed named a new tool.
    TipPanel empty(QStringLiteral("toolboxTipPanel"));
    empty.showTip(QString(), QString(), QString());
    EXPECT_TRUE(empty.tipIcon()->isHidden());
    EXPECT_TRUE(empty.tipDescrible()->toPlainText().isEmpty());
}
