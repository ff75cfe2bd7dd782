/*
 * Runs the application's launch, its dialogs and its small text and file helpers, many of them
 * inside a MacTree. A modal dialog holds the calling line until it is answered, so those tests
 * queue their clicks on a timer first and then make the call whose result they check. Some state
 * is shared by the whole process: Fresh drops two shared objects before and after a test, and the
 * link opener set by one test is cleared at its end. Launch tests call the delegate in order, from
 * awakeFromNib to applicationWillTerminate.
 */
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Panels/SoftwareLimitViewController.h"
#include "RovoRodozoz/Shell/AppDelegate.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Corvath/c/dev_file_globals.h"
#include "Dunmere/RuntimeVar.h"
#include "Platform/Dispatch.h"
#include "Platform/NotificationCenter.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/Shots.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace RovoRodozoz;

namespace {
// Gives a test newly made shared objects. It is declared after the MacTree wherever it is used, so
// it is torn down first, while the tree still exists.
struct Fresh {
    Fresh()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
    }
    ~Fresh()
    {
        // The order matters: workers finish first, then what they posted to this thread is
        // delivered, and only then are the shared objects dropped, which those deliveries may
        // still use.
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
};

// A minimal panel for the overlay host.
class Plain : public OverlayPanel {
public:
    using OverlayPanel::OverlayPanel;

protected:
    QWidget* loadView() override
    {
        auto* w = new QWidget;
        // The centring sums in the overlay test rest on this size.
        w->resize(200, 100);
        return w;
    }
};
} // namespace

TEST(VersionGate, WarnsOnATooOldSystemAndQuits)
{
    MacTree t;
    // The cases below are measured against this version: a minimum of 10.12 is above it and one of
    // 10.8 below.
    t.setSystemVersion(QStringLiteral("10.9"));
    Fresh fresh;
    QList<QUrl> opened;
    // Collects the links in place of opening them. The hook is global and holds a reference to a
    // local list, so it must be cleared before the test returns.
    Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& u) {
        opened.append(u);
        return true;
    });
    ContentViewController host;
    host.view()->resize(1000, 660);
    host.view()->show();
    QList<int32_t> quits;
    // Stands in for quitting, which would end the test run, and records the delay asked for.
    host.setTerminator([&quits](int32_t seconds) { quits.append(seconds); });

    struct Case {
        QString minOsx, minBuild;
        bool warns;
        const char* says;
    };
    // 10.12 is numerically above 10.9 (text order would say otherwise); an empty minimum never warns.
    const Case cases[] = { { QStringLiteral("10.12"), QString(), true, "macOS 10.12" },
        { QString(), QStringLiteral("29991231"), true, "no longer supported" }, { QString(), QString(), false, "" },
        { QStringLiteral("10.8"), QStringLiteral("20000101"), false, "" } };
    for (const Case& c : cases) {
        SoftwareConfig config;
        config.minOsxVersion = c.minOsx;
        config.minVersion = c.minBuild;
        config.version = QStringLiteral("9.9");
        // checkSoftworeLimit takes no arguments and reads the limits from shared state, so they
        // have to be in place before the call.
        RuntimeStatus::shared().setSoftwareConfig(config);
        QString shown;
        quits.clear();
        opened.clear();
        // Once the warning is up (it comes through the main queue): read it and take the download offer.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &host, [&shown, &poll] {
            auto* dialog = qobject_cast<SoftwareLimitViewController*>(HUDView::showedVC());
            if (!dialog)
                return;
            // Stopped before the click, since handling the click may run events and let the timer
            // fire a second time.
            poll.stop();
            shown = dialog->lbDescribe()->text();
            screenshot(dialog->view()->window(), QStringLiteral("VersionGate.png"));
            QTest::mouseClick(dialog->btnSecond(), Qt::LeftButton);
        });
        poll.start(5);
        EXPECT_EQ(host.checkSoftworeLimit(), c.warns) << c.says;
        if (c.warns) {
            // Keeps events running, for at most ten seconds, until the terminator has been called.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !quits.isEmpty(); }, 10000));
            EXPECT_TRUE(shown.contains(QLatin1String(c.says))) << shown.toStdString();
            // One quit with a delay of 1, although the download offer was taken: accepting it does
            // not keep the program open.
            EXPECT_EQ(quits, QList<int32_t> { 1 });
            EXPECT_EQ(opened.size(), 1);
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(quits.isEmpty());
            EXPECT_TRUE(opened.isEmpty());
        }
    }
    Platform::URLOpener::setOpenerForTesting({});
}

