#include "PanelWindow.h"
#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/UpgradeItemView.h"
#include "RovoRodozoz/Panels/UpgradeViewController.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/Shots.h"
#include "support/WaitFor.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {
// Lets the fade between the inner panels run to its end.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        Animator::shared().advance(0.2);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString format(const char* key, const QStringList& values)
{
    QString text = Platform::localized(QString::fromLatin1(key));
    for (const QString& v : values)
        text.replace(text.indexOf(QLatin1String("%@")), 2, v);
    return text;
}

struct Window : PanelWindow {
    explicit Window(const QString& language = QStringLiteral("en"))
    {
        // After start-up, which puts English first.
        Platform::UserDefaults::standard().setValue(QStringLiteral("AppleLanguages"), QStringList { language });
    }
    UpgradeViewController* show(const std::optional<UpdateInfo>& info)
    {
        controller->showUpgradePanel(info);
        settle();
        return controller->upgradeVC();
    }
};

UpdateLogDetail log(const QString& language, const QString& url, int notes)
{
    UpdateLogDetail d;
    d.language = language;
    d.updateUrl = url;
    for (int i = 1; i <= notes; ++i)
        d.updateLogs.append({ QStringLiteral("%1 change %2").arg(language).arg(i),
            QStringLiteral("What change %1 brings to %2.").arg(i).arg(language) });
    return d;
}

UpdateInfo offer(const QList<UpdateLogDetail>& logs)
{
    UpdateInfo info;
    info.version = QStringLiteral("2.4");
    info.buildDate = QStringLiteral("20261201");
    info.updateLogArray = logs;
    return info;
}

// Which of skip, download and the failure's download button are shown.
std::array<bool, 3> buttons(UpgradeViewController* p)
{
    return { !p->btnSkip()->isHidden(), !p->btnUpgade()->isHidden(), !p->btnUpgade1()->isHidden() };
}

QStringList rowTitles(UpgradeViewController* p)
{
    QStringList titles;
    Platform::AppKit::TableView* list = p->updateItemList();
    for (qint64 row = 0; row < list->numberOfRows(); ++row)
        if (auto* cell = qobject_cast<UpgradeItemView*>(list->viewAtColumn(0, row, true)))
            titles.append(cell->lbTitle()->stringValue());
    return titles;
}
} // namespace

TEST(UpdatePanel, OutcomesOfAManualCheckReplaceTheTextAndFadeOnlyToNewNotes)
{
    Window w;
    UpgradeViewController* panel = w.show(std::nullopt);
    ASSERT_TRUE(panel);
    ASSERT_EQ(HUDView::showedVC(), panel);
    const QString product = SoftwareInfo::shared().productName;
    EXPECT_EQ(panel->currentPanel(), panel->updatingPanel());
    EXPECT_EQ(panel->tvStatus()->string(), Platform::localized(QStringLiteral("Upgrade_Text2")));
    EXPECT_EQ(buttons(panel), (std::array<bool, 3> { false, false, false }));
    screenshot(w.controller->window(), QStringLiteral("UpdatePanelChecking.png"));

    // Up to date: the same inner panel, a new text.
    panel->updaterStatus(0, offer({}));
    settle();
    EXPECT_EQ(panel->currentPanel(), panel->updatingPanel());
    EXPECT_EQ(panel->tvStatus()->string(), format("Upgrade_Text1", { product }));
    EXPECT_EQ(buttons(panel), (std::array<bool, 3> { false, false, false }));

    // A newer version with notes in the interface language: the list, one 70-point row a note.
    panel->updaterStatus(
        1, offer({ log(QStringLiteral("de"), QString(), 1), log(QStringLiteral("en"), QString(), 3) }));
    settle();
    EXPECT_EQ(panel->currentPanel(), panel->upgradeInfoPanel());
    EXPECT_EQ(panel->updatingPanel()->parentWidget(), nullptr);
    EXPECT_EQ(rowTitles(panel),
        QStringList({ QStringLiteral("en change 1"), QStringLiteral("en change 2"), QStringLiteral("en change 3") }));
    EXPECT_EQ(panel->updateItemList()->rectOfRow(1).height(), 70);
    EXPECT_EQ(buttons(panel), (std::array<bool, 3> { true, true, false }));
    const QString notes = screenshot(w.controller->window(), QStringLiteral("UpdatePanelNotes.png"));

    // Again with other notes: reloaded where it stands.
    panel->updaterStatus(1, offer({ log(QStringLiteral("en"), QString(), 2) }));
    EXPECT_EQ(panel->currentPanel(), panel->upgradeInfoPanel());
    settle();
    EXPECT_EQ(rowTitles(panel), QStringList({ QStringLiteral("en change 1"), QStringLiteral("en change 2") }));

    // A failed check: back to the text, only the failure's download button.
    panel->updaterStatus(-1, std::nullopt);
    settle();
    EXPECT_EQ(panel->currentPanel(), panel->updatingPanel());
    EXPECT_EQ(panel->tvStatus()->string(), format("Upgrade_Text3", { product }));
    EXPECT_EQ(buttons(panel), (std::array<bool, 3> { false, false, true }));
    screenshot(w.controller->window(), QStringLiteral("UpdatePanelFailed.png"));
    QTest::mouseClick(panel->btnUpgade1(), Qt::LeftButton);
    EXPECT_EQ(w.opened, QList<QUrl> { QUrl(Platform::localized(QStringLiteral("Download_Url"))) });
    EXPECT_EQ(HUDView::showedVC(), nullptr);
}

