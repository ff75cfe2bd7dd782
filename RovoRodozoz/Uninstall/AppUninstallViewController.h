#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class AppEntity;
class AppUninstallEntity;
class BaseNode;
class MaterialProgress;
class QLineEdit;
class UninstallOperation;
namespace Platform::WalkContext {
class Gate;
}
namespace Platform::AppKit {
class ImageView;
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class AppRemoveViewController;
class OutlineView;
class AppsDelegateBridge;
class BridgeJob;
class ClickImageView;
class SortImageView;

// The application list of the uninstall page: the removable applications of
// the Applications folders, grouped by initial letter or sorted by size or
// date, filtered by a search text, with the removal page of the selected one
// beside the list. It owns the uninstall operation that both pages drive and
// reaches it through its adapter only.
// The list has no steps of its own; the removal page beside it has them. Files:
// AppUninstallViewController.cpp builds the views and lays them out for each step;
// AppUninstallViewControllerActions.cpp holds the button handlers and the flow (runs, engine
// notices, step changes); AppUninstallViewControllerOutline.cpp holds the outline's data source and
// delegate.
class AppUninstallViewController : public Platform::AppKit::View,
                                   public Platform::AppKit::OutlineViewDataSource,
                                   public Platform::AppKit::OutlineViewDelegate,
                                   public OutlineViewSingleClick {
    Q_OBJECT
public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    enum Sort : quint64 { ByName = 0, BySize = 1, ByDate = 2 };

    AppUninstallViewController(
        std::function<void(bool)> junkCleanHandler, std::function<void()> uninstallHandler, QWidget* parent = nullptr);
    ~AppUninstallViewController() override;

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    bool isLoadingData() const { return m_isLoadingData; }
    // The rows are shown once the listing completes; the sizes follow as each bundle's walk ends.
    bool loadCompleted() const { return m_loadCompleted; }
    // From a load's start until every listed application's size is in: the size order and
    // the quick strip's largest applications wait for it and say so.
    bool countingSizes() const { return m_countingSizes; }
    // The size a row shows: its figure once in, else that it is being counted.
    QString sizeLabel(AppEntity& app) const;
    quint64 sort() const { return m_sort; }
    bool ascending() const { return m_ascending; }
    // The outline's top level: groups by name, applications by size or date.
    QList<std::shared_ptr<QObject>> bindData() const { return m_bindData; }
    Record selectedApp() const { return m_selectedApp; }
    UninstallOperation* uninstallOP() const { return m_uninstallOP.get(); }
    AppRemoveViewController* removeVC() const { return m_removeVC; }
    PageAlert& alerts() { return m_alerts; }
    QList<Record> appList() const;

    // Views, for the window and the tests.
    OutlineView* appOutlineView() const { return m_appOutlineView; }
    QLineEdit* tfSearch() const { return m_tfSearch; }
    // Holds the sizes' walks from the listing until the rows are on screen; a test sees them held.
    const Platform::WalkContext::Gate* sizeGate() const { return m_sizeGate.get(); }
    SortImageView* sortImage(quint64 tag) const;
    ClickImageView* btnRefresh() const { return m_btnRefresh; }
    QWidget* shownPanel() const { return m_shownPanel; }
    QWidget* loadingPanel() const { return m_loadingPanel; }
    QWidget* noDataPanel() const { return m_noDataPanel; }
    QWidget* dataPanel() const { return m_dataPanel; }
    Platform::AppKit::TextView* tvNoData() const { return m_tvNoData; }
    MaterialProgress* loadingProgress() const { return m_loadingProgress; }
    QWidget* appRemoveBox() const { return m_appRemoveBox; }

    // Starts the first load unless one runs or has finished (loads when the view shows).
    void preLoadAppData();
    void loadData();
    // The owner's quick-uninstall list: kind 1 by size, 2 by date, 3 by use count.
    QList<Record> queryApps(quint64 kind, int count) const;
    // Selects the application and scrolls its row into view.
    void selectedApp(const Record& app);
    void setSelectedApp(const Record& app);
    // The result of a removal that left nothing of the application was closed (or left): the
    // record leaves the list, the next row is chosen and the local server is told.
    Q_INVOKABLE void removedAppClosed(const std::shared_ptr<AppUninstallEntity>& app);
    // A removal ended with nothing of the application left on disk: its row goes at once,
    // while the removal page still shows its result. The last row waits for the result's close.
    Q_INVOKABLE void appRemoved(const std::shared_ptr<AppUninstallEntity>& app);
    // A removal took app's bundle and left something of it: its row shows what is left.
    Q_INVOKABLE void bundleRemoved(const std::shared_ptr<AppUninstallEntity>& app);
    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);
    void filterData(const QString& search, bool ascending);

