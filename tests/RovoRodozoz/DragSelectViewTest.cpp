#include "RovoRodozoz/Uninstall/DragSelectView.h"
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"

#include "support/MacTree.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

struct Owner : DragOrSelectDelegate {
    QList<QStringList> handed;
    int selfRefused = 0;
    void dragSelectFile(const QStringList& paths) override { handed.append(paths); }
    bool answersSelfNotAllowUninstall() const override { return true; }
    void selfNotAllowUninstall() override { ++selfRefused; }
};

} // namespace

TEST(DragSelectView, KeepsTheApplicationItselfOutOfDropsAndChoices)
{
    const QString self = DragSelectView::ownBundlePath();
    const QString other = QStringLiteral("/Applications/Other.app");
    DragSelectView view(QRectF(0, 0, 600, 600));
    Owner owner;
    view.setDelegate(&owner);
    // The page's filter takes one application at a time.
    int askedWithoutList = 0;
    view.setFilterType([&](const std::optional<QStringList>& paths) {
        askedWithoutList += paths ? 0 : 1;
        return paths && paths->size() == 1;
    });
    EXPECT_FALSE(view.acceptsDrag(QStringList { self, other }));
    EXPECT_FALSE(view.acceptsDrag(QStringList()));
    EXPECT_EQ(askedWithoutList, 0);
    // A drag without a file list never enters, but the owner is asked so it can say why.
    EXPECT_FALSE(view.acceptsDrag(std::nullopt));
    EXPECT_EQ(askedWithoutList, 1);
    EXPECT_TRUE(view.acceptsDrag(QStringList { other }));

    // A drop that holds the application itself: it is told, the rest goes on.
    EXPECT_TRUE(view.performDrop({ self, other }));
    EXPECT_EQ(owner.selfRefused, self.isEmpty() ? 0 : 1);
    ASSERT_EQ(owner.handed.size(), 1);
    EXPECT_EQ(owner.handed.first(), QStringList({ other }));

    // Choosing the application itself: told, and the empty list the filter refuses.
    DragSelectView::setChooser([&](const QString&) { return std::optional<QStringList>(QStringList { self }); });
    view.openPanel();
    EXPECT_EQ(owner.handed.size(), 1);
    // Without a filter the choice (even empty) reaches the owner; a cancelled panel nothing.
    view.setFilterType(nullptr);
    view.openPanel();
    EXPECT_EQ(owner.handed.size(), 2);
    DragSelectView::setChooser([](const QString&) { return std::optional<QStringList>(); });
    view.openPanel();
    EXPECT_EQ(owner.handed.size(), 2);
    DragSelectView::setChooser(nullptr);
}

// The "choose one" panel opens on the Mac's Applications folder and every text
// it shows (folder box and its tip, side bar, lists, fields, labels) is the Mac's,
// never the host folder the tree lives in.
TEST(DragSelectView, PanelShowsOnlyMacPaths)
{
    MacTree t;
    MacTree::App app;
    app.name = QStringLiteral("Glimmerpad");
    app.bundleId = QStringLiteral("com.vantaglow.Glimmerpad");
    t.app(app);
    t.folder(QStringLiteral("~/Documents"));
    DragSelectView view(QRectF(0, 0, 600, 600));
    QStringList shown;
    QString folderBox, folderTip, directory;
    bool looked = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || looked)
            return;
        // The panel lists its folder in the background: the test looks once the list is there.
        auto* files = panel->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (files && files->model() && files->model()->rowCount(files->rootIndex()) == 0 && waited.elapsed() < 20000)
            return;
        looked = true;
        directory = panel->directory().absolutePath();
        for (auto* box : panel->findChildren<QComboBox*>()) {
            for (int i = 0; i < box->count(); ++i)
                shown.append(box->itemText(i));
            shown.append(box->currentText());
        }
        if (auto* lookIn = panel->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
            folderBox = lookIn->currentText();
            QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), lookIn->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(lookIn, &tip);
            folderTip = QToolTip::text();
            shown.append(folderTip);
        }
        for (auto* field : panel->findChildren<QLineEdit*>())
            shown.append(field->text());
        for (auto* label : panel->findChildren<QLabel*>())
            shown.append(label->text());
        // Each row's name, and the tip a pointer resting on it brings up.
        for (auto* list : panel->findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* m = list->model();
            if (!m || !list->isVisible())
                continue;
            for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, list->rootIndex());
                shown << i.data(Qt::DisplayRole).toString();
                const QPoint at = list->visualRect(i).center();
                if (!list->viewport()->rect().contains(at))
                    continue;
                QToolTip::hideText();
                QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
                QApplication::sendEvent(list->viewport(), &tip);
                shown << QToolTip::text();
            }
        }
        panel->reject();
    });
    poll.start();
    view.openPanel();
    poll.stop();
    ASSERT_TRUE(looked);
    EXPECT_EQ(QDir::cleanPath(directory), t.path(QStringLiteral("/Applications")));
    EXPECT_EQ(folderBox, QStringLiteral("/Applications"));
    EXPECT_TRUE(folderTip.isEmpty() || folderTip == QStringLiteral("/Applications")) << folderTip.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Glimmerpad.app"))) << shown.join(u'|').toStdString();
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(t.root())) << text.toStdString();
}

