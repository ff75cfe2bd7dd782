#pragma once
#include "RovoRodozoz/Lists/DragCollectionDelegate.h"
#include "RovoRodozoz/Lists/PopupDelegate.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Uninstall/UninstallStepsPage.h"

#include <QColor>
#include <QRecursiveMutex>

#include <functional>
#include <memory>

class AppItem;
class AppItemNode;
class AppOperation;

namespace RovoRodozoz {

class AppListingBridge;
class AppRemoveBridge;
class AppScanBridge;
class BlockClickView;
class BridgeJob;
class DraggableCollectionView;
class DropListView;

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
class SpecialUninstallViewController : public UninstallStepsPage, public DragCollectionDelegate, public PopupDelegate {
    Q_OBJECT
public:
    using UninstallPage::answers;
    enum Filter : qint64 { NotX64 = 0, NonDefaultLocation = 1, Uncertain = 2, Custom = 3 };

    explicit SpecialUninstallViewController(std::function<void()> updateHandler = nullptr, QWidget* parent = nullptr);
    ~SpecialUninstallViewController() override;
    // Told after every removal, stopped or not, to count the applications again: a bundle
    // may have gone with it.
    void setAppCountHandler(std::function<void(bool)> handler) { m_updateAppCount = std::move(handler); }

    bool isLoadingData() const { return m_isLoadingData; }
    bool loadCompleted() const { return m_loadCompleted; }
    qint64 filterType() const { return m_filterType; }
    QList<Record> bindAppItems() const { return m_bindAppItems; }
    QList<Record> i386Apps() const { return m_i386Apps; }
    QList<Record> nonDefaultApps() const { return m_nonDefaultApps; }
    QList<Record> uncertainApps() const { return m_uncertainApps; }
    QList<Record> customApps() const { return m_customApps; }
    QList<Record> listOf(qint64 filter) const;
    // The applications the lists hold, each counted once however many lists it is on.
    qsizetype knownAppCount() const;
    Record selAppEntity() const { return m_selAppEntity; }
    void setSelAppEntity(const Record& app);

    // Loads the installed applications once; a call while a load runs or after
    // one completed does nothing.
    void preLoadAppData();
    // The refresh link: a new load into emptied lists, ignored while one runs.
    void refreshAppData();
    // Rebuilds the custom list from the feed's identifiers: started on the main
    // queue, read and sized on a worker.
    void updateDefineApps();
    // Waits for the workers of the load and of the custom list (tests, teardown).
    void waitForLoad();
    // The drivers of the load and of the custom list, which their runs' Stop and Pause reach (tests).
    AppOperation* loadOperation() const { return m_appOp.get(); }
    AppOperation* customOperation() const { return m_customOp.get(); }

    Q_INVOKABLE void onBlockClick(const QVariant& obj);
    Q_INVOKABLE void gotoChoicePanel(QObject* sender = nullptr);
    Q_INVOKABLE void onHomeClick(QObject* sender = nullptr) override;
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
    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onStartRemove(QObject* sender = nullptr) override;
    void onRescanClick(QObject* sender = nullptr) override;
    // The category nodes of the selected application shown in the tree.
    QList<std::shared_ptr<AppItemNode>> bindDetailData() const { return m_bindDetailData; }

    // A tick changed in the tree: the selected totals anew.
    void dataChanged();

    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);

    // Views, for the owner and the tests.
    QWidget* dataShown() const { return m_dataShown; }
    QWidget* choicePanel() const { return m_choicePanel; }
    QWidget* mainPanel() const { return m_mainPanel; }
    Platform::AppKit::TextField* lbMainTitle() const { return m_steps.lbMainTitle; }
    QWidget* loadingPanel() const { return m_loadingPanel; }
    QWidget* dataPanel() const { return m_dataPanel; }
    QWidget* noDataPanel() const { return m_noDataPanel; }
    BlockClickView* block(int index) const { return index >= 0 && index < 4 ? m_blocks[index] : nullptr; }
    DropListView* chooseOptions() const { return m_chooseOptions; }
    ClickImageView* btnCivBack() const { return m_btnCivBack; }
    Platform::AppKit::TextView* tvNoData() const { return m_tvNoData; }
    DraggableCollectionView* collectionView() const { return m_collectionView; }
    // The row views of the list shown, in order (the rows in sight).
    QList<QWidget*> appTiles() const;

protected:
    void performLayout() override;
    QList<Item> treeRoots() const override;

private:
    void buildViews();
    void buildProcessPanel();
    void buildDetailPanel();
    void layoutSteps();
    void fadeContent(QWidget* panel);
    void setStepMarks(int lit);
    void showStepLook();
    PageStep shownStep() const override;
    void layoutTitleView() override;
    void layoutTitleViewBySize(quint64 size) override;
    void startScan();
    void startRemoval(bool fromRemoveButton) override;
    // The selected record when a delayed start fires.
    std::function<Record()> currentRecord();
    void leaveLists(const Record& app);
    void onScanStarted(const Record& record);
    void onScanProgress(const Record& record, double progress);
    void onItemFound(const Record& record, const std::shared_ptr<AppItem>& item);
    void onScanCompleted(const Record& record);
    void onRemoveStarted(const Record& record);
    void onItemRemoved(const Record& record, const std::shared_ptr<AppItem>& item, double progress, bool ok);
    bool removalTick() override;
    void onRemoveCompleted(const Record& record);
    void initOptionsMethod();
    void showContent(QWidget* panel) override;
    void showData(QWidget* panel);
    void showNoData();
    void reloadTiles();
    void classify(const Record& app);
    void onLoadCompleted();
    void onCustomListed(const Record& app);
    void onCustomCompleted();
    QList<Record>* mutableList(qint64 filter);

    std::function<void()> m_updateSpecialUninstall;
    std::function<void(bool)> m_updateAppCount;
    bool m_isLoadingData = false;
    bool m_loadCompleted = false;
    qint64 m_filterType = 0;
    QList<Record> m_bindAppItems;
    QList<Record> m_i386Apps, m_nonDefaultApps, m_uncertainApps, m_customApps;
    Record m_selAppEntity;
    std::shared_ptr<AppOperation> m_appOp;
    // The custom list's own catalogue operation: its records point to it.
    std::shared_ptr<AppOperation> m_customOp;
    QRecursiveMutex m_recursiveLock;
    std::shared_ptr<AppListingBridge> m_listingBridge;
    std::unique_ptr<BridgeJob> m_loadJob;
    // The custom list is read and sized on a worker of its own; it shows once whole.
    QList<Record> m_customFound;
    std::shared_ptr<AppListingBridge> m_customBridge;
    std::unique_ptr<BridgeJob> m_customJob;
    QList<std::shared_ptr<AppItemNode>> m_bindDetailData;
    std::shared_ptr<AppScanBridge> m_scanBridge;
    std::shared_ptr<AppRemoveBridge> m_removeBridge;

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
