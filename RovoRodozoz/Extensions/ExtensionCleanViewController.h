#pragma once
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/Lists/PluginItem.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "Platform/NotificationCenter.h"

#include <QPointer>

#include <functional>
#include <memory>

class AnimateProgressBar;
class MaterialProgress;
namespace Platform::AppKit {
class CollectionView;
class ImageView;
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class BridgeJob;
class ClickImageView;
class ExtensionBridge;
class GradientButton;
class HoverButton;
class OutlineView;
class RemovalProgress;

// The extensions page: the kinds the extension engine found as an outline,
// the selected kind's items as rows with an on/off switch and a delete
// button, and the found totals kept in the extension configuration.
// A confirmed delete removes on a worker with progress, Pause and Stop (step Removing); a
// stopped removal shows what left the disk and what stayed (step Done) until the next scan.
// Files: ExtensionCleanViewController.cpp builds the views and lays them out
// for each step; ExtensionCleanViewControllerActions.cpp holds the button handlers and the flow
// (runs, engine notices, step changes); ExtensionCleanViewControllerOutline.cpp holds the outline's
// data source and delegate; ExtensionCleanViewControllerRemoval.cpp the removal's views and flow.
class ExtensionCleanViewController : public Platform::AppKit::View,
                                     public Platform::AppKit::OutlineViewDataSource,
                                     public Platform::AppKit::OutlineViewDelegate,
                                     public OutlineViewSingleClick {
    Q_OBJECT
public:
    using Kind = std::shared_ptr<ExtensionEntity>;
    using Row = std::shared_ptr<PluginItem>;

    explicit ExtensionCleanViewController(std::function<void()> updateExtension = nullptr, QWidget* parent = nullptr);
    ~ExtensionCleanViewController() override;

    // Starts a query without touching the views, once.
    void preLoadExtensionData();

    bool isLoadingData() const { return m_isLoadingData; }
    bool loadCompleted() const { return m_loadCompleted; }
    QList<Kind> extensionGroups() const { return m_extensionGroups; }
    Kind selectedExt() const { return m_selectedExt; }
    void setSelectedExt(const Kind& kind);
    QList<Row> extItems() const { return m_extItems; }
    // Which panel shows: "loading", "data", "noData" or "removal".
    QString shownPanel() const;
    // The page's questions (tests answer through it).
    PageAlert& alerts() { return m_alerts; }
    OutlineView* extOutlineView() const;
    Platform::AppKit::CollectionView* collectionView() const;
    // Waits for a running query to return (tests).
    void waitForQuery();

    Q_INVOKABLE void onRefreshClick(QObject* sender = nullptr);
    Q_INVOKABLE void onExpand(QObject* sender = nullptr);

    // ---- the removal ----
    // None but while a removal runs (Removing) or shows its stopped result (Done).
    PageStep step() const { return m_step; }
    // Pause or Resume while removing; Scan Again after a stop.
    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr);
    // Asks, holding the removal where it stands; OK stops it.
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr);
    GradientButton* btnProcess() const { return m_btnProcess; }
    HoverButton* btnStop() const { return m_btnStop; }
    Platform::AppKit::TextView* tvRemovalTitle() const;
    Platform::AppKit::TextView* tvResult() const;
    // What the last removal took from the disk, as its result shows it.
    quint64 removedSize() const { return m_removedSize; }

    // Outline.
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Platform::AppKit::OutlineItem& item) override;
    Platform::AppKit::OutlineItem child(
        Platform::AppKit::OutlineView*, qint64 index, const Platform::AppKit::OutlineItem& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Platform::AppKit::OutlineItem&) override
    {
        return false;
    }
    QWidget* viewForTableColumn(Platform::AppKit::OutlineView* outlineView, Platform::AppKit::TableColumn* column,
        const Platform::AppKit::OutlineItem& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Platform::AppKit::OutlineItem& item) override;
    bool answers(Operation operation) const override;
    void clickAtItem(OutlineView* outlineView, const Item& item) override;
    bool allowClickAtItem(OutlineView* outlineView, const Item& item) override;
    bool allowSelectedAtItem(OutlineView*, const Item&) override { return true; }
    bool allowLevelAtItem(OutlineView*, const Item&) override { return false; }

