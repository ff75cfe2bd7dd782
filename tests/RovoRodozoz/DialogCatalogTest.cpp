#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/DialogTexts.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/Privacy.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/Shots.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

const QList<QSize> kWindowSizes { QSize(1000, 660), QSize(900, 580) };

QString withoutBreaks(QString text) { return text.remove(QChar(0x200B)); }

// The program's sources below RovoRodozoz/, as relative path and text.
QList<std::pair<QString, QString>> programSources()
{
    QList<std::pair<QString, QString>> out;
    const QString root = QStringLiteral(RRZ_SOURCE_DIR "/RovoRodozoz");
    QDirIterator it(
        root, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.append({ path.mid(root.size() + 1), QString::fromUtf8(f.readAll()) });
    }
    return out;
}

int lineOf(const QString& text, qsizetype at) { return int(text.left(at).count(QLatin1Char('\n'))) + 1; }

struct Window {
    MacTree tree;
    MainWindowController controller { false };
    QWidget* window = nullptr;
    Window()
    {
        Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), true);
        controller.showWindow();
        window = controller.window();
        controller.contentVC()->setTerminator([](int32_t) {});
    }
    ~Window()
    {
        HUDView::dismiss();
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    void resize(QSize size)
    {
        window->resize(size);
        QCoreApplication::processEvents();
    }
};

// The shown panel's frame in the window.
QRect panelInWindow(QWidget* window)
{
    QWidget* hud = HUDView::shared().mainHUD();
    return QRect(hud->mapTo(window, QPoint(0, 0)), hud->size());
}

// Shows the dialog as the program does, with the longest arguments its callers give; look()
// runs while it is up, then answer() answers it (without one, its left or only button is
// clicked). Gives the dialog's answer; the panel of its own answers nothing (-1).
int32_t showDialog(Window& w, const DialogText& d, const std::function<void(QWidget* panel)>& look,
    const std::function<void(QWidget* panel)>& answer = nullptr)
{
    const QStringList arguments = d.longest();
    int32_t answered = -1;
    switch (d.host) {
    case DialogHost::PageQuestion: {
        QTimer::singleShot(0, w.window, [&] {
            QWidget* panel = w.window->findChild<QWidget*>(QStringLiteral("DialogView"));
            ASSERT_TRUE(panel && panel->isVisible());
            look(panel);
            if (answer)
                return answer(panel);
            auto* one = panel->findChild<QWidget*>(QStringLiteral("btnOne"));
            auto* first = panel->findChild<QWidget*>(QStringLiteral("btnFirst"));
            QTest::mouseClick(one && one->isVisible() ? one : first, Qt::LeftButton);
        });
        PageAlert alerts;
        answered = alerts.showAlert(w.controller.contentVC()->page(0), d.dialog, arguments);
        EXPECT_GE(answered, 0);
        break;
    }
    case DialogHost::SoftwareLimit: {
        QTimer::singleShot(0, w.window, [&] {
            QWidget* panel = w.window->findChild<QWidget*>(QStringLiteral("SoftwareLimitView"));
            ASSERT_TRUE(panel && panel->isVisible());
            look(panel);
            if (answer)
                return answer(panel);
            QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("btnFirst")), Qt::LeftButton);
        });
        answered = w.controller.contentVC()->showSoftwareLimitWithTitle(
            d.titleText(), d.messageText(arguments), d.okText(), d.cancelText());
        if (!answer) {
            EXPECT_EQ(answered, 0);
        }
        break;
    }
    case DialogHost::FullDiskAccessPanel:
        w.controller.showFullDiskAccessPanel();
        QCoreApplication::processEvents();
        look(HUDView::shared().mainHUD());
        if (answer)
            answer(HUDView::shared().mainHUD());
        HUDView::dismiss();
        QCoreApplication::processEvents();
        break;
    }
    return answered;
}

} // namespace

