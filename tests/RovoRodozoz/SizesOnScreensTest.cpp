#include "JunkCleanPageFixture.h"
#include "ToolBoxFixture.h"

#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"
#include "support/QtPrinters.h"

#include <QLabel>

#include <functional>

// Every screen writes a size one way, zero as any other: the number, a blank and its
// unit ("0 B", "999 B", "828.05 MB"), as the sidebar's week, the junk review's rows
// and the running titles of Custom Uninstall and the Tool Box show them.
TEST(SizesOnScreens, ZeroAndOtherSizesReadAlikeOnEveryScreen)
{
    MacTree tree;
    SoftwareInfo::releaseShared();
    RuntimeStatus::releaseShared();
    const quint64 sizes[] = { 0, 999, 828050000 };

    // The sidebar: what the week's cleans removed, with one place.
    ContentViewController host;
    host.view()->resize(1000, 660);
    auto sidebar = [&](quint64 bytes) {
        ScanCleanSaved saved;
        QString describe;
        ScanHistory::refresh(saved, 0, QDateTime::currentDateTime(), describe);
        saved.savedDetails.first().deletedSize = bytes;
        RuntimeStatus::shared().setScanCleanSaved(saved);
        host.updateJunkCleanTip(false);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        TipPanel* tip = host.tipPanel(0);
        return tip ? tip->tipTitle()->text() : QString();
    };

    // The junk review: a root with its one category of that size, ticked.
    auto junkReview = [&](quint64 bytes) {
        Page t;
        auto root = t.manager->addRoot(0, QStringLiteral("System Junk"));
        t.manager->addCategory(root, QStringLiteral("Caches"), { qint64(bytes) });
        t.open();
        t.page->onProcessClick();
        if (!waitFor([&] { return t.page->step() == PageStep::Scanned; }))
            return QString();
        t.page->onDetailClick();
        auto* row = t.rowOf<GroupCellView>(root);
        return row ? row->tvTitle()->stringValue() : QString();
    };

    // Custom Uninstall as its removal starts (its title then shows what has gone: nothing).
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    auto* custom = new CustomUninstallViewController({}, {}, window.get());
    custom->resize(750, 620);
    auto customStart = [&](quint64) {
        custom->setStep(PageStep::Ready);
        custom->setStep(PageStep::Removing);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return custom->tvTitle()->string();
    };

    // The Tool Box's Xcode reset as its removal starts, and as it goes on.
    ToolBoxTest::ToolPage tools;
    tools.installXcode();
    tools.open();
    tools.page->onBlockClick(QVariant(qint64(1)));
    tools.page->setStep(PageStep::Removing);
    auto toolBoxTitle = [&](quint64 bytes) {
        tools.page->layoutTitleViewBySize(bytes);
        return tools.page->tvTitle()->string();
    };

    struct Place {
        const char* name;
        std::function<QString(quint64)> shown;
        std::function<QString(const QString&)> expected; // from the size as written
        int places;
        QList<quint64> sizes;
    };
    const QList<quint64> all(std::begin(sizes), std::end(sizes));
    const Place places[] = {
        { "sidebar", sidebar, [](const QString& s) { return localizedFormat("Text_Junk_Cleaned", { s }); }, 1, all },
        { "junk review", junkReview,
            [](const QString& s) { return QStringLiteral("System Junk: %1 found, %1 selected").arg(s); }, 2, all },
        { "Custom Uninstall start", customStart,
            [](const QString& s) { return localizedFormat("Text_Junk_Cleaning", { s }); }, 2, { 0 } },
        { "Tool Box", toolBoxTitle, [](const QString& s) { return localizedFormat("Text_Junk_Cleaning", { s }); }, 2,
            all },
    };
    for (const Place& p : places) {
        for (const quint64 bytes : p.sizes) {
            const QString written = sizeText(bytes, p.places);
            EXPECT_EQ(p.shown(bytes), p.expected(written)) << p.name << ", " << bytes << " bytes";
        }
    }
    // The form itself: a blank between the number and its unit, bytes whole.
    EXPECT_EQ(sizeText(0), QStringLiteral("0 B"));
    EXPECT_EQ(sizeText(999), QStringLiteral("999 B"));
    EXPECT_EQ(sizeText(828050000), QStringLiteral("828.05 MB"));
    window.reset();
    RuntimeStatus::releaseShared();
    SoftwareInfo::releaseShared();
}
