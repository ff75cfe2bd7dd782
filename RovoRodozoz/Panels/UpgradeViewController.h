#pragma once
#include "RovoRodozoz/Config/UpdateInfo.h"
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include "Corvath/animation/TransitionAnimator.h"
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/TableViewDataSource.h"
#include "Platform/AppKit/TableViewDelegate.h"

#include <QColor>
#include <QPointer>
#include <QSize>

#include <optional>

namespace Platform::AppKit {
class TableView;
class TextView;
} // namespace Platform::AppKit

class OverlayScrollView;

namespace RovoRodozoz {

class BackgroundView;
class CustomButton;
class HoverButton;
class TitleView;

// What the update check found: a status panel with one text (checking, up to
// date, failed, or the new version without notes) and a change panel that
// lists the new version's notes in the interface language; the two replace
// each other with a fade. The user may download the new version (its page
// opens in the browser) or skip it for later automatic checks.
class UpgradeViewController : public OverlayPanel,
                              public RootViewController,
                              public Platform::AppKit::TableViewDataSource,
                              public Platform::AppKit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr QSize kSize { 560, 420 };

    // Without a record the panel opens on the checking text; with one it shows it as an offer.
    explicit UpgradeViewController(const std::optional<UpdateInfo>& info = std::nullopt, QObject* parent = nullptr);
    ~UpgradeViewController() override;

    // 0 up to date, 1 a version to offer (the record), anything else a failed check.
    void updaterStatus(qint64 status, const std::optional<UpdateInfo>& info);
    const std::optional<UpdateInfo>& updateInfo() const { return m_updateInfo; }
    const QList<LogItemDetail>& upgradeItems() const { return m_upgradeItems; }

    static Platform::AppKit::AttributedString getAttrString(
        const QString& text, const QFont& font, float lineSpacing, const QColor& color);

    Q_INVOKABLE void onCloseClick();
    // Remembers the offered version and build date so automatic checks pass over them.
    Q_INVOKABLE void onSkipVersionClick();
    // Opens the download page of the interface language (else the first one, else the default) and closes.
    Q_INVOKABLE void onUpgradeClick();
    // Return downloads once a version is offered.
    void acceptFromKeyboard() override;

    void transitionCompletion(const QString& identifier) override;

    qint64 numberOfRowsInTableView(Platform::AppKit::TableView* tableView) override;
    double heightOfRow(Platform::AppKit::TableView* tableView, qint64 row) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::TableView* tableView, Platform::AppKit::TableColumn* column, qint64 row) override;
    bool shouldSelectRow(Platform::AppKit::TableView*, qint64) override { return false; }

    // The parts, loading the view first.
    BackgroundView* updatingPanel();
    BackgroundView* upgradeInfoPanel();
    BackgroundView* currentPanel() const { return m_currentPanel; }
    Platform::AppKit::TextView* tvStatus();
    Platform::AppKit::TableView* updateItemList();
    CustomButton* btnSkip();
    CustomButton* btnUpgade();
    CustomButton* btnUpgade1();
    HoverButton* closeButton();
    TitleView* upgradeTitle();
    TransitionAnimator* animator() const { return m_animator; }

protected:
    QWidget* loadView() override;

private:
    void awakeFromNib();
    void showOutcome(qint64 status);
    void showStatusText(const QString& text);
    void goToPanel(BackgroundView* target);
    static QString interfaceLanguage();

    BackgroundView* m_mainView = nullptr;
    BackgroundView* m_topView = nullptr;
    TitleView* m_upgradeTitle = nullptr;
    HoverButton* m_closeButton = nullptr;
    BackgroundView* m_contentView = nullptr;
    QPointer<BackgroundView> m_upgradeInfoPanel;
    QPointer<BackgroundView> m_updatingPanel;
    OverlayScrollView* m_listScroll = nullptr;
    Platform::AppKit::TableView* m_updateItemList = nullptr;
    Platform::AppKit::TextView* m_tvStatus = nullptr;
    CustomButton* m_btnSkip = nullptr;
    CustomButton* m_btnUpgade = nullptr;
    CustomButton* m_btnUpgade1 = nullptr;
    QPointer<BackgroundView> m_currentPanel;
    std::optional<UpdateInfo> m_updateInfo;
    // An outcome given before the view was loaded.
    std::optional<qint64> m_pendingStatus;
    QList<LogItemDetail> m_upgradeItems;
    TransitionAnimator* m_animator = nullptr;
    QColor m_normalColor;
    QColor m_hoverColor;
    QColor m_pressedColor;
};

} // namespace RovoRodozoz