protected:
    void performLayout() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The kinds' list: its least width, or what the longest name needs.
    int outlineWidth() const;
    void buildViews();
    void startQuery();
    void showPanel(QWidget* panel);
    void showNoData();
    void onQueryCompleted();
    void viewChangeNotification(const Platform::Notification& notice);
    void deleteExtensionItem(const Platform::Notification& notice);
    void removedExtension(const std::shared_ptr<ExtensionItem>& item, bool success);
    void switchSettled(const std::shared_ptr<ExtensionItem>& item, bool wanted, bool enabled);
    void clearRows();
    void saveConfig(const std::function<void(quint64& size, quint64& count, quint64& enabled)>& change);
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link);
    void cellSelectChanged(const Kind& kind, bool selected);
    // The removal (ExtensionCleanViewControllerRemoval.cpp).
    void buildRemovalViews();
    void layoutRemovalViews();
    void startRemoval(const Kind& kind, const std::shared_ptr<ExtensionItem>& item);
    // The poll while removing: the title and bar follow what has left the disk.
    bool showRemovalProgress();
    void writeRemovalTitle(quint64 removed);
    void removalEnded();
    // The selected kind reloaded, or dropped for the next once it holds nothing.
    void settleSelectedKind();
    void finishStoppedRemoval();
    void enginePause(bool pause);

    std::function<void()> m_updateExtension;
    bool m_isLoadingData = false;
    bool m_loadCompleted = false;
    QList<Kind> m_extensionGroups;
    Kind m_selectedExt;
    QList<Row> m_extItems;
    quint64 m_totalSize = 0, m_totalCount = 0, m_enableCount = 0;
    QColor m_titleColor, m_markColor, m_descColor, m_textColor, m_priorityTextColor, m_explainTextColor;

    QPointer<Platform::AppKit::TextField> m_lbMainTitle;
    QPointer<ClickImageView> m_btnRefresh;
    QPointer<QWidget> m_topSplitLine, m_middleSplitLine;
    QPointer<QWidget> m_contentBox, m_loadingPanel, m_dataPanel, m_noDataPanel, m_shown;
    QPointer<MaterialProgress> m_loadingProgress;
    QPointer<Platform::AppKit::ImageView> m_noDataImage;
    QPointer<Platform::AppKit::TextView> m_tvNoData;
    QPointer<Platform::AppKit::ScrollView> m_outlineScroll, m_rowsScroll;
    QPointer<OutlineView> m_extOutlineView;
    QPointer<Platform::AppKit::CollectionView> m_collectionView;
    PageAlert m_alerts;
    Platform::NotificationCenter::Token m_switchToken = 0, m_deleteToken = 0;

    PageStep m_step = PageStep::None;
    QPointer<QWidget> m_removalPanel;
    QPointer<Platform::AppKit::TextView> m_tvRemovalTitle, m_tvRemovalLine, m_tvResult;
    // Children of the removal panel.
    HoverButton* m_btnStop = nullptr;
    AnimateProgressBar* m_removalBar = nullptr;
    GradientButton* m_btnProcess = nullptr;
    // The item being removed, and the bytes it measured when listed (the bar's whole).
    std::shared_ptr<ExtensionItem> m_removing;
    quint64 m_removingSize = 0;
    quint64 m_removedSize = 0;
    QString m_removalLine;
    RemovalProgress* m_removal = nullptr;

    // Declared last: the job stops (and its worker returns) before the data above goes.
    std::shared_ptr<ExtensionBridge> m_bridge;
    std::unique_ptr<BridgeJob> m_job;
};

} // namespace RovoRodozoz