TEST(UpdatePanel, InterfaceLanguageChoosesTheNotesAndTheDownloadAddress)
{
    const QString fallback = Platform::localized(QStringLiteral("Download_Url"));
    const struct {
        const char* name;
        const char* language;
        QList<UpdateLogDetail> logs;
        bool list;
        QString opened;
    } cases[] = {
        { "notes only in English, German interface", "de",
            { log(QStringLiteral("en"), QStringLiteral("https://example.org/en"), 2) }, false,
            QStringLiteral("https://example.org/en") },
        { "German notes without an address", "de",
            { log(QStringLiteral("en"), QStringLiteral("https://example.org/en"), 1),
                log(QStringLiteral("de"), QString(), 1) },
            true, fallback },
        { "no notes at all", "en", {}, false, fallback },
        { "a feed address that is a script", "en",
            { log(QStringLiteral("en"), QStringLiteral("javascript:alert(document.cookie)"), 1) }, true, QString() },
        { "a feed address to a local file", "en",
            { log(QStringLiteral("en"), QStringLiteral("file:///etc/passwd"), 1) }, true, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(QString::fromLatin1(c.language));
        UpgradeViewController* panel = w.show(offer(c.logs));
        ASSERT_TRUE(panel);
        EXPECT_EQ(buttons(panel), (std::array<bool, 3> { true, true, false }));
        if (c.list) {
            EXPECT_EQ(panel->currentPanel(), panel->upgradeInfoPanel());
        } else {
            EXPECT_EQ(panel->currentPanel(), panel->updatingPanel());
            EXPECT_EQ(panel->tvStatus()->string(),
                format("Upgrade_Text4", { QStringLiteral("2.4"), QStringLiteral("20261201") }));
            if (c.logs.isEmpty())
                screenshot(w.controller->window(), QStringLiteral("UpdatePanelOfferWithoutNotes.png"));
        }
        QTest::mouseClick(panel->btnUpgade(), Qt::LeftButton);
        EXPECT_EQ(w.opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(c.opened) });
        // Opened or refused, the panel closes.
        EXPECT_EQ(HUDView::showedVC(), nullptr);
    }
}

