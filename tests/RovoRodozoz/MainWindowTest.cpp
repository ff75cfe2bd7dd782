#include "RovoRodozoz/Shell/MainWindow.h"
#include "support/MacTree.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(MainWindow, ShowsTheMacRoot)
{
    MacTree t;
    RovoRodozoz::MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("RovoRodozoz"));

    bool rootShown = false;
    for (const QLabel* l : w.findChildren<QLabel*>())
        rootShown = rootShown || (l->isVisible() && l->text().contains(t.root()) && l->text().contains(t.home()));
    EXPECT_TRUE(rootShown);

    // A picture to look at, beside the build's binaries.
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(shot.size(), w.size() * w.devicePixelRatio());
    const QString dir = QStringLiteral(RRZ_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/MainWindow.png")));

    // Something was drawn: not one flat colour.
    const QRgb first = shot.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 3)
        for (int x = 0; x < shot.width() && !varied; x += 3)
            varied = shot.pixel(x, y) != first;
    EXPECT_TRUE(varied);
}