// Every dialog the program shows, with the longest arguments it is given, in the window at its
// usual and its smallest size: its title and message show whole (wrapped, never cut short or
// clipped) and the dialog lies inside the window.
TEST(DialogCatalog, EveryDialogShowsWholeAtBothWindowSizes)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    for (int i = 0; i < int(Dialog::Count); ++i) {
        const DialogText& d = dialogText(Dialog(i));
        for (const QSize size : kWindowSizes) {
            SCOPED_TRACE(std::string(d.title) + " at " + std::to_string(size.width()));
            w.resize(size);
            bool seen = false;
            showDialog(w, d, [&](QWidget* panel) {
                seen = true;
                const QStringList found = TextFit::faults(w.window);
                EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
                const QString title = d.titleText();
                const QString message = d.messageText(d.longest());
                QStringList shown;
                for (const QLabel* l : panel->findChildren<QLabel*>()) {
                    if (!l->isVisible())
                        continue;
                    shown.append(withoutBreaks(l->text()));
                    // A list the window has room for shows one item a line.
                    const qsizetype items = l->text().count(QChar::LineSeparator) + 1;
                    if (items > 1) {
                        // Fewer than items and a half lines tall, however the label rounds its lines.
                        EXPECT_LT(
                            l->heightForWidth(l->width()), QFontMetrics(l->font()).lineSpacing() * (2 * items + 1) / 2)
                            << "a list's items break across lines";
                    }
                }
                EXPECT_TRUE(shown.contains(title)) << qPrintable(shown.join(QLatin1String(" | ")));
                EXPECT_TRUE(shown.contains(message)) << qPrintable(shown.join(QLatin1String(" | ")));
                const QRect at = panelInWindow(w.window);
                EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(at))
                    << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
                if (d.dialog == Dialog::AppGroupRemove || d.dialog == Dialog::CleanRefused
                    || d.dialog == Dialog::CannotRemoveSystemApp)
                    screenshot(
                        w.window, QStringLiteral("Dialog_%1_%2.png").arg(QLatin1String(d.title)).arg(size.width()));
            });
            EXPECT_TRUE(seen);
        }
    }
}

// A dialog can only be asked through the catalogue: no dialog text is named anywhere else, every
// dialog text of the strings file has its row, and the dialogs' builders are called only by the
// gates that take a row.
TEST(DialogCatalog, EveryDialogTheCodeBuildsHasItsRow)
{
    QSet<QString> keys;
    for (int i = 0; i < int(Dialog::Count); ++i) {
        const DialogText& d = dialogText(Dialog(i));
        for (const char* k : { d.title, d.message })
            if (k)
                keys.insert(QLatin1String(k));
    }
    QStringList faults;
    static const QRegularExpression alertKey(QStringLiteral("\"(Alert_[A-Za-z0-9_]+)\""));
    // The builders of a dialog from free texts, and the only places that may call them.
    static const QRegularExpression builder(
        QStringLiteral("\\b(showConfirmDialog|showChooseDialog|showLimitDialog|showTipDialog|showDialogWithTitle|"
                       "showSoftwareLimitWithTitle|showStatus)\\s*\\("));
    const QSet<QString> gates { QStringLiteral("Panels/PageAlert.cpp showConfirmDialog"),
        QStringLiteral("Panels/PageAlert.cpp showChooseDialog"),
        QStringLiteral("Shell/MainWindowController.cpp showConfirmDialog"),
        QStringLiteral("Shell/MainWindowController.cpp showChooseDialog"),
        QStringLiteral("PageHost/ContentViewController.cpp showLimitDialog"),
        QStringLiteral("PageHost/ContentViewController.cpp showSoftwareLimitWithTitle") };
    static const QRegularExpression declared(QStringLiteral("(::|\\b(int32_t|void|bool)\\s+)$"));
    const auto sources = programSources();
    ASSERT_FALSE(sources.isEmpty());
    for (const auto& [path, text] : sources) {
        for (auto m = alertKey.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            if (path != QLatin1String("Panels/DialogTexts.cpp"))
                faults.append(QStringLiteral("%1:%2 names %3 outside the catalogue")
                                  .arg(path)
                                  .arg(lineOf(text, hit.capturedStart()))
                                  .arg(hit.captured(1)));
        }
        for (auto m = builder.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            const QString before = text.mid(
                std::max<qsizetype>(0, hit.capturedStart() - 40), std::min<qsizetype>(40, hit.capturedStart()));
            if (declared.match(before).hasMatch())
                continue;
            if (!gates.contains(path + QLatin1Char(' ') + hit.captured(1)))
                faults.append(QStringLiteral("%1:%2 builds a dialog with %3 outside the catalogue's gates")
                                  .arg(path)
                                  .arg(lineOf(text, hit.capturedStart()))
                                  .arg(hit.captured(1)));
        }
    }
    QFile strings(QStringLiteral(RRZ_SOURCE_DIR "/RovoRodozoz/Resources/en.lproj/Localizable.strings"));
    ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(strings.readAll());
    static const QRegularExpression stringKey(
        QStringLiteral("^\"(Alert_[A-Za-z0-9_]+)\"\\s*="), QRegularExpression::MultilineOption);
    for (auto m = stringKey.globalMatch(all); m.hasNext();) {
        const QString key = m.next().captured(1);
        if (!keys.contains(key))
            faults.append(QStringLiteral("Localizable.strings: %1 has no row").arg(key));
    }
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// Every panel over the window stands in one place at each window size: the middle of the page
// beside the sidebar, whatever its width.
TEST(DialogCatalog, EveryPanelStandsInThePageMiddleAtBothSizes)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    const int sidebar = int(ContentViewController::kSidebarWidth);
    for (const QSize size : kWindowSizes) {
        w.resize(size);
        const double middle = sidebar + (size.width() - sidebar) / 2.0;
        const auto expectMiddle = [&](const char* what) {
            const QRect at = panelInWindow(w.window);
            EXPECT_NEAR(at.left() + at.width() / 2.0, middle, 1.0) << what << " at " << size.width();
        };
        for (int panel = 0; panel < 3; ++panel) {
            if (panel == 0)
                w.controller.showAboutPanel();
            else if (panel == 1)
                w.controller.showFullDiskAccessPanel();
            else
                w.controller.showUpgradePanel(std::nullopt);
            QCoreApplication::processEvents();
            expectMiddle(panel == 0 ? "About" : panel == 1 ? "Full Disk Access" : "Software Update");
            HUDView::dismiss();
            QCoreApplication::processEvents();
        }
        showDialog(w, dialogText(Dialog::NothingSelected), [&](QWidget*) { expectMiddle("a page's dialog"); });
        showDialog(w, dialogText(Dialog::SoftwareLimitVersion), [&](QWidget*) { expectMiddle("the version gate"); });
    }
}