    Q_INVOKABLE void onRefreshClick(QObject* sender = nullptr);
    Q_INVOKABLE void onSortClick(QObject* sender);
    Q_INVOKABLE void onTextChanged(QObject* sender = nullptr);
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);

    // Outline data source and delegates.
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item) override;
    Item child(Platform::AppKit::OutlineView*, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView*, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    // A group's expand button: opens (any status but 0) or closes its group.
    Q_INVOKABLE void onExpand(QObject* sender = nullptr);
    bool answers(Operation operation) const override;
    void clickAtItem(RovoRodozoz::OutlineView* outlineView, const Item& item) override;
    bool allowClickAtItem(RovoRodozoz::OutlineView* outlineView, const Item& item) override;
    bool allowSelectedAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowLevelAtItem(RovoRodozoz::OutlineView*, const Item&) override { return false; }

    static bool isGroup(const Item& item);

protected:
    void performLayout() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void showPanel(QWidget* panel);
    void startLoading();
    void runLoad();
    void onLoadProgress(double progress);
    // Orders and filters the records into the outline and keeps or makes the selection.
    void bindRows(const QString& search, bool ascending);
    void onLoadCompleted();
    // The sizes' walks go once the bound rows have been drawn, or at once when the list
    // is not shown; a window never drawn lets them go a moment later.
    void letSizesGoAfterDrawing();
    void letSizesGo(quint64 load);
    void onSizeCounted(const Record& app);
    void onSizesCounted();
    // Redraws the size of the rows shown whose sizes came in since the last redraw.
    void showCountedSizes();
    // The search field says so while the size order waits for sizes.
    void showCountingState();
    void showNoData();
    // Takes the record out of the list, its row and its letter group; the selection stays.
    void dropRow(const std::shared_ptr<AppUninstallEntity>& app);
    void clearData();
    // The removal page beside the list, made once.
    void makeRemovePage();
    // Asks whether to stop the removal page's scan or removal; true to go on.
    bool mayLeaveRemovePage();
    qint64 rowOfApp(const Record& app) const;
    void selectRow(qint64 row);
    void callUninstallHandler();

    std::function<void(bool)> m_updateJunkClean;
    std::function<void()> m_updateAppUninstall;
    QPointer<QObject> m_delegate;
    bool m_isLoadingData = false;
    bool m_loadCompleted = false;
    bool m_countingSizes = false;
    // Each load's number, and the one whose sizes wait for the rows' drawing (0: none).
    quint64 m_loadNumber = 0;
    quint64 m_sizesHeldFor = 0;
    // The records whose sizes came in while counting, and those not redrawn yet.
    QSet<const AppEntity*> m_sized;
    QList<std::weak_ptr<AppUninstallEntity>> m_sizedUnshown;
    // The selection is the page's own choice, not the user's: the size order may choose again.
    bool m_choseFirst = false;
    QList<std::shared_ptr<BaseNode>> m_appGroups;
    QList<std::shared_ptr<QObject>> m_bindData;
    Record m_selectedApp;
    // Each record whose row appRemoved took out, and where it stood, until its own result closes.
    struct GoneRow {
        std::weak_ptr<AppUninstallEntity> app;
        qint64 row;
    };
    QList<GoneRow> m_goneRows;
    quint64 m_sort = ByName;
    bool m_ascending = true;
    QColor m_descColor, m_explainTextColor;

    std::shared_ptr<UninstallOperation> m_uninstallOP;
    std::shared_ptr<AppsDelegateBridge> m_bridge;
    // The size walks' own stop: the removal page stops the shared operation for its runs.
    std::shared_ptr<Platform::WalkContext::Gate> m_sizeGate;
    std::unique_ptr<BridgeJob> m_loadJob;
    AppRemoveViewController* m_removeVC = nullptr;
    PageAlert m_alerts;

    QWidget* m_contentBox = nullptr;
    QWidget* m_shownPanel = nullptr;
    QWidget* m_loadingPanel = nullptr;
    QWidget* m_noDataPanel = nullptr;
    QWidget* m_dataPanel = nullptr;
    Platform::AppKit::ImageView* m_noDataImage = nullptr;
    Platform::AppKit::TextView* m_tvNoData = nullptr;
    MaterialProgress* m_loadingProgress = nullptr;
    Platform::AppKit::TextField* m_lbMainTitle = nullptr;
    ClickImageView* m_btnRefresh = nullptr;
    QWidget* m_topSplitLine = nullptr;
    QWidget* m_middleSplitLine = nullptr;
    QWidget* m_sortPanel = nullptr;
    SortImageView* m_ivSort[3] = {};
    QLineEdit* m_tfSearch = nullptr;
    ClickImageView* m_ivSearch = nullptr;
    Platform::AppKit::ScrollView* m_scrollView = nullptr;
    OutlineView* m_appOutlineView = nullptr;
    QWidget* m_appRemoveBox = nullptr;
};

} // namespace RovoRodozoz
