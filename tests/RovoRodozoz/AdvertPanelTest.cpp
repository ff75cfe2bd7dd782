/*
 * Exercises the advert panel through a real main window: how it counts down, closes, shows its
 * picture and opens its address. A test builds an Advert with advert(), hands it to Window::show()
 * and then drives the returned panel by clicks, direct updateTimer() calls or its running timer.
 * HUDView::showedVC() tells which panel is on screen, and a semaphore shared with the panel tells
 * how often its waiter was released. Because the panel on screen is kept for later requests, a
 * test must close or dismiss it before a new advert can take effect.
 */
#include "PanelWindow.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/AboutViewController.h"
#include "RovoRodozoz/Panels/AdvertViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/Shots.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// Delivers queued events and then runs one pass of the event loop, so layout and visibility are up
// to date before a check or a click. It does not wait for work that falls due later; waitFor() is
// for that.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The picture folder is removed with the Window, so paths from picture() are good only during the
// test that made them.
struct Window : PanelWindow {
    // The feed's pictures are cached in our own folder in the home.
    QTemporaryDir pictures { tree.folder(QStringLiteral("~/Library/Caches")) + QStringLiteral("/adverts-XXXXXX") };

    // A picture file of one colour.
    QString picture(const QColor& colour)
    {
        QImage image(320, 200, QImage::Format_ARGB32);
        image.fill(colour);
        // The name is the colour without its leading '#', so Qt::darkCyan gives 008080.png. Asking
        // twice for one colour rewrites the same file.
        const QString path = pictures.filePath(colour.name().mid(1) + QStringLiteral(".png"));
        image.save(path);
        return path;
    }
    AdvertViewController* show(const Advert& ad, std::shared_ptr<QSemaphore> lock = nullptr)
    {
        controller->showAdvert(ad, std::move(lock));
        // Returns the panel the controller holds after the request. If an advert is already on
        // screen, that is the earlier panel, still with its earlier advert.
        return controller->advertVC();
    }
};

// A count-down of 0 means no close timer. The identify of -1 has the picture read from the file
// path; a test sets -100 instead to name a built-in image.
Advert advert(const QString& picture, const QString& url, bool closable, int countDown)
{
    Advert ad;
    ad.identify = -1;
    ad.adImagePath = picture;
    ad.url = url;
    ad.closeWindow = closable;
    ad.countDown = countDown;
    return ad;
}
} // namespace

TEST(AdvertPanel, CountDownShowsEachSecondThenClosesAndReleasesItsLockOnce)
{
    Window w;
    // Starting with no permits makes available() a plain count of the releases.
    const auto lock = std::make_shared<QSemaphore>(0);
    AdvertViewController* panel
        = w.show(advert(w.picture(Qt::darkCyan), QStringLiteral("https://example.org/a"), true, 3), lock);
    ASSERT_TRUE(panel);
    ASSERT_EQ(HUDView::showedVC(), panel);
    // The timer ticks once a (scaled) second; the test takes its steps itself.
    ASSERT_TRUE(panel->closeTimer());
    EXPECT_EQ(panel->closeTimer()->interval(), Platform::Dispatch::scaled(1000));
    // A live tick between the manual ones would shift the numbers expected below.
    panel->closeTimer()->stop();
    settle();
    EXPECT_FALSE(panel->closeButton()->isHidden());
    EXPECT_TRUE(panel->lbCountDown()->stringValue().isEmpty());

    // A tick shows the current number before lowering it, so a count of 3 gives "3", "2", "1" on
    // three ticks and the fourth closes the panel. The label is empty until the first tick.
    for (const char* expected : { "3", "2", "1" }) {
        panel->updateTimer();
        settle();
        EXPECT_EQ(panel->lbCountDown()->stringValue(), QString::fromLatin1(expected));
        EXPECT_EQ(HUDView::showedVC(), panel);
        EXPECT_EQ(lock->available(), 0);
    }
    screenshot(w.controller->window(), QStringLiteral("AdvertPanelCountDown.png"));
    panel->updateTimer();
    settle();
    EXPECT_EQ(HUDView::showedVC(), nullptr);
    EXPECT_EQ(lock->available(), 1);
    EXPECT_FALSE(panel->closeTimer());
    // Nothing later releases it again or closes another panel.
    w.controller->showAboutPanel();
    // The panel is off screen here but its object is still used, so the controller must keep it
    // alive after closing.
    panel->onCloseClick();
    panel->updateTimer();
    settle();
    EXPECT_EQ(lock->available(), 1);
    EXPECT_EQ(HUDView::showedVC(), w.controller->aboutVC());
    EXPECT_TRUE(w.opened.isEmpty());
}

