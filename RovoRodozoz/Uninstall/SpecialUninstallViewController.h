#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/DragCollectionDelegate.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/Lists/PopupDelegate.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RunCounts.h"
#include "RovoRodozoz/PageKit/StepColors.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Uninstall/UninstallStepViews.h"

#include <QColor>
#include <QPointer>
#include <QRecursiveMutex>

#include <functional>
#include <memory>

class AnimateProgressBar;
class AppItem;
class AppItemNode;
class AppOperation;
class AppUninstallEntity;
class UninstallOperation;
namespace Platform::AppKit {
class ImageView;
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class AppListingBridge;
class AppRemoveBridge;
class AppScanBridge;
class BlockClickView;
class BridgeJob;
class ClickImageView;
class DraggableCollectionView;
class DropListView;
class GradientButton;
class HoverButton;
class OutlineView;
class UninstallRun;

// The special uninstall page: the applications the ordinary list makes easy
// to overlook, in four lists (not 64-bit, outside the usual application
// folders, of an unidentified developer, and the feed's custom list), each
// removed one at a time with its leftovers. The start panel offers the four
// lists as blocks; the main panel shows one list under the filter selector;
// choosing an application leads it through scan, review, removal and result
// in the page's own process and detail panels; the step lives in the record,
// so each application keeps its state while another is looked at.
// The record's steps are the removal page's (processState, a PageStep: None (0) and Ready (1) information, Scanning
// (2), Scanned (3), Removing (4), Done (5) removed). Files: SpecialUninstallViewController.cpp builds the views and
// lays them out for each step; SpecialUninstallViewControllerActions.cpp holds the button handlers
// and the flow (runs, engine notices, step changes); SpecialUninstallViewControllerOutline.cpp
// holds the outline's data source and delegate.
class SpecialUninstallViewController : public Platform::AppKit::View,
                                       public DragCollectionDelegate,
                                       public PopupDelegate,
                                       public Platform::AppKit::OutlineViewDataSource,
                                       public Platform::AppKit::OutlineViewDelegate,
                                       public OutlineViewSingleClick,
                                       public RunCounts,
                                       public StepColors {
    Q_OBJECT
public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    enum Filter : qint64 { NotX64 = 0, NonDefaultLocation = 1, Uncertain = 2, Custom = 3 };

    explicit SpecialUninstallViewController(std::function<void()> updateHandler = nullptr, QWidget* parent = nullptr);
    ~SpecialUninstallViewController() override;

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    bool isLoadingData() const { return m_isLoadingData; }
    bool loadCompleted() const { return m_loadCompleted; }
    qint64 filterType() const { return m_filterType; }
    QList<Record> bindAppItems() const { return m_bindAppItems; }
    QList<Record> i386Apps() const { return m_i386Apps; }
    QList<Record> nonDefaultApps() const { return m_nonDefaultApps; }
    QList<Record> uncertainApps() const { return m_uncertainApps; }
    QList<Record> customApps() const { return m_customApps; }
    QList<Record> listOf(qint64 filter) const;
    Record selAppEntity() const { return m_selAppEntity; }
    void setSelAppEntity(const Record& app);

    // Loads the installed applications once; a call while a load runs or after
    // one completed does nothing.
    void preLoadAppData();
    // The refresh link: a new load into emptied lists, ignored while one runs.
    void refreshAppData();
    // Rebuilds the custom list from the feed's identifiers (on the main queue).
    void updateDefineApps();
    // Waits for the load's worker (tests, teardown).
    void waitForLoad();

    Q_INVOKABLE void onBlockClick(const QVariant& obj);
    Q_INVOKABLE void gotoChoicePanel(QObject* sender = nullptr);
    Q_INVOKABLE void onHomeClick(QObject* sender = nullptr);
    // The filter selector chose an entry (its identify).
    void droplistChangedObject(qint64 identify);
    // The filter selector's questions: any entry may be chosen, and the selector shows its name.
    bool answers(PopupDelegate::Operation) const override { return true; }
    bool droplistAllowChangeObject(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return true; }
    bool droplistAllowChangeShowContent(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return false; }
    void droplistChangedObject(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object) override;
    // An application of the list was clicked.
    void collectionViewWithSelectSender(const Record& app);
    // The list's report of a clicked row (its application).
    bool answers(DragCollectionDelegate::Operation operation) const override
    {
        return operation == DragCollectionDelegate::Operation::SelectSender;
    }
    void collectionViewWithSelectSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender) override;
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);

    // The selected application's steps (its processState): stored in the
    // record at once, the look follows on the main queue.
    void setProcessStep(PageStep step);
    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr);
    Q_INVOKABLE void onDetailClick(QObject* sender = nullptr);
    Q_INVOKABLE void onBackClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStartRemove(QObject* sender = nullptr);
    // A scan or removal worker runs; waitForWorker waits for it to return.
    bool isWorking() const;
    void waitForWorker();
    // The category nodes of the selected application shown in the tree.
    QList<std::shared_ptr<AppItemNode>> bindDetailData() const { return m_bindDetailData; }

    // Tree data source and delegates.
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item) override;
    Item child(Platform::AppKit::OutlineView*, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView*, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    bool shouldSelectItem(Platform::AppKit::OutlineView*, const Item&) override { return false; }
    bool answers(OutlineViewSingleClick::Operation operation) const override;
    bool allowClickAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowSelectedAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowLevelAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    Q_INVOKABLE void onExpand(QObject* sender = nullptr);
    // A tick changed in the tree: the selected totals anew.
    void dataChanged();

    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);

    PageAlert& alerts() { return m_alerts; }
    UninstallOperation* uninstallOP() const { return m_uninstallOP.get(); }

    // Views, for the owner and the tests.
    QWidget* contentShown() const { return m_contentShown; }
    Platform::AppKit::View* contentBox() const { return m_contentBox; }
    QWidget* processBoxShown() const { return m_steps.processBoxShown; }
    QWidget* dataShown() const { return m_dataShown; }
    QWidget* choicePanel() const { return m_choicePanel; }
    QWidget* mainPanel() const { return m_mainPanel; }
    QWidget* processPanel() const { return m_steps.processPanel; }
    QWidget* detailPanel() const { return m_steps.detailPanel; }
    QWidget* infoPanel() const { return m_steps.infoPanel; }
    QWidget* progressPanel() const { return m_steps.progressPanel; }
    QWidget* selectedPanel() const { return m_steps.selectedPanel; }
    QWidget* resultPanel() const { return m_steps.resultPanel; }
    Platform::AppKit::ImageView* stepMark(int i) const { return i >= 0 && i < 3 ? m_steps.stepMarks[i] : nullptr; }
    Platform::AppKit::ImageView* appIcon() const { return m_steps.appIcon; }
    Platform::AppKit::TextField* lbMainTitle() const { return m_steps.lbMainTitle; }
    Platform::AppKit::TextView* tvAppTitle() const { return m_steps.tvAppTitle; }
    Platform::AppKit::TextField* lbVersion() const { return m_steps.lbVersion; }
    Platform::AppKit::TextView* tvTitle() const { return m_steps.tvTitle; }
    Platform::AppKit::TextView* tvSelected() const { return m_steps.tvSelected; }
    Platform::AppKit::TextView* tvDescribe() const { return m_steps.tvDescribe; }
    Platform::AppKit::TextView* tvResult() const { return m_steps.tvResult; }
    GradientButton* btnProcess() const { return m_steps.btnProcess; }
    HoverButton* btnStop() const { return m_steps.btnStop; }
    GradientButton* btnRemove() const { return m_steps.btnRemove; }
    OutlineView* ovAppDetail() const { return m_steps.ovAppDetail; }
    AnimateProgressBar* progressBar() const { return m_steps.progressBar; }
    QWidget* loadingPanel() const { return m_loadingPanel; }
    QWidget* dataPanel() const { return m_dataPanel; }
    QWidget* noDataPanel() const { return m_noDataPanel; }
    BlockClickView* block(int index) const { return index >= 0 && index < 4 ? m_blocks[index] : nullptr; }
    DropListView* chooseOptions() const { return m_chooseOptions; }
    ClickImageView* btnCivBack() const { return m_btnCivBack; }
    ClickImageView* ivHome() const { return m_steps.ivHome; }
    Platform::AppKit::TextView* tvNoData() const { return m_tvNoData; }
    DraggableCollectionView* collectionView() const { return m_collectionView; }
    // The row views of the list shown, in order (the rows in sight).
    QList<QWidget*> appTiles() const;