// However the user climbs (the Parent arrow, its keys, the folder box, the home key, a typed
// path or a link), the panel stays inside the Mac: it never shows a host folder above the Mac
// root, completes a typed "/" from the Mac root, and gives back the Mac's own path.
TEST(DragSelectView, PanelNeverLeavesTheMac)
{
    MacTree t;
    MacTree::App app;
    app.name = QStringLiteral("Glimmerpad");
    app.bundleId = QStringLiteral("com.vantaglow.Glimmerpad");
    const QString bundle = t.app(app);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    t.symlink(QStringLiteral("/Applications/Elsewhere"), outside.path());
    const QStringList macTop = QDir(t.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    DragSelectView view(QRectF(0, 0, 600, 600));
    Owner owner;
    view.setDelegate(&owner);
    QStringList faults;
    bool scripted = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || scripted)
            return;
        scripted = true;
        auto* lookIn = panel->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        auto* up = panel->findChild<QToolButton*>(QStringLiteral("toParentButton"));
        auto* list = panel->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!lookIn || !up || !list || !name) {
            faults << QStringLiteral("the panel's parts are missing");
            panel->reject();
            return;
        }
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        // Where the panel stands, and what its folder box shows, after each way up.
        const auto expectAt = [&](const QString& step, const QString& macFolder) {
            settle();
            const QString at = QDir::cleanPath(panel->directory().absolutePath());
            if (at != QDir::cleanPath(t.path(macFolder)))
                faults << step + QStringLiteral(": stands in ") + at;
            if (lookIn->currentText() != macFolder)
                faults << step + QStringLiteral(": shows ") + lookIn->currentText();
        };
        const auto type = [&](const QString& text) {
            name->setFocus();
            name->clear();
            QTest::keyClicks(name, text);
        };
        up->click();
        expectAt(QStringLiteral("first Parent"), QStringLiteral("/"));
        if (up->isEnabled())
            faults << QStringLiteral("the Parent arrow is offered at the Mac root");
        up->click();
        expectAt(QStringLiteral("second Parent"), QStringLiteral("/"));
        QTest::keyClick(list, Qt::Key_Backspace);
        expectAt(QStringLiteral("Backspace"), QStringLiteral("/"));
        // The panel's keys for the folder above and for home.
        const auto trigger = [&](const QKeySequence& keys) {
            for (QAction* action : panel->actions())
                if (action->shortcut() == keys)
                    action->trigger();
        };
        trigger(QKeySequence(Qt::CTRL | Qt::Key_Up));
        expectAt(QStringLiteral("Ctrl+Up"), QStringLiteral("/"));
        trigger(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
        settle();
        if (QDir::cleanPath(panel->directory().absolutePath()) != t.home())
            faults << QStringLiteral("Ctrl+Shift+H stands in ") + panel->directory().absolutePath();
        panel->setDirectory(t.root());
        // The folder box lists the Mac's folders only, and choosing one stays inside.
        lookIn->showPopup();
        settle();
        for (int i = 0; i < lookIn->count(); ++i) {
            const QString entry = lookIn->itemText(i);
            if (entry.contains(t.root()) || entry.startsWith(QDir::cleanPath(t.root() + QStringLiteral("/.."))))
                faults << QStringLiteral("the folder box lists ") + entry;
            lookIn->setCurrentIndex(i);
            emit lookIn->textActivated(entry);
            settle();
            if (!QDir::cleanPath(panel->directory().absolutePath()).startsWith(t.root()))
                faults << QStringLiteral("the folder box's ") + entry + QStringLiteral(" leads to ")
                        + panel->directory().absolutePath();
        }
        lookIn->hidePopup();
        panel->setDirectory(t.path(QStringLiteral("/Applications")));
        settle();
        // "/" completes from the Mac root.
        type(QStringLiteral("/"));
        settle();
        if (QCompleter* c = name->completer()) {
            QAbstractItemModel* shown = c->completionModel();
            for (int r = 0; r < shown->rowCount(); ++r)
                if (!macTop.contains(shown->index(r, 0).data().toString()))
                    faults << QStringLiteral("\"/\" completes to ") + shown->index(r, 0).data().toString();
        }
        // Typed ways out are not followed, a link out is not entered.
        for (const QString& away :
            { QStringLiteral("../.."), QStringLiteral("../../.."), outside.path(), QStringLiteral("Elsewhere") }) {
            type(away);
            QTest::keyClick(name, Qt::Key_Return);
            expectAt(QStringLiteral("typed ") + away, QStringLiteral("/Applications"));
        }
        // A Mac path typed is the Mac's.
        type(QStringLiteral("/Applications/Glimmerpad.app"));
        QTest::keyClick(name, Qt::Key_Return);
        settle();
        if (panel->isVisible()) {
            faults << QStringLiteral("the Mac path of the bundle was not taken");
            panel->reject();
        }
    });
    poll.start();
    view.openPanel();
    poll.stop();
    ASSERT_TRUE(scripted);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_EQ(owner.handed, QList<QStringList>({ QStringList { bundle } }));

    // Escape cancels the panel, wherever its focus is: nothing is handed on.
    bool escaped = false;
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || escaped)
            return;
        escaped = true;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == panel ? focus : panel, Qt::Key_Escape);
        if (panel->isVisible()) {
            ADD_FAILURE() << "Escape left the panel up";
            panel->reject();
        }
    });
    poll.start();
    view.openPanel();
    poll.stop();
    EXPECT_TRUE(escaped);
    EXPECT_EQ(owner.handed.size(), 1);
}

TEST(DragSelectView, BannerDrawsItsPictureWithADisc)
{
    CustomUnintsallBanner banner(QRectF(0, 0, 400, 360));
    QImage empty = banner.grab().toImage();
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    banner.setBgImage(red);
    const QImage drawn = banner.grab().toImage();
    EXPECT_NE(empty.pixelColor(200, 360 - 8 - 5), QColor(Qt::red)); // nothing of its own without a picture
    EXPECT_EQ(drawn.pixelColor(200, 360 - 8 - 5), QColor(Qt::red)); // the picture near its bottom edge
    EXPECT_EQ(drawn.pixelColor(200, 360 - 8 - 164), QColor(0xD2, 0xF0, 0xFB)); // the disc in its middle
}
