#include "RovoRodozoz/Uninstall/BundlePanel.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"
#include "RovoRodozoz/Uninstall/DragSelectView.h"

#include "ChooserDriver.h"
#include "Platform/Dispatch.h"
#include "support/AppFixtures.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/Shots.h"
#include "support/TreeDiff.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDrag>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <sys/time.h>

using namespace RovoRodozoz;
using Chooser::settle;

namespace {

struct Owner : DragOrSelectDelegate {
    QList<QStringList> handed;
    void dragSelectFile(const QStringList& paths) override { handed.append(paths); }
};

// A page that opens the chooser, in a window as the program holds it.
struct ChooserPage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::function<void()> open;
};

std::unique_ptr<ChooserPage> customUninstall()
{
    auto p = std::make_unique<ChooserPage>();
    p->window->resize(750, 620);
    auto* page = new CustomUninstallViewController([](bool) {}, [] {}, p->window.get());
    page->resize(750, 620);
    (new AlertSuperView(QRectF(), p->window.get()))->hide();
    p->window->show();
    p->open = [page] { page->onSelectClick(); };
    return p;
}

std::unique_ptr<ChooserPage> repairTool()
{
    auto p = std::make_unique<ChooserPage>();
    p->window->resize(750, 620);
    auto* page = new ToolBoxViewController({}, nullptr, p->window.get());
    page->resize(750, 620);
    (new AlertSuperView(QRectF(), p->window.get()))->hide();
    p->window->show();
    page->onBlockClick(QVariant(qint64(3)));
    p->open = [page] { page->onStartClick(); };
    return p;
}

// Answers whatever the chooser asks while a way is tried: a question is answered yes, a menu is
// noted (with what it offers) and closed.
class Answerer : public QObject {
public:
    QStringList offered;
    QList<QPointer<QAction>> menuActions;
    Answerer()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }

private:
    void look()
    {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList items;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
                    menuActions << a;
                }
            offered << QStringLiteral("a menu: ") + items.join(QStringLiteral(", "));
            menu->close();
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            offered << QStringLiteral("a question: ") + box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    }
    QTimer m_timer;
};

// Names a row of the list anew when an editor opened on it.
void renameIfEditing(QAbstractItemView* view, QStringList& offered, const QString& how)
{
    settle(3);
    for (auto* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isVisible())
            continue;
        offered << how + QStringLiteral(" opened an editor on ") + editor->text();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        settle(3);
    }
}