protected:
    void performLayout() override;

private:
    void buildViews();
    void buildProcessPanel();
    // The step buttons bound to this page's handlers.
    UninstallStepViews::Handlers stepHandlers();
    void buildDetailPanel();
    void layoutSteps();
    void slideContent(QWidget* panel, unsigned slideMode);
    void fadeContent(QWidget* panel);
    void showProcessBox(QWidget* panel);
    void setStepMarks(int lit);
    void showStepLook();
    void layoutVersion();
    void layoutTitleView();
    void layoutTitleViewBySize(quint64 size);
    void layoutDetailView();
    void showSelectedLine();
    void showDescribe();
    void showResultText();
    void startScan();
    void startRemoval(bool fromRemoveButton);
    // The selected record when a delayed start fires.
    std::function<Record()> currentRecord();
    void leaveLists(const Record& app);
    void onScanStarted(const Record& record);
    void onScanProgress(const Record& record, double progress);
    void onItemFound(const Record& record, const std::shared_ptr<AppItem>& item);
    void onScanCompleted(const Record& record);
    void onRemoveStarted(const Record& record);
    void onItemRemoved(const Record& record, const std::shared_ptr<AppItem>& item, double progress, bool ok);
    void onRemoveCompleted(const Record& record);
    void initOptionsMethod();
    void showContent(QWidget* panel);
    void showData(QWidget* panel);
    void showNoData();
    void reloadTiles();
    void classify(const Record& app);
    void onLoadCompleted();
    QList<Record>* mutableList(qint64 filter);

    std::function<void()> m_updateSpecialUninstall;
    QPointer<QObject> m_delegate;
    bool m_isLoadingData = false;
    bool m_loadCompleted = false;
    qint64 m_filterType = 0;
    QList<Record> m_bindAppItems;
    QList<Record> m_i386Apps, m_nonDefaultApps, m_uncertainApps, m_customApps;
    Record m_selAppEntity;
    std::shared_ptr<UninstallOperation> m_uninstallOP;
    std::shared_ptr<AppOperation> m_appOp;
    // The custom list's own catalogue operation: its records point to it.
    std::shared_ptr<AppOperation> m_customOp;
    QRecursiveMutex m_recursiveLock;
    PageAlert m_alerts;
    std::shared_ptr<AppListingBridge> m_listingBridge;
    std::unique_ptr<BridgeJob> m_loadJob;
    QList<std::shared_ptr<AppItemNode>> m_bindDetailData;
    QImage m_checkImage, m_stepImages[3], m_stepPaleImages[3];
    std::shared_ptr<AppScanBridge> m_scanBridge;
    std::shared_ptr<AppRemoveBridge> m_removeBridge;
    // Its ticket is renewed with the selection: a start scheduled for an earlier one does nothing.
    std::unique_ptr<UninstallRun> m_run;

    Platform::AppKit::View* m_contentBox = nullptr;
    QWidget* m_contentShown = nullptr;
    // The views of one application's steps, built and placed with the other uninstall page's code.
    UninstallStepViews m_steps;
    QWidget* m_dataShown = nullptr;
    QWidget* m_choicePanel = nullptr;
    QWidget* m_mainPanel = nullptr;
    Platform::AppKit::ImageView* m_iconView = nullptr;
    Platform::AppKit::TextField* m_tfTitle = nullptr;
    Platform::AppKit::TextField* m_tfDescribe = nullptr;
    BlockClickView* m_blocks[4] = {};
    DropListView* m_chooseOptions = nullptr;
    ClickImageView* m_btnCivBack = nullptr;
    QWidget* m_topSplitLine = nullptr;
    QWidget* m_dataBox = nullptr;
    QWidget* m_loadingPanel = nullptr;
    QWidget* m_loadingProgress = nullptr;
    QWidget* m_dataPanel = nullptr;
    Platform::AppKit::ScrollView* m_scrollView = nullptr;
    DraggableCollectionView* m_collectionView = nullptr;
    QWidget* m_noDataPanel = nullptr;
    Platform::AppKit::ImageView* m_noDataImage = nullptr;
    Platform::AppKit::TextView* m_tvNoData = nullptr;
};

} // namespace RovoRodozoz