TEST(VersionGate, EitherButtonQuitsAndAnEmptyFirstTitleShowsNoAndYes)
{
    QWidget window;
    window.resize(800, 500);
    window.show();
    int32_t quitAfter = -1;
    SoftwareLimitViewController gate([&quitAfter](int32_t seconds) { quitAfter = seconds; });
    // Queued first, because showLimitDialog returns only once a button has been clicked; the timer
    // fires while it waits.
    QTimer::singleShot(0, &window, [&gate] { QTest::mouseClick(gate.btnFirst(), Qt::LeftButton); });
    // The first button answers 0. With the third text empty the buttons get their fixed NO and YES
    // titles, and the "Go" passed last appears on neither.
    EXPECT_EQ(gate.showLimitDialog(
                  QStringLiteral("T"), QStringLiteral("M"), QString(), QString(), QStringLiteral("Go"), &window),
        0);
    EXPECT_EQ(quitAfter, 1);
    EXPECT_EQ(gate.btnFirst()->title(), QStringLiteral("NO"));
    EXPECT_EQ(gate.btnSecond()->title(), QStringLiteral("YES"));
}

TEST(MainWindowDialogs, AnswerThroughTheWindowAndMinusOneWithoutAFreeView)
{
    MacTree t;
    Fresh fresh;
    MainWindowController controller(false);
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    // The second button answers 1 and the first 0; the click is again queued before the call that
    // waits for it.
    for (int32_t expected : { 1, 0 }) {
        QTimer::singleShot(0, &controller, [&controller, expected] {
            QWidget* button = expected == 1 ? static_cast<QWidget*>(controller.dialogVC()->btnSecond())
                                            : static_cast<QWidget*>(controller.dialogVC()->btnFirst());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(controller.showDialogWithTitle(
                      QStringLiteral("Quit?"), QStringLiteral("M"), QStringLiteral("Quit"), QStringLiteral("Stay")),
            expected);
    }
    // A dialog asked for while the window's one alert view is taken gets -1 at once.
    QTimer::singleShot(0, &controller, [&controller] {
        // This runs while the first dialog is waiting. The second request has to return without
        // waiting itself, since the click that ends the first dialog comes only after it.
        EXPECT_EQ(
            controller.showDialogWithTitle(QStringLiteral("Second"), QStringLiteral("M"), QStringLiteral("OK")), -1);
        QTest::mouseClick(controller.dialogVC()->btnOne(), Qt::LeftButton);
    });
    // With a single button, btnOne answers 1.
    EXPECT_EQ(controller.showDialogWithTitle(QStringLiteral("First"), QStringLiteral("M"), QStringLiteral("OK")), 1);
}

// A dialog over the window, asked by the window or by a page, stands clear of the sidebar at
// both window sizes, and the whole window behind it, sidebar included, is dimmed.
TEST(MainWindowDialogs, ADialogStaysClearOfTheSidebarAndDimsItAtBothSizes)
{
    MacTree t;
    Fresh fresh;
    MainWindowController controller(false);
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int sidebar = int(ContentViewController::kSidebarWidth);
    ASSERT_TRUE(controller.contentVC()->page(0));
    for (const QSize size : { QSize(1000, 660), QSize(900, 580) }) {
        for (const bool fromPage : { false, true }) {
            window->resize(size);
            QCoreApplication::processEvents();
            // Taken once the resize has been handled and before a dialog is up, so that each spot
            // is later compared with itself at the same size.
            const QImage before = window->grab().toImage();
            // Plain sidebar below its menu and the page's corner, where no dialog reaches.
            const QPoint spots[] = { { 4, 40 }, { sidebar / 2, size.height() - 200 }, { sidebar - 4, 30 },
                { size.width() - 6, size.height() - 6 } };
            bool seen = false;
            QTimer::singleShot(0, &controller, [&] {
                // Found by object name, so the same checks serve the window's own dialog and the
                // one a page asks for.
                QWidget* dialog = window->findChild<QWidget*>(QStringLiteral("DialogView"));
                ASSERT_TRUE(dialog && dialog->isVisible());
                seen = true;
                const QRect at(dialog->mapTo(window, QPoint(0, 0)), dialog->size());
                const std::string where
                    = std::to_string(size.width()) + (fromPage ? " from a page" : " from the window");
                EXPECT_GE(at.left(), sidebar) << where;
                EXPECT_LE(at.right(), size.width()) << where;
                const QImage during = window->grab().toImage();
                for (const QPoint& p : spots) {
                    ASSERT_FALSE(at.contains(p)) << where;
                    const QColor was = before.pixelColor(p), now = during.pixelColor(p);
                    // Each channel must lose at least a tenth, with 1 allowed for rounding: a
                    // value of 200 has to drop to 181 or less.
                    EXPECT_TRUE(now.red() <= was.red() * 0.9 + 1 && now.green() <= was.green() * 0.9 + 1
                        && now.blue() <= was.blue() * 0.9 + 1)
                        << where << " at " << p.x() << "," << p.y() << ": " << qPrintable(was.name()) << " then "
                        << qPrintable(now.name());
                }
                QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("btnOne")), Qt::LeftButton);
            });
            if (fromPage) {
                PageAlert alert;
                alert.showAlert(controller.contentVC()->page(0), Dialog::NothingSelected);
            } else {
                controller.showDialogWithTitle(
                    QStringLiteral("Nothing Selected"), QStringLiteral("Please tick."), QStringLiteral("OK"));
            }
            // Shows that the queued checks found a dialog; without this, a call that returned
            // without showing one would pass.
            EXPECT_TRUE(seen);
        }
    }
}

