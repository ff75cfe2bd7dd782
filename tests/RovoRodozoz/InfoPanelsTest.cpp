/*
 * Opens the About and full disk access panels from a real main window and checks their texts,
 * their links and when they close. Clicks go to the panels' own buttons, while the web addresses
 * and settings panes they ask for are caught in lists instead of being opened. HUDView holds the
 * panel now shown, so it is asked whether a panel stayed or went. The shared objects and test
 * hooks are global, so FreshState resets them around a test.
 */
#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/AboutViewController.h"
#include "RovoRodozoz/Panels/FullDiskAccessViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include "Platform/Dispatch.h"
#include "Platform/Privacy.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/Shots.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// A later run, so no welcome panel takes the overlay.
struct FreshState {
    // Drops the shared objects left by an earlier test, so they are built again from this test's
    // Mac tree. That tree therefore has to be declared before this object, which also keeps it
    // alive until the destructor has run.
    FreshState()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    }
    ~FreshState()
    {
        // The order matters: the panel goes first, then background work is waited for and the
        // events it posted are delivered. The hooks and shared objects are dropped last, as that
        // work may still use them.
        HUDView::dismiss();
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Hooks left in place would carry over into the next test.
        Platform::URLOpener::setOpenerForTesting({});
        Platform::Privacy::setAnswersForTesting(nullptr);
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
};
} // namespace

TEST(InfoPanels, AboutPanelShowsVersionOpensLinksAndCloses)
{
    MacTree t;
    FreshState fresh;
    QList<QUrl> opened;
    Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));

    controller.showAboutPanel();
    AboutViewController* about = controller.aboutVC();
    ASSERT_TRUE(about);
    ASSERT_EQ(HUDView::showedVC(), about);
    const SoftwareInfo& info = SoftwareInfo::shared();
    EXPECT_TRUE(about->softwareVersion()->text().contains(info.productVersion));
    // A leftover placeholder would mean the version was never put into the text.
    EXPECT_FALSE(about->softwareVersion()->text().contains(QLatin1String("%@")));
    EXPECT_FALSE(about->softwareCopyright()->text().isEmpty());
    screenshot(controller.window(), QStringLiteral("AboutPanel.png"));

    // Asking again while it is shown keeps the same panel.
    controller.showAboutPanel();
    EXPECT_EQ(controller.aboutVC(), about);

    // Each link opens its own web address; the panel stays.
    for (HoverButton* link : { about->gotoWebHome(), about->gotoFacebook(), about->gotoThanksYouButton() })
        QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3);
    for (const QUrl& url : opened)
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << url.toString().toStdString();
    // A set drops duplicates, so a size of 3 means no two links share an address.
    EXPECT_EQ(QSet<QUrl>(opened.begin(), opened.end()).size(), 3);
    EXPECT_EQ(HUDView::showedVC(), about);

    QTest::mouseClick(about->closeButton(), Qt::LeftButton);
    // Closing may take a while, so it is polled for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return HUDView::showedVC() == nullptr; }, 5000));

    // Shown again after closing: a fresh panel.
    controller.showAboutPanel();
    EXPECT_TRUE(controller.aboutVC());
    EXPECT_EQ(HUDView::showedVC(), controller.aboutVC());
}

TEST(InfoPanels, FullDiskAccessClosesOnlyWhenGranted)
{
    // Before 10.14 the permission is granted at once; later systems open the settings and the panel stays.
    const struct {
        const char* version;
        bool closes;
    } cases[] = { { "10.13.6", true }, { "14.2", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        MacTree t;
        // Set before the controller and the panel exist, so they see this version from the start.
        t.setSystemVersion(QString::fromLatin1(c.version));
        FreshState fresh;
        QStringList panes;
        QList<QUrl> opened;
        Platform::Privacy::Answers answers;
        answers.openPane = [&panes](const QString& address) {
            panes.append(address);
            return true;
        };
        // Passed by address, so the answers must stay alive while the panel is used.
        Platform::Privacy::setAnswersForTesting(&answers);
        Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        MainWindowController controller(false);
        controller.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
        controller.showFullDiskAccessPanel();
        FullDiskAccessViewController* panel = controller.fullDiskAccessVC();
        ASSERT_TRUE(panel);
        ASSERT_EQ(HUDView::showedVC(), panel);
        EXPECT_TRUE(panel->lbDescribe()->text().contains(SoftwareInfo::shared().productName));
        if (!c.closes)
            screenshot(controller.window(), QStringLiteral("FullDiskAccessPanel.png"));

        QTest::mouseClick(panel->openGuide(), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1);
        // Opening the guide is not an answer, so the panel stays under both versions.
        EXPECT_EQ(HUDView::showedVC(), panel);

        QTest::mouseClick(panel->btnAuthorizer(), Qt::LeftButton);
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([] { return HUDView::showedVC() == nullptr; }, 5000));
            // Granted without asking: no settings pane was opened.
            EXPECT_TRUE(panes.isEmpty());
        } else {
            // Gives a wrongly queued close the chance to run before the panel is checked to be
            // still there.
            QCoreApplication::processEvents();
            EXPECT_EQ(panes.size(), 1);
            EXPECT_EQ(HUDView::showedVC(), panel);
            // The close button still works without the permission, and this pass ends with no
            // panel shown.
            QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([] { return HUDView::showedVC() == nullptr; }, 5000));
        }
    }
}