TEST(UpdatePanel, SkipRemembersTheOfferedVersionAndBuildAndCloses)
{
    Window w;
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("skip_build_date"), QStringLiteral("20250101"));
    UpgradeViewController* panel = w.show(offer({ log(QStringLiteral("en"), QString(), 1) }));
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->btnSkip(), Qt::LeftButton);
    EXPECT_EQ(defaults.value(QStringLiteral("skip_version")).toString(), QStringLiteral("2.4"));
    EXPECT_EQ(defaults.value(QStringLiteral("skip_build_date")).toString(), QStringLiteral("20261201"));
    EXPECT_EQ(HUDView::showedVC(), nullptr);
    EXPECT_TRUE(w.opened.isEmpty());

    // Asked for again while shown, the same panel stays; after closing, a new one.
    UpgradeViewController* again = w.show(std::nullopt);
    EXPECT_EQ(w.show(offer({})), again);
    QTest::mouseClick(again->closeButton(), Qt::LeftButton);
    EXPECT_EQ(HUDView::showedVC(), nullptr);
}

TEST(UpdatePanel, ChangeRowsReadAsButtonsNamedByTheirTitle)
{
    UpgradeItemView row;
    row.lbTitle()->setStringValue(QStringLiteral("Faster scans"));
    EXPECT_EQ(row.accessibilityAttributeValue(QStringLiteral("AXRole")).toString(), QStringLiteral("AXButton"));
    EXPECT_EQ(row.accessibilityAttributeValue(QStringLiteral("AXTitle")).toString(), QStringLiteral("Faster scans"));
    EXPECT_EQ(
        row.accessibilityAttributeValue(QStringLiteral("AXDescription")).toString(), QStringLiteral("Faster scans"));
    for (const QString& name : row.accessibilityAttributeNames())
        EXPECT_FALSE(row.accessibilityIsAttributeSettable(name)) << name.toStdString();
}

TEST(UpdatePanel, TheWindowShowsASilentChecksOutcomeOnlyWhenItOffersOrMustUpdate)
{
    const QString product = SoftwareInfo::shared().productName;
    const struct {
        const char* name;
        qint64 status;
        bool withInfo;
        bool mustUpdate;
        bool shown;
        const char* text; // of the status panel, when shown on it
    } cases[] = {
        { "newer build offered", 1, true, false, true, nullptr },
        { "nothing newer", 0, true, false, false, nullptr },
        { "failed check", -1, false, false, false, nullptr },
        { "failed check while the build must be replaced", -1, false, true, true, "Upgrade_Text3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        std::optional<UpdateInfo> info;
        if (c.withInfo) {
            info = offer({ log(QStringLiteral("en"), QString(), 1) });
            // As the check marks a silent check's record.
            info->isauto = true;
        }
        w.controller->updaterStatus(c.status, info, false, c.mustUpdate);
        settle();
        UpgradeViewController* panel = w.controller->upgradeVC();
        EXPECT_EQ(panel != nullptr, c.shown);
        if (!panel)
            continue;
        EXPECT_EQ(HUDView::showedVC(), panel);
        if (c.text)
            EXPECT_EQ(panel->tvStatus()->string(), format(c.text, { product }));
        else
            EXPECT_EQ(panel->currentPanel(), panel->upgradeInfoPanel());
    }
}

TEST(UpdatePanel, AManualChecksOutcomeReachesThePanelOnScreenASecondLater)
{
    Window w;
    UpgradeViewController* panel = w.show(std::nullopt);
    ASSERT_TRUE(panel);
    w.controller->updaterStatus(1, offer({ log(QStringLiteral("en"), QString(), 2) }), true, false);
    // Not at once: a (scaled) second after the check's report.
    EXPECT_EQ(panel->currentPanel(), panel->updatingPanel());
    ASSERT_TRUE(waitFor([&] {
        Animator::shared().advance(0.1);
        return panel->currentPanel() == panel->upgradeInfoPanel();
    }));
    EXPECT_EQ(w.controller->upgradeVC(), panel);
    EXPECT_EQ(panel->updateItemList()->numberOfRows(), 2);
}