TEST(OverlayHost, ADisplacedPanelReleasesItsLockAndDismissFreesTheParent)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    // Starts empty, so available() counts the signals given: 0 while the first panel is up, 1 once
    // it has been displaced.
    auto lock = std::make_shared<QSemaphore>(0);
    Plain first, second;
    first.setLock(lock);
    HUDView::showViewController(&first, true, &parent);
    EXPECT_EQ(HUDView::showedVC(), &first);
    EXPECT_EQ(first.delegate(), &HUDView::shared());
    // The panel is centred in its parent.
    EXPECT_EQ(first.view()->mapTo(&parent, QPoint(0, 0)), QPoint(200, 150));
    // Showing it again changes nothing.
    HUDView::showViewController(&first, true, &parent);
    EXPECT_EQ(lock->available(), 0);

    HUDView::showViewController(&second, true, &parent);
    EXPECT_EQ(HUDView::showedVC(), &second);
    EXPECT_EQ(lock->available(), 1); // a worker waiting for the first panel goes on
    EXPECT_FALSE(first.view()->isVisible());
    // Signalled once only, even when the panel goes away later.
    first.signalLock();
    EXPECT_EQ(lock->available(), 1);

    parent.resize(800, 500);
    EXPECT_EQ(second.view()->mapTo(&parent, QPoint(0, 0)), QPoint(300, 200));
    // Done while the panels and the parent, all locals, still exist, so that the shared host does
    // not go on pointing to them.
    HUDView::dismiss();
    EXPECT_EQ(HUDView::showedVC(), nullptr);
    EXPECT_FALSE(HUDView::shared().displaying());
    EXPECT_EQ(HUDView::shared().parentWidget(), nullptr);
}

TEST(OverlayHost, WelcomeClickedWithoutLockOnlyClosesAndWithoutHostIsIgnored)
{
    QWidget parent;
    parent.resize(800, 500);
    parent.show();
    StartViewController loose;
    auto lock = std::make_shared<QSemaphore>(0);
    loose.setLock(lock);
    loose.onEnterMainClick(); // not shown through the host: ignored
    EXPECT_EQ(lock->available(), 0);
    // This one has no lock, so the click has nobody to signal and just closes the panel.
    StartViewController welcome;
    HUDView::showViewController(&welcome, true, &parent);
    QTest::mouseClick(welcome.view(), Qt::LeftButton);
    EXPECT_EQ(HUDView::showedVC(), nullptr);
}

