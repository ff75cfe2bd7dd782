#pragma once
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/Lists/PluginItem.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "Platform/NotificationCenter.h"

#include <QPointer>

#include <functional>
#include <memory>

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
class OutlineView;

// The extensions page: the kinds the extension engine found as an outline,
// the selected kind's items as rows with an on/off switch and a delete
// button, and the found totals kept in the extension configuration.
// The page has no steps. Files: ExtensionCleanViewController.cpp builds the views and lays them out
// for each step; ExtensionCleanViewControllerActions.cpp holds the button handlers and the flow
// (runs, engine notices, step changes); ExtensionCleanViewControllerOutline.cpp holds the outline's
// data source and delegate.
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
    // Which panel shows: "loading", "data" or "noData".
    QString shownPanel() const;
    // The page's questions (tests answer through it).
    PageAlert& alerts() { return m_alerts; }
    OutlineView* extOutlineView() const;
    Platform::AppKit::CollectionView* collectionView() const;
    // Waits for a running query to return (tests).
    void waitForQuery();

    Q_INVOKABLE void onRefreshClick(QObject* sender = nullptr);
    Q_INVOKABLE void onExpand(QObject* sender = nullptr);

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

    // Declared last: the job stops (and its worker returns) before the data above goes.
    std::shared_ptr<ExtensionBridge> m_bridge;
    std::unique_ptr<BridgeJob> m_job;
};

} // namespace RovoRodozoz
