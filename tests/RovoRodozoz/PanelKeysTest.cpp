// Return and Escape answer the panel in front, once, and only when they are meant for it.
#include "PanelWindow.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/Panels/AdvertViewController.h"
#include "RovoRodozoz/Panels/DialogTexts.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Panels/UpgradeViewController.h"

#include "Platform/AppKit/Animator.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace RovoRodozoz;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        Platform::AppKit::Animator::shared().advance(0.2);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Where the window's keys go: its focus, else the window itself.
QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

// A key the keyboard repeats while it is held: a press marked as repeated.
void repeatedPress(QWidget* target, Qt::Key key)
{
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\x1b");
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(target, &press);
    }
}

// A window of the program's own, beside the main one: a field that takes the keys.
struct OtherWindow {
    QDialog window;
    QLineEdit* field = new QLineEdit(&window);
    explicit OtherWindow(bool modal)
    {
        window.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        window.resize(200, 80);
        window.show();
        field->setFocus();
        QCoreApplication::processEvents();
    }
};

} // namespace

// The question a page asks (its default answer 1, as Return gives; its cancelling one 0, as
// Escape gives) takes a key only when it is plain, fresh and meant for the window it covers: a
// Return or Escape held since before it opened repeats without answering, nor do one with
// Shift or Ctrl, one typed into another window, modal or not, one that reaches the covered
// window while another modal window or a menu is in front.
TEST(PanelKeys, OnlyAFreshPlainKeyForTheCoveredWindowAnswersThePanel)
{
    PanelWindow w;
    QWidget* window = w.controller->window();
    const struct {
        const char* name;
        std::function<void()> key;
        int32_t answer; // -1: the panel stays up
    } cases[] = {
        { "Return", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Return); }, 1 },
        { "Escape", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Escape); }, 0 },
        { "a held Return repeating", [&] { repeatedPress(keyTarget(window), Qt::Key_Return); }, -1 },
        { "a held Escape repeating", [&] { repeatedPress(keyTarget(window), Qt::Key_Escape); }, -1 },
        { "Shift+Return", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Return, Qt::ShiftModifier); }, -1 },
        { "Ctrl+Return", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Return, Qt::ControlModifier); }, -1 },
        { "Shift+Escape", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Escape, Qt::ShiftModifier); }, -1 },
        { "Ctrl+Escape", [&] { QTest::keyClick(keyTarget(window), Qt::Key_Escape, Qt::ControlModifier); }, -1 },
        { "Return in another window",
            [&] {
                OtherWindow other(false);
                QTest::keyClick(other.field, Qt::Key_Return);
            },
            -1 },
        { "Return in another modal window",
            [&] {
                OtherWindow other(true);
                QTest::keyClick(other.field, Qt::Key_Return);
            },
            -1 },
        { "Return to the covered window behind another modal window",
            [&] {
                OtherWindow other(true);
                QTest::keyClick(keyTarget(window), Qt::Key_Return);
            },
            -1 },
        { "Return to the covered window while a menu is open",
            [&] {
                QMenu menu(window);
                menu.addAction(QStringLiteral("Open"));
                menu.popup(window->mapToGlobal(QPoint(40, 40)));
                QCoreApplication::processEvents();
                QTest::keyClick(keyTarget(window), Qt::Key_Return);
                menu.close();
            },
            -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool upAfterKey = false;
        QTimer::singleShot(0, window, [&] {
            QWidget* panel = window->findChild<QWidget*>(QStringLiteral("DialogView"));
            ASSERT_TRUE(panel && panel->isVisible());
            c.key();
            QCoreApplication::processEvents();
            upAfterKey = panel->isVisible();
            // Still up: a fresh Escape answers it, so that the run goes on.
            if (upAfterKey)
                QTest::keyClick(keyTarget(window), Qt::Key_Escape);
        });
        PageAlert alerts;
        const int32_t answered = alerts.showAlert(w.controller->contentVC()->page(0), Dialog::StopClean);
        EXPECT_EQ(upAfterKey, c.answer < 0);
        EXPECT_EQ(answered, c.answer < 0 ? 0 : c.answer);
    }
}