TEST(AdvertPanel, TheRunningCountDownClosesThePanelByItself)
{
    Window w;
    const auto lock = std::make_shared<QSemaphore>(0);
    // With no close cross and no click on the picture, only the timer can end this panel.
    AdvertViewController* panel = w.show(advert(w.picture(Qt::darkCyan), QString(), false, 2), lock);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return HUDView::showedVC() == nullptr; }));
    EXPECT_EQ(lock->available(), 1);
    // Ticks one and two write "2" and "1"; the third closes without writing a "0".
    EXPECT_EQ(panel->lbCountDown()->stringValue(), QStringLiteral("1"));
}

TEST(AdvertPanel, EarlyCloseOrDisplacementReleasesOnceAndStopsTheCountDown)
{
    Window w;
    const QString picture = w.picture(Qt::darkCyan);
    {
        // The close cross before the end.
        const auto lock = std::make_shared<QSemaphore>(0);
        AdvertViewController* panel = w.show(advert(picture, QString(), true, 5), lock);
        settle();
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        // Checked without settle(): the close and the release have to be done by the time the
        // click returns.
        EXPECT_EQ(HUDView::showedVC(), nullptr);
        EXPECT_EQ(lock->available(), 1);
        EXPECT_FALSE(panel->closeTimer());
    }
    {
        // Another panel takes its place: its waiter goes on, its count-down ends there.
        const auto lock = std::make_shared<QSemaphore>(0);
        AdvertViewController* panel = w.show(advert(picture, QString(), true, 5), lock);
        settle();
        w.controller->showAboutPanel();
        EXPECT_EQ(lock->available(), 1);
        EXPECT_FALSE(panel->closeTimer());
        // Gives the event loop time in which a leftover tick or a second release could show
        // itself.
        QTest::qWait(20);
        EXPECT_EQ(HUDView::showedVC(), w.controller->aboutVC());
        EXPECT_EQ(lock->available(), 1);
    }
}

TEST(AdvertPanel, PictureOpensOnlyWebAddressesAndAlwaysCloses)
{
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        { "https://example.org/offer?a=1&b=2", true },
        { "http://example.org/offer", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "mailto:someone@example.org", false },
        { "https://", false },
        { "ftp://example.org/x", false },
        { "\"; do shell script \"touch /tmp/canary\"; \"", false },
        { "", false },
    };
    Window w;
    const QString picture = w.picture(Qt::darkCyan);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        w.opened.clear();
        // A fresh lock per row keeps the expected count at 1, whatever the rows before it
        // released.
        const auto lock = std::make_shared<QSemaphore>(0);
        // No cross and no count-down: only the picture closes it.
        AdvertViewController* panel = w.show(advert(picture, QString::fromUtf8(c.url), false, 0), lock);
        settle();
        EXPECT_TRUE(panel->closeButton()->isHidden());
        EXPECT_FALSE(panel->closeTimer());
        QTest::mouseClick(panel->ivAdvert(), Qt::LeftButton);
        EXPECT_EQ(HUDView::showedVC(), nullptr);
        EXPECT_EQ(lock->available(), 1);
        if (c.opens)
            EXPECT_EQ(w.opened, QList<QUrl> { QUrl(QString::fromUtf8(c.url)) });
        else
            EXPECT_TRUE(w.opened.isEmpty());
    }
}