void pick(QAbstractItemView* view, const QModelIndex& row)
{
    view->setFocus();
    view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Notes a drag that starts from a list: the drag is a child the list makes (and is only a drag
// once it is whole, after it joins the list).
class DragSpy : public QObject {
public:
    bool started() const
    {
        return std::any_of(m_children.cbegin(), m_children.cend(),
            [](const QPointer<QObject>& child) { return qobject_cast<QDrag*>(child.data()); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            m_children << static_cast<QChildEvent*>(event)->child();
        return false;
    }

private:
    QList<QPointer<QObject>> m_children;
};

} // namespace

// Both choosers, opened as their pages open them: every way a file panel offers to rename,
// remove, move or make (its menu and the actions behind it, keys in the list and in the
// detail list, the New Folder button, a drag within the list, a drop onto it) is tried on an
// application, a folder and the system's Safari, and the tree is the same after. The
// chooser offers none of them.
TEST(BundlePanel, ChangesNothingOnTheDisk)
{
    MacTree t;
    t.app(AppFixtures::spec(
        QStringLiteral("Victim"), QStringLiteral("com.example.victim"), QStringLiteral("~/Documents")));
    t.file(QStringLiteral("~/Documents/Victim.app/Contents/Resources/data.bin"), "data");
    t.folder(QStringLiteral("~/Documents/Folder"));
    t.file(QStringLiteral("~/Documents/Notes.txt"), "notes");
    t.app(AppFixtures::spec(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari")));
    QTemporaryDir host;
    ASSERT_TRUE(host.isValid());
    QDir(host.path()).mkpath(QStringLiteral("Host Folder"));
    QFile hostFile(host.path() + QStringLiteral("/Dropped.txt"));
    ASSERT_TRUE(hostFile.open(QIODevice::WriteOnly));
    hostFile.write("dropped");
    hostFile.close();
    Platform::Dispatch::setTimeScale(0.001);

    const struct {
        const char* name;
        std::unique_ptr<ChooserPage> (*page)();
    } choosers[] = { { "Custom Uninstall's choose one", customUninstall }, { "Repair an App's Choose", repairTool } };
    for (const auto& chooser : choosers) {
        SCOPED_TRACE(chooser.name);
        const std::unique_ptr<ChooserPage> page = chooser.page();
        settle();
        const auto before = TreeDiff::entries(t.root());
        const auto hostBefore = TreeDiff::entries(host.path());
        Answerer answers;
        QStringList offered;
        const bool opened = Chooser::drive(page->open, [&](QFileDialog* panel) {
            auto* list = Chooser::view(panel, "listView");
            auto* tree = Chooser::view(panel, "treeView");
            auto* places = Chooser::view(panel, "sidebar");
            if (!list || !tree || !places) {
                offered << QStringLiteral("the chooser's lists are missing");
                return;
            }
            Chooser::type(panel, QStringLiteral("~/Documents"), true);
            if (!Chooser::row(list, QStringLiteral("Victim.app")).isValid()) {
                offered << QStringLiteral("~/Documents was not shown");
                return;
            }
            for (const QString& name : { QStringLiteral("Victim.app"), QStringLiteral("Folder") }) {
                // The list's menu, and each action it holds.
                const QModelIndex at = Chooser::row(list, name);
                pick(list, at);
                const QPoint p = list->visualRect(at).center();
                QContextMenuEvent menu(QContextMenuEvent::Mouse, p, list->viewport()->mapToGlobal(p));
                QApplication::sendEvent(list->viewport(), &menu);
                settle(10);
                for (const QPointer<QAction>& action : std::as_const(answers.menuActions)) {
                    if (const QModelIndex again = Chooser::row(list, name, 0); again.isValid())
                        pick(list, again);
                    if (action)
                        action->trigger();
                    renameIfEditing(list, offered, QStringLiteral("the menu"));
                }
                answers.menuActions.clear();
                // The panel's file actions, however they might be reached.
                for (const char* actionName : { "qt_rename_action", "qt_delete_action", "qt_new_folder_action" }) {
                    if (const QModelIndex again = Chooser::row(list, name, 0); again.isValid())
                        pick(list, again);
                    if (auto* action = panel->findChild<QAction*>(QLatin1String(actionName)))
                        action->trigger();
                    renameIfEditing(list, offered, QLatin1String(actionName));
                }
            }
            // Keys, in the list and in the detail list.
            for (const bool detail : { false, true }) {
                panel->setViewMode(detail ? QFileDialog::Detail : QFileDialog::List);
                QAbstractItemView* in = detail ? tree : list;
                settle(3);
                const struct {
                    Qt::Key key;
                    Qt::KeyboardModifiers mods;
                } keys[] = { { Qt::Key_Delete, Qt::NoModifier }, { Qt::Key_Delete, Qt::ShiftModifier },
                    { Qt::Key_F2, Qt::NoModifier }, { Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier } };
                for (const auto& k : keys) {
                    const QModelIndex at = Chooser::row(in, QStringLiteral("Victim.app"), 0);
                    if (!at.isValid())
                        break;
                    pick(in, at);
                    QTest::keyClick(in, k.key, k.mods);
                    renameIfEditing(in, offered, QKeySequence(QKeyCombination(k.mods, k.key)).toString());
                }
            }
            panel->setViewMode(QFileDialog::List);
            settle(3);
            // The New Folder button.
            if (auto* newFolder = panel->findChild<QToolButton*>(QStringLiteral("newFolderButton"))) {
                if (newFolder->isVisible())
                    offered << QStringLiteral("a New Folder button");
                newFolder->click();
                renameIfEditing(list, offered, QStringLiteral("New Folder"));
            }
            // A drag of the application onto the folder beside it.
            DragSpy drags;
            for (QAbstractItemView* in : { list, tree })
                in->installEventFilter(&drags);
            const QModelIndex app = Chooser::row(list, QStringLiteral("Victim.app"), 0);
            const QModelIndex folder = Chooser::row(list, QStringLiteral("Folder"), 0);
            if (app.isValid() && folder.isValid()) {
                const QPoint from = list->visualRect(app).center();
                const QPoint to = list->visualRect(folder).center();
                QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(list->viewport(), from + QPoint(2, 2));
                QTest::mouseMove(list->viewport(), from + QPoint(30, 30));
                QTest::mouseMove(list->viewport(), to);
                const bool dragged = drags.started();
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
                settle(3);
                if (dragged)
                    offered << QStringLiteral("a drag of an entry");
                // The list's own entry dropped on the folder, and files from outside dropped on
                // the folder and on the list, in every way a drop may ask.
                std::unique_ptr<QMimeData> own(list->model()->mimeData({ app }));
                QMimeData outside;
                outside.setUrls({ QUrl::fromLocalFile(hostFile.fileName()),
                    QUrl::fromLocalFile(host.path() + QStringLiteral("/Host Folder")) });
                for (const QMimeData* data :
                    { static_cast<const QMimeData*>(own.get()), static_cast<const QMimeData*>(&outside) })
                    for (const Qt::DropAction action : { Qt::MoveAction, Qt::CopyAction, Qt::LinkAction })
                        for (const QPoint& at :
                            { to, QPoint(list->viewport()->width() - 4, list->viewport()->height() - 4) })
                            Chooser::drop(
                                list->viewport(), at, data, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, action);
                settle(3);
            }
            saveShot(panel->grab().toImage(), QString(), QStringLiteral("chooser-documents"));
        });
        ASSERT_TRUE(opened);
        offered << answers.offered;
        EXPECT_TRUE(offered.isEmpty()) << qPrintable(offered.join(QLatin1Char('\n')));
        quint64 lost = 0;
        EXPECT_EQ(TreeDiff::unexpected(before, TreeDiff::entries(t.root()), {}, lost), QStringList());
        EXPECT_EQ(TreeDiff::appeared(before, TreeDiff::entries(t.root())), QStringList());
        EXPECT_EQ(TreeDiff::unexpected(hostBefore, TreeDiff::entries(host.path()), {}, lost), QStringList());
        EXPECT_EQ(TreeDiff::appeared(hostBefore, TreeDiff::entries(host.path())), QStringList());
    }
    Platform::Dispatch::setTimeScale(1);
}

namespace {

// A Mac whose Applications folder holds a bundle and links to it and out of the tree: to a
// bundle outside (by a host path, and by climbing), to a host folder, to a host link that leads
// back in, to itself, and to the bundle beside it.
struct LinkedMac {
    MacTree t;
    QTemporaryDir outside;
    QString real;
    QDateTime hostDate = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    LinkedMac()
    {
        real = t.app(AppFixtures::spec(QStringLiteral("Real"), QStringLiteral("com.example.real")));
        QDir(outside.path()).mkpath(QStringLiteral("Out.app/Contents/MacOS"));
        QFile::link(real, outside.path() + QStringLiteral("/back"));
        const QString apps = t.path(QStringLiteral("/Applications"));
        t.symlink(QStringLiteral("/Applications/Out.app"), outside.path() + QStringLiteral("/Out.app"));
        t.symlink(QStringLiteral("/Applications/Climb.app"),
            QDir(apps).relativeFilePath(outside.path() + QStringLiteral("/Out.app")));
        t.symlink(QStringLiteral("/Applications/Via"), outside.path());
        t.symlink(QStringLiteral("/Applications/Back.app"), outside.path() + QStringLiteral("/back"));
        t.symlink(QStringLiteral("/Applications/Loop.app"), QStringLiteral("Loop.app"));
        t.symlink(QStringLiteral("/Applications/Alias.app"), QStringLiteral("Real.app"));
        t.symlink(QStringLiteral("/Applications/Roundabout.app"),
            QStringLiteral("../../") + QFileInfo(t.root()).fileName() + QStringLiteral("/Applications/Real.app"));
        t.symlink(QStringLiteral("/Applications/Documents.app"), t.path(QStringLiteral("~/Documents")));
        for (const QString& p : { QString(outside.path() + QStringLiteral("/Out.app")), outside.path() }) {
            const struct timeval times[2]
                = { { time_t(hostDate.toSecsSinceEpoch()), 0 }, { time_t(hostDate.toSecsSinceEpoch()), 0 } };
            ::utimes(QFile::encodeName(p).constData(), times);
        }
    }
};

} // namespace

// A link in the Mac that leads out of it (to a bundle outside, through a host folder, or
// through a host link or the host's folders back in) is never chosen, however it is picked: a
// double click, Return or Open on its row, or its name or Mac path typed. A link that stays
// inside gives the bundle it leads to, or opens the folder it leads to. The chooser never
// stands in a folder outside meanwhile.
TEST(BundlePanel, ChoosesOnlyABundleOfTheMac)
{
    LinkedMac m;
    Chooser::MacOnlyWatch watch(m.t.root());
    const struct {
        const char* row; // the entry in Applications, as the list shows it (none for a link to itself)
        QStringList typed;
        bool chosen;
        const char* shows = "/Applications"; // the folder shown after a way that chose nothing
    } cases[] = {
        { "Out.app", { QStringLiteral("Out.app"), QStringLiteral("/Applications/Out.app") }, false },
        { "Climb.app", { QStringLiteral("Climb.app"), QStringLiteral("/Applications/Climb.app") }, false },
        { "Back.app", { QStringLiteral("Back.app"), QStringLiteral("/Applications/Back.app") }, false },
        { nullptr, { QStringLiteral("Loop.app"), QStringLiteral("/Applications/Loop.app") }, false },
        { "Via", { QStringLiteral("Via/Out.app"), QStringLiteral("/Applications/Via/Out.app") }, false },
        { "Roundabout.app", { QStringLiteral("Roundabout.app") }, false },
        { "Documents.app", { QStringLiteral("Documents.app") }, false, "~/Documents" },
        { "Alias.app", { QStringLiteral("Alias.app") }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.first().toStdString());
        watch.step(c.typed.first());
        DragSelectView view(QRectF(0, 0, 600, 600));
        Owner owner;
        view.setDelegate(&owner);
        QStringList stood;
        const bool opened = Chooser::drive([&] { view.openPanel(); },
            [&](QFileDialog* panel) {
                auto* list = Chooser::view(panel, "listView");
                const QString apps = QDir::cleanPath(m.t.path(QStringLiteral("/Applications")));
                const auto stillUp = [&](const QString& way) {
                    settle(5);
                    if (Chooser::up() != panel)
                        return false;
                    if (QDir::cleanPath(panel->directory().absolutePath()) != m.t.path(QLatin1String(c.shows)))
                        stood << way + QStringLiteral(" left it in ") + panel->directory().absolutePath();
                    panel->setDirectory(apps);
                    settle(5);
                    return true;
                };
                const std::function<void(const QModelIndex&)> ways[] = {
                    [&](const QModelIndex& at) {
                        Chooser::doubleClick(list->viewport(), list->visualRect(at).center());
                    },
                    [&](const QModelIndex& at) {
                        pick(list, at);
                        QTest::keyClick(list, Qt::Key_Return);
                    },
                    [&](const QModelIndex& at) {
                        pick(list, at);
                        QMetaObject::invokeMethod(panel, "accept");
                    },
                };
                for (const auto& way : ways) {
                    if (!c.row)
                        break;
                    const QModelIndex at = Chooser::row(list, QLatin1String(c.row));
                    if (!at.isValid()) {
                        stood << QStringLiteral("no row");
                        break;
                    }
                    way(at);
                    if (!stillUp(QStringLiteral("a way on the row")))
                        return;
                }
                for (const QString& text : c.typed) {
                    Chooser::type(panel, text, true);
                    if (!stillUp(text))
                        return;
                }
            });
        ASSERT_TRUE(opened);
        EXPECT_EQ(owner.handed, c.chosen ? QList<QStringList>({ QStringList { m.real } }) : QList<QStringList>());
        EXPECT_TRUE(stood.isEmpty()) << qPrintable(stood.join(QLatin1Char('\n')));
    }
    EXPECT_TRUE(watch.sawAChooser());
    EXPECT_TRUE(watch.faults().isEmpty()) << qPrintable(watch.faults().join(QLatin1Char('\n')));
}

// The detail list shows a link out by its own name only: no size, kind, date or icon of what
// it leads to (a host folder dated 2001). A link inside shows what it leads to.
TEST(BundlePanel, ShowsNothingOfWhatALinkOutLeadsTo)
{
    LinkedMac m;
    DragSelectView view(QRectF(0, 0, 600, 600));
    QStringList faults;
    const bool opened = Chooser::drive([&] { view.openPanel(); },
        [&](QFileDialog* panel) {
            panel->setViewMode(QFileDialog::Detail);
            auto* tree = Chooser::view(panel, "treeView");
            const QIcon plain = panel->iconProvider()->icon(QAbstractFileIconProvider::File);
            const QImage plainImage = plain.pixmap(16).toImage();
            // The list reads each entry's details after its name: wait for them.
            for (int i = 0; i < 1000; ++i) {
                const QModelIndex real = Chooser::row(tree, QStringLiteral("Real.app"));
                if (real.isValid() && !real.siblingAtColumn(3).data().toString().isEmpty())
                    break;
                settle(1);
            }
            for (const char* name : { "Out.app", "Climb.app", "Back.app", "Via", "Alias.app", "Real.app" }) {
                const QModelIndex at = Chooser::row(tree, QLatin1String(name));
                if (!at.isValid()) {
                    faults << QStringLiteral("no row ") + QLatin1String(name);
                    continue;
                }
                const bool out = QByteArray(name) != "Alias.app" && QByteArray(name) != "Real.app";
                QStringList shown;
                for (int column = 1; column < tree->model()->columnCount(at.parent()); ++column)
                    shown << at.siblingAtColumn(column).data().toString();
                const bool anyShown
                    = std::any_of(shown.cbegin(), shown.cend(), [](const QString& s) { return !s.isEmpty(); });
                if (out && anyShown)
                    faults << QLatin1String(name) + QStringLiteral(" shows ") + shown.join(QStringLiteral(" | "));
                if (!out && shown.last().isEmpty())
                    faults << QLatin1String(name) + QStringLiteral(" shows no date");
                const QIcon icon = at.data(Qt::DecorationRole).value<QIcon>();
                if (out && icon.pixmap(16).toImage() != plainImage)
                    faults << QLatin1String(name) + QStringLiteral(" shows the icon of what it leads to");
                // The completion offers the entry as the list shows it.
                auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!field || !field->completer()) {
                    faults << QStringLiteral("no completion");
                    continue;
                }
                Chooser::type(panel, QLatin1String(name).left(int(qstrlen(name)) - 1), false);
                settle(3);
                field->completer()->complete();
                settle(3);
                QAbstractItemView* popup = field->completer()->popup();
                QModelIndex offered;
                for (int row = 0; popup->isVisible() && row < popup->model()->rowCount(); ++row)
                    if (popup->model()->index(row, 0).data().toString() == QLatin1String(name))
                        offered = popup->model()->index(row, 0);
                if (!offered.isValid()) {
                    faults << QLatin1String(name) + QStringLiteral(" is not offered by the completion");
                    continue;
                }
                if (out)
                    saveShot(panel->grab().toImage(), QString(), QStringLiteral("chooser-completion-link"));
                if (offered.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage() != icon.pixmap(16).toImage())
                    faults << QLatin1String(name) + QStringLiteral(" has another icon in the completion");
                popup->hide();
            }
            saveShot(panel->grab().toImage(), QString(), QStringLiteral("chooser-links"));
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// The name field answers only for what the chooser could choose or enter: Open is on only for a typed place
// of the Mac (a folder, a bundle, a link that stays inside), never for a host path or a link
// out; and a typed path and Return leave no completion open.
TEST(BundlePanel, TheNameFieldAnswersOnlyForTheMac)
{
    LinkedMac m;
    DragSelectView view(QRectF(0, 0, 600, 600));
    QStringList faults;
    const bool opened = Chooser::drive([&] { view.openPanel(); },
        [&](QFileDialog* panel) {
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (!name || !name->completer() || !open) {
                faults << QStringLiteral("the chooser's parts are missing");
                return;
            }
            Chooser::row(Chooser::view(panel, "listView"), QStringLiteral("Real.app"));
            const struct {
                QString typed;
                bool opens;
            } cases[] = {
                { QStringLiteral("/Applications"), true },
                { QStringLiteral("Real.app"), true },
                { QStringLiteral("Alias.app"), true },
                { QStringLiteral("~"), true },
                { QStringLiteral("/etc"), false },
                { m.outside.path(), false },
                { QStringLiteral("Out.app"), false },
                { QStringLiteral("Via"), false },
                { QStringLiteral("/Applications/Via"), false },
                { QStringLiteral("Nothing.app"), false },
            };
            for (const auto& c : cases) {
                Chooser::type(panel, c.typed, false);
                settle(3);
                if (open->isEnabled() != c.opens)
                    faults << c.typed + (c.opens ? QStringLiteral(": Open is off") : QStringLiteral(": Open is on"));
            }
            // After a typed folder and Return, no completion stays open over the panel.
            panel->setDirectory(m.t.path(QStringLiteral("/")));
            settle();
            Chooser::type(panel, QStringLiteral("/Appl"), false);
            settle();
            QTest::keyClicks(name, QStringLiteral("ications"));
            settle();
            QAbstractItemView* popup = name->completer()->popup();
            if (!popup->isVisible())
                name->completer()->complete();
            if (!popup->isVisible())
                faults << QStringLiteral("no completion came up for /Applications");
            QTest::keyClick(name, Qt::Key_Return);
            settle();
            if (QDir::cleanPath(panel->directory().absolutePath()) != m.t.path(QStringLiteral("/Applications")))
                faults << QStringLiteral("Return stands in ") + panel->directory().absolutePath();
            if (popup->isVisible())
                faults << QStringLiteral("the completion stays open after Return");
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// Every way out of the Mac is shut where it opens, so the chooser never stands in a host folder
// nor reads one, not even for the moment before it would go back: the host's own recent places
// (another program's panel has just been in a host folder), the Parent arrow, Ctrl+Up and
// Backspace at the Mac root, typed paths that climb or lead through a link out, completion of
// such a path, the folder box, the places, the home key, a link out opened in either list, a
// host folder dropped on the places, and Back and Forward after all that.
TEST(BundlePanel, NeverReadsAHostFolder)
{
    MacTree t;
    t.app(AppFixtures::spec(QStringLiteral("Glimmerpad"), QStringLiteral("com.vantaglow.Glimmerpad")));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QDir(outside.path()).mkpath(QStringLiteral("Inside Host"));
    t.symlink(QStringLiteral("/Applications/Elsewhere"), outside.path());
    // The toolkit keeps the last folder and the places of every program's panels; another
    // program's panel has just been in a host folder.
    QTemporaryDir settings;
    for (const auto format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    {
        QFileDialog other(nullptr, QString(), outside.path());
        other.setOption(QFileDialog::DontUseNativeDialog);
        other.setDirectory(outside.path() + QStringLiteral("/Inside Host"));
        other.setSidebarUrls({ QUrl::fromLocalFile(outside.path()) });
    }
    Chooser::MacOnlyWatch watch(t.root());
    DragSelectView view(QRectF(0, 0, 600, 600));
    QStringList faults;
    const bool opened = Chooser::drive([&] { view.openPanel(); },
        [&](QFileDialog* panel) {
            auto* list = Chooser::view(panel, "listView");
            auto* tree = Chooser::view(panel, "treeView");
            auto* places = Chooser::view(panel, "sidebar");
            auto* lookIn = panel->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            auto* up = panel->findChild<QToolButton*>(QStringLiteral("toParentButton"));
            auto* back = panel->findChild<QToolButton*>(QStringLiteral("backButton"));
            auto* forward = panel->findChild<QToolButton*>(QStringLiteral("forwardButton"));
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!list || !tree || !places || !lookIn || !up || !back || !forward || !name) {
                faults << QStringLiteral("the chooser's parts are missing");
                return;
            }
            const auto inTree = [&](const QString& path) { return Chooser::inTree(path, t.root()); };
            const auto standsIn = [&](const QString& step, const QString& macFolder) {
                settle();
                const QString at = QDir::cleanPath(panel->directory().absolutePath());
                if (at != QDir::cleanPath(t.path(macFolder)))
                    faults << step + QStringLiteral(": stands in ") + at;
            };
            const auto stepIn = [&](const QString& step) {
                watch.step(step);
                return step;
            };
            const auto trigger = [&](const QKeySequence& keys) {
                for (QAction* action : panel->actions())
                    if (action->shortcut() == keys)
                        action->trigger();
            };
            settle();
            for (const QString& place : panel->history())
                if (!inTree(place))
                    faults << QStringLiteral("open: a recent place ") + place;
            for (const QUrl& place : panel->sidebarUrls())
                if (!inTree(place.toLocalFile()))
                    faults << QStringLiteral("open: a place ") + place.toString();

            Chooser::type(panel, QStringLiteral("/"), true);
            standsIn(stepIn(QStringLiteral("typed /")), QStringLiteral("/"));
            up->click();
            standsIn(stepIn(QStringLiteral("Parent at the top")), QStringLiteral("/"));
            QString step = stepIn(QStringLiteral("Ctrl+Up"));
            QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
            trigger(QKeySequence(Qt::CTRL | Qt::Key_Up));
            standsIn(step, QStringLiteral("/"));
            step = stepIn(QStringLiteral("Backspace"));
            QTest::keyClick(list, Qt::Key_Backspace);
            QTest::keyClick(tree, Qt::Key_Backspace);
            standsIn(step, QStringLiteral("/"));

            Chooser::type(panel, QStringLiteral("/Applications"), true);
            standsIn(QStringLiteral("typed /Applications"), QStringLiteral("/Applications"));
            for (const QString& away : { QStringLiteral(".."), QStringLiteral("../.."), QStringLiteral("../../.."),
                     QStringLiteral("/.."), QStringLiteral("~/../../.."), QStringLiteral("~/../../../.."),
                     outside.path(), QStringLiteral("Elsewhere"), QStringLiteral("Elsewhere/"),
                     QStringLiteral("Elsewhere/Inside Host"), QStringLiteral("/Applications/Elsewhere") }) {
                step = stepIn(QStringLiteral("typed ") + away);
                Chooser::type(panel, away, true);
                // ".." is the Mac root, as "/.." is on the Mac.
                const bool toRoot = away == QStringLiteral("..") || away == QStringLiteral("/..");
                standsIn(step, toRoot ? QStringLiteral("/") : QStringLiteral("/Applications"));
                Chooser::type(panel, QStringLiteral("/Applications"), true);
                settle();
            }
            for (const QString& away : { QStringLiteral("../"), QStringLiteral("../../"), QStringLiteral("../../../"),
                     QStringLiteral("/../"), QStringLiteral("~/../../../"), QStringLiteral("Elsewhere/"),
                     QStringLiteral("/Applications/Elsewhere/"), QStringLiteral("Elsewhere/In") }) {
                step = stepIn(QStringLiteral("completing ") + away);
                Chooser::type(panel, away, false);
                settle();
                if (QCompleter* c = name->completer()) {
                    QAbstractItemModel* shown = c->completionModel();
                    for (int r = 0; r < shown->rowCount(); ++r) {
                        const QString path = shown->index(r, 0).data(QFileSystemModel::FilePathRole).toString();
                        if (!inTree(path))
                            faults << step + QStringLiteral(": completes to ") + path;
                    }
                }
                name->clear();
            }

            // The folder box: what it lists, and where each of its entries leads.
            step = stepIn(QStringLiteral("the folder box"));
            lookIn->showPopup();
            settle();
            QStringList entries;
            for (int i = 0; i < lookIn->count(); ++i)
                entries << lookIn->itemText(i);
            lookIn->hidePopup();
            for (int i = 0; i < entries.size(); ++i) {
                if (entries[i].contains(t.root()) || entries[i].contains(outside.path()))
                    faults << step + QStringLiteral(" lists ") + entries[i];
                lookIn->showPopup();
                settle(3);
                if (i >= lookIn->count())
                    break;
                lookIn->setCurrentIndex(i);
                emit lookIn->textActivated(lookIn->itemText(i));
                lookIn->hidePopup();
                settle();
                if (!inTree(panel->directory().absolutePath()))
                    faults << step + QStringLiteral(": ") + entries[i] + QStringLiteral(" leads to ")
                            + panel->directory().absolutePath();
            }

            // The places, then with a host folder dropped on them.
            for (const bool dropped : { false, true }) {
                step = stepIn(
                    dropped ? QStringLiteral("a host folder dropped on the places") : QStringLiteral("places"));
                if (dropped) {
                    QMimeData data;
                    data.setUrls({ QUrl::fromLocalFile(outside.path()) });
                    for (const Qt::DropAction action : { Qt::CopyAction, Qt::LinkAction, Qt::MoveAction })
                        Chooser::drop(places->viewport(), QPoint(10, places->viewport()->height() - 5), &data,
                            Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, action);
                    settle();
                }
                for (const QUrl& place : panel->sidebarUrls())
                    if (!inTree(place.toLocalFile()))
                        faults << step + QStringLiteral(": a place ") + place.toString();
                for (int r = 0; r < places->model()->rowCount(); ++r) {
                    QTest::mouseClick(places->viewport(), Qt::LeftButton, Qt::NoModifier,
                        places->visualRect(places->model()->index(r, 0)).center());
                    settle();
                    if (!inTree(panel->directory().absolutePath()))
                        faults << step + QStringLiteral(": a place leads to ") + panel->directory().absolutePath();
                }
            }

            step = stepIn(QStringLiteral("the home key"));
            QTest::keyClick(list, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
            trigger(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
            standsIn(step, QStringLiteral("~"));

            // The link out opened from either list.
            Chooser::type(panel, QStringLiteral("/Applications"), true);
            for (const bool detail : { false, true }) {
                panel->setViewMode(detail ? QFileDialog::Detail : QFileDialog::List);
                QAbstractItemView* in = detail ? tree : list;
                settle();
                const QModelIndex link = Chooser::row(in, QStringLiteral("Elsewhere"));
                if (!link.isValid()) {
                    faults << QStringLiteral("no row for the link out");
                    break;
                }
                step = stepIn(QStringLiteral("the link out double-clicked"));
                Chooser::doubleClick(in->viewport(), in->visualRect(link).center());
                standsIn(step, QStringLiteral("/Applications"));
                step = stepIn(QStringLiteral("Return on the link out"));
                pick(in, Chooser::row(in, QStringLiteral("Elsewhere")));
                QTest::keyClick(in, Qt::Key_Return);
                standsIn(step, QStringLiteral("/Applications"));
            }
            panel->setViewMode(QFileDialog::List);

            step = stepIn(QStringLiteral("Back and Forward"));
            for (QToolButton* button : { back, forward })
                for (int i = 0; i < 40 && button->isEnabled(); ++i) {
                    button->click();
                    settle(3);
                    if (!inTree(panel->directory().absolutePath()))
                        faults << step + QStringLiteral(": goes to ") + panel->directory().absolutePath();
                }
            watch.step(QStringLiteral("closing"));
            settle();
        });
    for (const auto format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(watch.sawAChooser());
    faults << watch.faults();
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// Should a way out open that no door shuts, the chooser goes back to the last Mac folder it
// stood in: a host folder, and a link in the Mac that leads out.
TEST(BundlePanel, GoesBackFromAFolderOutside)
{
    MacTree t;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    t.symlink(QStringLiteral("/Applications/Elsewhere"), outside.path());
    DragSelectView view(QRectF(0, 0, 600, 600));
    QStringList stood;
    const bool opened = Chooser::drive([&] { view.openPanel(); },
        [&](QFileDialog* panel) {
            settle();
            for (const QString& away : { outside.path(), t.path(QStringLiteral("/Applications/Elsewhere")) }) {
                panel->setDirectory(away);
                settle();
                stood << QDir::cleanPath(panel->directory().absolutePath());
            }
        });
    ASSERT_TRUE(opened);
    const QString apps = t.path(QStringLiteral("/Applications"));
    EXPECT_EQ(stood, QStringList({ apps, apps }));
}

// A Mac with no Applications folder: the chooser opens at the Mac root, and never first in a
// host folder (the one the program was started in, or another panel's last one).
TEST(BundlePanel, OpensInTheMacWithoutAnApplicationsFolder)
{
    MacTree t;
    ASSERT_TRUE(QDir(t.path(QStringLiteral("/Applications"))).removeRecursively());
    Chooser::MacOnlyWatch watch(t.root());
    DragSelectView view(QRectF(0, 0, 600, 600));
    QString stood;
    const bool opened = Chooser::drive([&] { view.openPanel(); },
        [&](QFileDialog* panel) {
            settle();
            stood = QDir::cleanPath(panel->directory().absolutePath());
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(stood, t.root());
    EXPECT_TRUE(watch.sawAChooser());
    EXPECT_TRUE(watch.faults().isEmpty()) << qPrintable(watch.faults().join(QLatin1Char('\n')));
}
