#include "RovoRodozoz/Uninstall/DragSelectView.h"
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"

#include "support/MacTree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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