// A shortcut of the covered window on the same key (a page's own Return or Escape) never takes
// the key from the panel in front: the panel answers, once, and the shortcut stays quiet.
TEST(PanelKeys, AShortcutOfTheCoveredWindowLeavesThePanelItsKey)
{
    PanelWindow w;
    QWidget* window = w.controller->window();
    const struct {
        Qt::Key key;
        int32_t answer;
    } cases[] = { { Qt::Key_Return, 1 }, { Qt::Key_Escape, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Return ? "Return" : "Escape");
        int fired = 0;
        QShortcut shortcut(QKeySequence(c.key), window);
        QObject::connect(&shortcut, &QShortcut::activated, window, [&] { ++fired; });
        bool upAfterKey = false;
        QTimer::singleShot(0, window, [&] {
            QWidget* panel = window->findChild<QWidget*>(QStringLiteral("DialogView"));
            ASSERT_TRUE(panel && panel->isVisible());
            QTest::keyClick(keyTarget(window), c.key);
            QCoreApplication::processEvents();
            upAfterKey = panel->isVisible();
            // The shortcut took it: answer the panel another way, so that the run goes on.
            if (OverlayPanel* shown = HUDView::showedVC(); upAfterKey && shown)
                shown->cancelFromKeyboard();
        });
        PageAlert alerts;
        const int32_t answered = alerts.showAlert(w.controller->contentVC()->page(0), Dialog::StopClean);
        EXPECT_FALSE(upAfterKey);
        EXPECT_EQ(answered, c.answer);
        EXPECT_EQ(fired, 0);
    }
}

// A notice without a default button (about, an advert) and the update panel while it offers no
// version to download take no answer from Return; Escape closes each. Once a version is
// offered, or the check failed, Return downloads as the panel's default button does.
TEST(PanelKeys, ReturnAnswersOnlyAPanelThatHasADefaultButton)
{
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("advert.png"));
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    UpdateInfo offered;
    offered.version = QStringLiteral("2.4");
    offered.buildDate = QStringLiteral("20261201");

    const struct {
        const char* name;
        std::function<void(MainWindowController&)> show;
        bool returnDownloads;
    } cases[] = {
        { "about", [](MainWindowController& c) { c.showAboutPanel(); }, false },
        { "an advert with a link",
            [&](MainWindowController& c) {
                Advert ad;
                ad.identify = -1;
                ad.adImagePath = picture;
                ad.url = QStringLiteral("https://example.org/offer");
                ad.closeWindow = true;
                c.showAdvert(ad, nullptr);
                // Its count-down is not what this looks at.
                if (AdvertViewController* advert = c.advertVC(); advert && advert->closeTimer())
                    advert->closeTimer()->stop();
            },
            false },
        { "an update check under way", [](MainWindowController& c) { c.showUpgradePanel(std::nullopt); }, false },
        { "up to date",
            [](MainWindowController& c) {
                c.showUpgradePanel(std::nullopt);
                c.upgradeVC()->updaterStatus(0, std::nullopt);
            },
            false },
        { "a version offered", [&](MainWindowController& c) { c.showUpgradePanel(offered); }, true },
        { "a failed check",
            [](MainWindowController& c) {
                c.showUpgradePanel(std::nullopt);
                c.upgradeVC()->updaterStatus(-1, std::nullopt);
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow w;
        c.show(*w.controller);
        settle();
        OverlayPanel* panel = HUDView::showedVC();
        ASSERT_TRUE(panel);
        QWidget* window = w.controller->window();
        QTest::keyClick(keyTarget(window), Qt::Key_Return);
        settle();
        if (c.returnDownloads) {
            EXPECT_EQ(w.opened.size(), 1);
            EXPECT_EQ(HUDView::showedVC(), nullptr);
            continue;
        }
        EXPECT_TRUE(w.opened.isEmpty());
        EXPECT_EQ(HUDView::showedVC(), panel);
        QTest::keyClick(keyTarget(window), Qt::Key_Escape);
        settle();
        EXPECT_EQ(HUDView::showedVC(), nullptr);
        EXPECT_TRUE(w.opened.isEmpty());
    }
}