TEST(Startup, HelperProbeDecidesTheInstallFlagAndGlobalsLiveUntilTermination)
{
    // Each round has its own tree, shared objects and helper, so the second launch does not start
    // from what the first one left in them.
    for (const bool helperListens : { false, true }) {
        MacTree t;
        Fresh fresh;
        std::unique_ptr<FakeHelper> helper;
        // The helper has to be listening before the launch, because the launch probes it and the
        // install flag is the opposite of the answer.
        if (helperListens)
            helper = std::make_unique<FakeHelper>();
        {
            // The inner scope ends the delegate before the helper, the shared objects and the tree
            // are torn down.
            AppDelegate delegate;
            delegate.awakeFromNib();
            delegate.applicationDidFinishLaunching();
            EXPECT_EQ(delegate.helperAnswered(), helperListens);
            ASSERT_TRUE(delegate.mainWindow());
            EXPECT_EQ(delegate.mainWindow()->installHelper(), !helperListens);
            EXPECT_EQ(QString::fromUtf8(dev_file_home_domain_key), t.home());
            // The temporary folder is handed over twice, in this C global and as the cache folder,
            // and both must name the same place.
            EXPECT_EQ(QString::fromUtf8(dev_file_app_support_temp_folder), Helper::getAppTempPath());
            EXPECT_EQ(RuntimeVar::shared().cacheFolderPath(), Helper::getAppTempPath());
            EXPECT_EQ(RuntimeVar::shared().productVersion(), QStringLiteral("1.0.0"));
            // Closing the last window does not free what workers may still read.
            EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
            EXPECT_EQ(QString::fromUtf8(dev_file_app_support_folder), Helper::getAppSupportPath());
            delegate.applicationWillTerminate();
            // Freed at termination, back to the library's empty text rather than a dangling one.
            ASSERT_NE(dev_file_app_support_folder, nullptr);
            EXPECT_STREQ(dev_file_app_support_folder, "");
            // The main window goes at termination as well and does not wait for the delegate's own
            // end.
            EXPECT_EQ(delegate.mainWindow(), nullptr);
        }
    }
}

// A temporary folder of ours that is a link to the user's documents is not
// handed to the engine, which empties and fills its working folder.
TEST(Startup, ATemporaryFolderThatIsALinkIsNotTheEnginesWorkingFolder)
{
    MacTree t;
    Fresh fresh;
    // The link has to be there before awakeFromNib, so that the whole launch sees it in place of a
    // real folder.
    t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/tmp"), t.folder(QStringLiteral("~/Documents")));
    AppDelegate delegate;
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching();
    // The path stays empty; no other folder is put in its place.
    EXPECT_TRUE(RuntimeVar::shared().cacheFolderPath().isEmpty());
    delegate.applicationWillTerminate();
}

TEST(Helper, SmallRoutines)
{
    MacTree t;
    EXPECT_EQ(Helper::getDeviceVersionNumber(QStringLiteral("12.1")), 12);
    EXPECT_EQ(Helper::getDeviceVersionNumber(QStringLiteral("9.1")), 9);
    // Without a dot the 9 is not taken as the version, and the answer is 5.
    EXPECT_EQ(Helper::getDeviceVersionNumber(QStringLiteral("9")), 5);
    EXPECT_EQ(Helper::getRandomFileName(0), QStringLiteral(""));
    EXPECT_EQ(Helper::getRandomFileName(12).size(), 12);
    // Separators, wildcards, blanks and quotes are dropped and not replaced, so the result is
    // shorter than the input.
    EXPECT_EQ(Helper::stringCorrectFormat(QStringLiteral("a/b:c*d? e\t\"f\"")), QStringLiteral("abcdef"));
    EXPECT_EQ(Helper::stringCorrectFormat(QString()), QStringLiteral(""));
    EXPECT_EQ(Helper::convertHexStrToString(QStringLiteral("414243")), QStringLiteral("ABC"));
    // With an odd count the first digit is a byte of its own, so "141" is read as 01 and 41. The
    // expected text is two literals because "\x01A" in one would be the single character 1A.
    EXPECT_EQ(Helper::convertHexStrToString(QStringLiteral("141")),
        QStringLiteral("\x01"
                       "A"));
    // isNull tells a null string from an empty one, which a comparison with "" does not.
    EXPECT_TRUE(Helper::convertHexStrToString(QString()).isNull());
    EXPECT_TRUE(Helper::setSingleTextAttributedString(QString(), QFont(), Qt::red).text.isEmpty());

    Platform::AppKit::View root;
    // A plain QWidget between the two views: the search has to go down through it to reach the
    // target.
    auto* middle = new QWidget(&root);
    auto* deep = new Platform::AppKit::View(QRectF(), middle);
    deep->setIdentifier(QStringLiteral("target"));
    EXPECT_EQ(Helper::getViewForIdentifier(&root, QStringLiteral("target")), deep);
    EXPECT_EQ(Helper::getViewForIdentifier(&root, QStringLiteral("none")), nullptr);

    const QString temp = Helper::getAppTempPath();
    EXPECT_EQ(Helper::getAppTempPath(), temp);
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // These 15 characters open the header of an SQLite file. They are enough to pass, so the check
    // tells the file type and not whether a database can be read.
    const QString sqlite = t.file(QStringLiteral("/tmp/db"), QByteArrayLiteral("SQLite format 3"));
    EXPECT_TRUE(Helper::isValidSqlite(sqlite));
    EXPECT_FALSE(Helper::isValidSqlite(t.file(QStringLiteral("/tmp/no"), QByteArrayLiteral("nope"))));
    const QString copy = t.path(QStringLiteral("/tmp/copy"));
    EXPECT_TRUE(Helper::copyRemoteFile(sqlite, copy));
    EXPECT_FALSE(Helper::copyRemoteFile(sqlite, copy)); // never over an existing file
    // Nor through a link at the name, even one that leads nowhere yet.
    const QString away = t.path(QStringLiteral("/tmp/away"));
    const QString linked = t.path(QStringLiteral("/tmp/linked"));
    ASSERT_EQ(::symlink(QFile::encodeName(away).constData(), QFile::encodeName(linked).constData()), 0);
    // A link whose target is absent counts as missing for QFileInfo::exists, so a plain existence
    // test before the copy would let it through and the copy would create the target.
    EXPECT_FALSE(Helper::copyRemoteFile(sqlite, linked));
    EXPECT_FALSE(QFileInfo::exists(away));
}

