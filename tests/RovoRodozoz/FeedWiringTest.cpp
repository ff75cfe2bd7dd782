/*
 * Serves update and notice feeds from a local HTTPS server and checks where their content ends up
 * in the main window. The feed addresses are put in the user defaults, the window is opened and a
 * check for updates is started; from there the content goes to the update panel, the tips, the
 * banner tiles and the adverts. Routes must be set before the check starts, since the check
 * fetches them. The shared objects, the user defaults and the address opener outlive a test, so
 * the fixture sets them up before each one and releases the shared objects and the opener after
 * it.
 */
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/Panels/AdvertViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/UpgradeItemView.h"
#include "RovoRodozoz/Panels/UpgradeViewController.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/Shots.h"
#include "support/TrustedHttps.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// A different fixed text for each picture, which the feeds give as its checksum. None is computed
// from the picture served.
const QString kMd5A = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kMd5B = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString kMd5C = QStringLiteral("00112233445566778899aabbccddeeff");

// One flat colour over the whole picture, so a single pixel tells which picture a view shows.
QByteArray png(const QColor& colour)
{
    QImage image(300, 180, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps the body in the outer dictionary. The body goes in as it is, so it must already be
// well-formed keys and values.
QByteArray plist(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>%1</dict></plist>")
        .arg(body)
        .toUtf8();
}

// The middle of a widget is far from its edges and from anything drawn there, so a flat picture
// gives back exactly its own colour.
QColor centreOf(QWidget* w)
{
    const QImage look = w->grab().toImage();
    return look.pixelColor(look.width() / 2, look.height() / 2);
}

// A later run against feeds served over HTTPS on this machine, trusted through a test authority.
class FeedWiring : public Support::TrustedHttpsTest {
protected:
    void SetUp() override
    {
        // Both shared objects are dropped first, so that nothing an earlier test left in them is
        // seen here.
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
        // The server has to run before its address can be asked for. When it does not start, the
        // set-up ends here.
        ASSERT_NO_FATAL_FAILURE(startServer());
        Platform::UserDefaults::standard().setValue(
            QStringLiteral("Upgrade_URL_1"), server->url(QStringLiteral("/update.plist")));
        // The yardstick for what counts as newer. The first test serves a higher build and gets
        // the update panel; the second serves this same number and gets none.
        SoftwareInfo::shared().publishDate = QStringLiteral("20260501");
        // Keeps each address and reports success, so no browser opens and the tests can check what
        // would have been opened.
        Platform::URLOpener::setOpenerForTesting([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // The order matters. The panel is dismissed while its controller still exists, then the
    // controller goes. Workers are waited for and the events they posted are handled before the
    // server stops, so no fetch is cut off. The opener refers to this fixture and is cleared
    // before the fixture is destroyed.
    void TearDown() override
    {
        HUDView::dismiss();
        controller.reset();
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        Platform::URLOpener::setOpenerForTesting({});
        stopServer();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    // Waits until the window is exposed, because the tests take pictures of it and send it clicks.
    // The reference holds until the controller is reset or open is called again.
    MainWindowController& open()
    {
        controller = std::make_unique<MainWindowController>(false);
        controller->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        return *controller;
    }
    QString tipText(qint64 page) const
    {
        return controller->contentVC()->tipPanel(page)->tipDescrible()->toPlainText();
    }

    // Declared before the controller, so the disk tree outlasts the window that uses it.
    MacTree tree;
    std::unique_ptr<MainWindowController> controller;
    QList<QUrl> opened;
};

} // namespace

TEST_F(FeedWiring, ManualCheckShowsTheServedNotesAndFeedsTheTipsAndBanners)
{
    server->setRoute("/banner.png", { png(QColor(0x30, 0x60, 0xc0)) });
    // One feed with four sections: an update with two notes, two counts for the tips and one
    // banner. The first count is an integer and the second a string, so both ways of writing a
    // number are covered.
    server->setRoute("/update.plist",
        { plist(QStringLiteral(
            "<key>mac</key><dict><key>update</key><dict>"
            "<key>product</key><dict><key>version</key><string>2.5</string><key>build</key><string>20260601</string></"
            "dict>"
            "<key>text</key><array><dict><key>language</key><string>en</string>"
            "<key>url</key><string>https://example.org/get</string><key>text</key><array>"
            "<dict><key>title</key><string>Faster scans</string><key>describe</key><string>Half the "
            "time.</string></dict>"
            "<dict><key>title</key><string>New tips</string><key>describe</key><string>More advice.</string></dict>"
            "</array></dict></array></dict>"
            "<key>special</key><dict><key>updatedate</key><string>2026-06-01</string><key>count</key><integer>42</"
            "integer></dict>"
            "<key>plan</key><dict><key>updatedate</key><string>2026-06-02</string><key>count</key><string>17</string></"
            "dict>"
            "<key>ad</key><array><dict><key>bgmd5</key><string>%1</string><key>bgurl</key><string>%2</string>"
            "<key>title</key><string>Banner "
            "title</string><key>url</key><string>https://example.org/help</string></dict></array>"
            "</dict>")
                    .arg(kMd5A, server->url(QStringLiteral("/banner.png")))) });
    MainWindowController& c = open();
    // The custom-uninstall page is open, so the banners reach its tiles at once.
    c.contentVC()->clickAtItem(c.contentVC()->menuItemsSource().at(3));
    auto* custom = qobject_cast<CustomUninstallViewController*>(c.contentVC()->page(3));
    ASSERT_TRUE(custom);
    // The starting point: with 0 here, the 42 found later can only have come from the feed.
    EXPECT_TRUE(tipText(5).contains(QLatin1String("0 special applications"))) << tipText(5).toStdString();

    c.checkForUpdateWithManual(true);
    QCoreApplication::processEvents();
    UpgradeViewController* panel = c.upgradeVC();
    ASSERT_TRUE(panel);
    EXPECT_EQ(HUDView::showedVC(), panel);
    // Animations move only when the test advances them, so each poll adds a tenth of a second. The
    // panel changes to the notes once the feed has arrived and the animations have run.
    ASSERT_TRUE(waitFor([&] {
        Platform::AppKit::Animator::shared().advance(0.1);
        return panel->currentPanel() == panel->upgradeInfoPanel();
    }));
    ASSERT_EQ(panel->updateItemList()->numberOfRows(), 2);
    auto* first = qobject_cast<UpgradeItemView*>(panel->updateItemList()->viewAtColumn(0, 0, true));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lbTitle()->stringValue(), QStringLiteral("Faster scans"));
    screenshot(c.window(), QStringLiteral("UpdatePanelServedFeed.png"));

    // The sections of the same feed reached the tips and the banner tiles.
    EXPECT_TRUE(tipText(5).contains(QLatin1String("42 special applications"))) << tipText(5).toStdString();
    EXPECT_TRUE(tipText(3).contains(QLatin1String("17"))) << tipText(3).toStdString();
    // The banner's picture has an address of its own and is fetched separately, so the tile may be
    // filled later than the tips.
    ASSERT_TRUE(waitFor([&] { return custom->block(0)->textField()->stringValue() == QLatin1String("Banner title"); }));
    EXPECT_EQ(custom->block(0)->normalImage().pixelColor(10, 10), QColor(0x30, 0x60, 0xc0));

    // Download opens the served address of the notes' language.
    QTest::mouseClick(panel->btnUpgade(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/get")) });
}

TEST_F(FeedWiring, NoticesShowTheServedStartAdvertThenTheClosingAdvertAndTheNextRunStartsWithIt)
{
    const QColor startColour(0xd0, 0x70, 0x20);
    const QColor closingColour(0x20, 0x90, 0x50);
    server->setRoute("/start.png", { png(startColour) });
    server->setRoute("/closing.png", { png(closingColour) });
    // Nothing newer: the silent check shows no update panel.
    server->setRoute("/update.plist",
        { plist(QStringLiteral("<key>mac</key><dict><key>update</key><dict><key>product</key><dict>"
                               "<key>build</key><string>20260501</string></dict></dict></dict>")) });
    // Fills in the checksum, the picture's address on the test server and the address a click
    // leads to. All three go in at once, so a percent sign in an address is not taken for a place
    // to fill.
    const auto advertEntry = [this](const QString& md5, const char* image, const QString& url) {
        return QStringLiteral("<dict><key>imageMD5</key><string>%1</string><key>adimage</key><string>%2</string>"
                              "<key>adurl</key><string>%3</string><key>CloseWindow</key><true/></dict>")
            .arg(md5, server->url(QString::fromLatin1(image)), url);
    };
    // The init entry is the advert for the start and the destory entry the one for closing; the
    // keys are spelled as the program reads them.
    server->setRoute("/notify.plist",
        { plist(QStringLiteral("<key>init</key>%1<key>destory</key>%2")
                    .arg(advertEntry(kMd5B, "/start.png", QStringLiteral("javascript:alert(1)")),
                        advertEntry(kMd5C, "/closing.png", QStringLiteral("https://example.org/bye")))) });
    Platform::UserDefaults::standard().setValue(
        QStringLiteral("Notify_URL"), server->url(QStringLiteral("/notify.plist")));

    MainWindowController& c = open();
    c.checkForUpdateWithManual(false);
    ASSERT_TRUE(waitFor([&] { return c.advertVC() && HUDView::showedVC() == c.advertVC(); }));
    EXPECT_EQ(c.upgradeVC(), nullptr);
    EXPECT_EQ(centreOf(c.advertVC()->ivAdvert()), startColour);
    screenshot(c.window(), QStringLiteral("AdvertPanelServedStart.png"));
    // The feed's address is a script: the click only closes the panel.
    QTest::mouseClick(c.advertVC()->ivAdvert(), Qt::LeftButton);
    EXPECT_EQ(HUDView::showedVC(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    // The window is asked to close next and needs the closing advert at that moment, so fetches
    // still under way are finished first.
    Platform::Dispatch::waitForGlobal();

    // Closing the window shows the closing advert first and closes once it is dismissed.
    EXPECT_FALSE(c.window()->close());
    // The window has just refused to close, and the advert is there without any wait.
    ASSERT_TRUE(c.advertVC());
    EXPECT_EQ(HUDView::showedVC(), c.advertVC());
    EXPECT_EQ(centreOf(c.advertVC()->ivAdvert()), closingColour);
    EXPECT_TRUE(c.window()->isVisible());
    QTest::mouseClick(c.advertVC()->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !c.window()->isVisible(); }));
    EXPECT_TRUE(opened.isEmpty());

    // The next run opens with the stored start advert, without fetching anything.
    HUDView::dismiss();
    controller.reset();
    // Counted once the first window is gone, so requests of its own are already included. The same
    // number at the end means that the second window fetched nothing.
    const qsizetype requests = server->requests().size();
    MainWindowController& next = open();
    ASSERT_TRUE(next.advertVC());
    EXPECT_EQ(HUDView::showedVC(), next.advertVC());
    EXPECT_EQ(centreOf(next.advertVC()->ivAdvert()), startColour);
    EXPECT_EQ(server->requests().size(), requests);
    // The fixture sets no such value and does not clear it, so the test removes it to keep it from
    // later ones.
    Platform::UserDefaults::standard().remove(QStringLiteral("Notify_URL"));
}
