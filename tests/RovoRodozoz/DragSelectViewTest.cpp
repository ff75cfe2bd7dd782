#include "RovoRodozoz/Uninstall/DragSelectView.h"
#include "RovoRodozoz/Uninstall/CustomUnintsallBanner.h"

#include <QImage>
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