// Every dialog takes the keys of a Mac's panels, wherever the window's focus is: Escape answers
// as its cancelling button (a notice: as its close cross), Return and Enter as its default button.
TEST(DialogCatalog, EscapeCancelsAndReturnAcceptsEveryDialog)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    // The access panel's default button asks for access; the answer is scripted.
    QStringList panes;
    Platform::Privacy::Answers privacy;
    privacy.openPane = [&panes](const QString& address) {
        panes.append(address);
        return true;
    };
    Platform::Privacy::setAnswersForTesting(&privacy);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t answer;
    } keys[] = { { Qt::Key_Escape, Qt::NoModifier, 0 }, { Qt::Key_Return, Qt::NoModifier, 1 },
        { Qt::Key_Enter, Qt::KeypadModifier, 1 } };
    for (const QSize size : kWindowSizes) {
        w.resize(size);
        for (int i = 0; i < int(Dialog::Count); ++i) {
            const DialogText& d = dialogText(Dialog(i));
            for (const auto& k : keys) {
                SCOPED_TRACE(std::string(d.title) + " at " + std::to_string(size.width()) + ", key "
                    + QKeySequence(k.key).toString().toStdString());
                const qsizetype asked = panes.size();
                bool stayed = false;
                const int32_t answered = showDialog(
                    w, d, [](QWidget*) {},
                    [&](QWidget* panel) {
                        QWidget* focus = QApplication::focusWidget();
                        QTest::keyClick(focus && focus->window() == w.window ? focus : w.window, k.key, k.modifiers);
                        QCoreApplication::processEvents();
                        if (d.host == DialogHost::FullDiskAccessPanel) {
                            // Escape closes it; Return asks for access (granted at once: closed too).
                            const bool closed = HUDView::showedVC() == nullptr;
                            EXPECT_TRUE(k.answer == 0 ? closed : closed || panes.size() > asked);
                            EXPECT_EQ(panes.size() > asked, k.answer == 1 && !closed);
                            return;
                        }
                        // Still up: answered by its button, so that the run goes on.
                        stayed = panel->isVisible();
                        auto* one = panel->findChild<QWidget*>(QStringLiteral("btnOne"));
                        auto* first = panel->findChild<QWidget*>(QStringLiteral("btnFirst"));
                        if (stayed)
                            QTest::mouseClick(one && one->isVisible() ? one : first, Qt::LeftButton);
                    });
                EXPECT_FALSE(stayed) << "the dialog is still up";
                if (d.host != DialogHost::FullDiskAccessPanel && !stayed) {
                    EXPECT_EQ(answered, k.answer);
                }
            }
        }
    }
    Platform::Privacy::setAnswersForTesting(nullptr);
}