TEST(Helper, CopyRemoteFilePostsItsNoticesWithTheHelperAsObject)
{
    MacTree t;
    // Enough bytes for the two progress notices expected below.
    const QString source = t.file(QStringLiteral("/tmp/source"), QByteArray(200000, 'a'));
    auto& center = Platform::NotificationCenter::defaultCenter();
    QStringList fromHelper;
    qulonglong total = 0;
    QObject other;
    int fromOther = 0;
    // A null name lets through notices of every name, so the object alone is the filter. Both
    // handlers refer to locals and have to be removed before the test returns.
    const auto helperToken = center.addObserver(QString(), Helper::classObject(), [&](const Platform::Notification& n) {
        fromHelper << n.name;
        // Each notice overwrites the total, so the value checked is the one carried by the last,
        // AFCFileCopyDone.
        total = n.userInfo.value(QStringLiteral("TotalCopiedSize")).toULongLong();
    });
    const auto otherToken = center.addObserver(QString(), &other, [&](const Platform::Notification&) { ++fromOther; });
    EXPECT_TRUE(Helper::copyRemoteFile(source, t.path(QStringLiteral("/tmp/copy"))));
    center.removeObserver(helperToken);
    center.removeObserver(otherToken);
    EXPECT_EQ(fromHelper,
        (QStringList { QStringLiteral("AFCFileCopyBegin"), QStringLiteral("AFCFileCopyProgress"),
            QStringLiteral("AFCFileCopyProgress"), QStringLiteral("AFCFileCopyDone") }));
    EXPECT_EQ(total, 200000u);
    EXPECT_EQ(fromOther, 0);
}

TEST(LocalizedFormat, FillsInOrderAndNeverRefillsAnArgument)
{
    // The first argument looks like a placeholder itself. If the text were searched again from the
    // start after each step, "10.9" would land there and leave the real second placeholder open.
    EXPECT_EQ(localizedFormat("Alert_SoftLimit_OSXVersion", { QStringLiteral("%@"), QStringLiteral("10.9") }),
        QStringLiteral("This version needs macOS %@ or later; this Mac runs macOS 10.9."));
    EXPECT_EQ(localizedFormat("Text_Junk_Cleaned_Tip", { QStringLiteral("3 GB"), QStringLiteral("12") }),
        QStringLiteral("Your applications take 3 GB in 12 apps."));
    // With too few arguments the placeholder that is left over stays in the text.
    EXPECT_EQ(localizedFormat("Text_Junk_Cleaned_Tip", { QStringLiteral("3 GB") }),
        QStringLiteral("Your applications take 3 GB in %llu apps."));
    // A key without a translation is its own text; a "%" that starts no placeholder stays.
    EXPECT_EQ(localizedFormat("100% %x %d%%u", { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }),
        QStringLiteral("100% %x a%b"));
}