TEST(AdvertPanel, PictureComesFromTheCacheOrTheApplicationsOwnImages)
{
    Window w;
    // A cached picture file.
    AdvertViewController* panel
        = w.show(advert(w.picture(QColor(0xd0, 0x40, 0x40)), QStringLiteral("https://example.org"), true, 0));
    settle();
    const QImage look = panel->view()->grab().toImage();
    // The image's own width and height are halved, so the sample is the centre at any screen
    // scale, clear of the cross and the edges.
    EXPECT_EQ(look.pixelColor(look.width() / 2, look.height() / 2), QColor(0xd0, 0x40, 0x40));
    screenshot(w.controller->window(), QStringLiteral("AdvertPanel.png"));

    // -100 names an image of the application: shown though no such file exists.
    Advert bundled = advert(QStringLiteral("Icon"), QString(), true, 0);
    bundled.identify = -100;
    ASSERT_FALSE(QFile::exists(bundled.adImagePath));
    // The panel on screen stands for every request until it is closed.
    EXPECT_EQ(w.show(bundled), panel);
    HUDView::dismiss();
    panel = w.show(bundled);
    EXPECT_FALSE(panel->ivAdvert()->normalImage().isNull());

    // A picture gone from the cache: the panel still shows, empty, and counts down.
    HUDView::dismiss();
    // The folder exists but this file was never written, so loading fails while the path itself
    // looks ordinary.
    panel = w.show(advert(w.pictures.filePath(QStringLiteral("gone.png")), QString(), true, 3));
    EXPECT_TRUE(panel->ivAdvert()->normalImage().isNull());
    EXPECT_EQ(HUDView::showedVC(), panel);
    EXPECT_TRUE(panel->closeTimer());
}

TEST(AdvertPanel, AnUninstallPagesRequestReachesTheWindowThroughThePageHost)
{
    Window w;
    const Advert ad = advert(w.picture(Qt::darkCyan), QString(), true, 0);
    w.controller->contentVC()->showAdvertPanel(QVariant::fromValue(ad), nullptr);
    ASSERT_TRUE(w.controller->advertVC());
    EXPECT_EQ(HUDView::showedVC(), w.controller->advertVC());
    // Comparing the path shows that the advert inside the QVariant arrived, not merely that some
    // panel opened.
    EXPECT_EQ(w.controller->advertVC()->advert()->adImagePath, ad.adImagePath);
    // Anything but an advert is no request.
    HUDView::dismiss();
    // With the earlier panel dismissed, a null showedVC() can only mean that the string was
    // ignored.
    w.controller->contentVC()->showAdvertPanel(QVariant(QStringLiteral("advert")), nullptr);
    EXPECT_EQ(HUDView::showedVC(), nullptr);
}

TEST(AdvertPanel, AHostileAddressReachesTheDesktopOpenerAsOneArgumentNeverAsScript)
{
    Window w;
    // The real opener, with a stand-in for the desktop's that writes down what it was given.
    Platform::URLOpener::setOpenerForTesting({});
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("record"));
    const QString canary = bin.filePath(QStringLiteral("canary"));
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes the argument count, then one argument per line. The text goes to a .part file
        // that is renamed when complete, so once the record exists it can be read whole.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
    }
    // The block above has closed the script by now; Linux refuses to run a file that is still open
    // for writing.
    QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front, the folder's xdg-open is found first, while the old entries stay so that the
    // script can still find mv.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);

    // Text that runs a command wherever it is pasted into a shell or script line.
    const QString hostile = QStringLiteral("https://example.org/'$(touch$IFS%1)';touch$IFS%1;'").arg(canary);
    const QUrl url(hostile, QUrl::StrictMode);
    AdvertViewController* panel = w.show(advert(w.picture(Qt::darkCyan), hostile, true, 0));
    settle();
    QTest::mouseClick(panel->ivAdvert(), Qt::LeftButton);
    const bool ran = waitFor([&] { return QFile::exists(record); });
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // pass the changed PATH on to later tests.
    qputenv("PATH", path);
    ASSERT_TRUE(url.isValid());
    ASSERT_TRUE(ran);
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One argument holding the whole encoded address gives exactly two lines; a split address
    // would raise the count and add lines.
    EXPECT_EQ(lines, QStringList({ QStringLiteral("1"), url.toString(QUrl::FullyEncoded) }));
    // This file would exist if a shell had evaluated the address on its way to the opener.
    EXPECT_FALSE(QFile::exists(canary));
}
