#pragma once
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "RovoRodozoz/Config/AdModel.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Uninstall/DragSelectView.h"
#include "RovoRodozoz/Uninstall/UninstallStepsPage.h"

#include <functional>
#include <memory>

class AppItem;

namespace RovoRodozoz {

class AppsDelegateBridge;
class BlockClickView;
class CustomUnintsallBanner;
class TextButtonView;

// The page that removes an application the user drops in (or chooses), from
// wherever it lies: its information, the scan of its leftovers, the ticked
// tree to review, the removal with progress and the result. Steps (PageStep): None (0)
// nothing dropped, Ready (1) dropped, Scanning (2), Scanned (3), Removing (4), Done (5) removed. The page
// works on the dropped application alone, with an uninstall driver of its own
// that it reaches through one adapter and one job, so a new run starts only
// after the old worker returned.
// Files: CustomUninstallViewController.cpp builds the views and lays them out for each step;
// CustomUninstallViewControllerActions.cpp holds the button handlers and the flow (runs, engine
// notices, step changes); CustomUninstallViewControllerOutline.cpp holds the outline's data source
// and delegate.
class CustomUninstallViewController : public UninstallStepsPage, public DragOrSelectDelegate {
    Q_OBJECT
public:
    CustomUninstallViewController(
        std::function<void(bool)> junkCleanHandler, std::function<void()> uninstallHandler, QWidget* parent = nullptr);
    ~CustomUninstallViewController() override;

    PageStep step() const { return m_step; }
    // Stores the step at once; its look follows on the main queue.
    void setStep(PageStep step);
    QList<Record> bindData() const { return m_bindData; }
    AppList validApps() const { return m_validApps; }

    // The drop area's owner.
    void dragSelectFile(const QStringList& paths) override;
    bool answersSelfNotAllowUninstall() const override { return true; }
    void selfNotAllowUninstall() override;
    // The drop area's filter: one application bundle, checked before it may enter.
    // Whether dropped or chosen paths may come in; none: a drag without a file list.
    bool dropFilter(const std::optional<QStringList>& paths);

    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onHomeClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onSelectClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStartRemove(QObject* sender = nullptr) override;
    void onRescanClick(QObject* sender = nullptr) override;
    Q_INVOKABLE void onAdClick(const QVariant& advert);
    // New banner adverts for the four tiles (any thread).
    void changeAds(const QList<AdModel>& ads);
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);

    // Views, for the host and the tests.
    QWidget* dragPanel() const { return m_dragPanel; }
    DragSelectView* dragSelectView() const { return m_dragSelectView; }
    BlockClickView* block(int i) const { return i >= 0 && i < 4 ? m_blocks[i] : nullptr; }

    // The tree: the dropped applications' rows over their leftover trees.
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView*, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    // A tick changed in the tree: the selected totals anew.
    void dataChanged();

protected:
    void performLayout() override;
    QList<Item> treeRoots() const override;

private:
    // look
    void buildViews();
    void buildDragPanel();
    void buildProcessPanel();
    void buildDetailPanel();
    void showContent(QWidget* panel) override;
    void showStepLook();
    PageStep shownStep() const override;
    void layoutTitleView() override;
    void layoutTitleViewBySize(quint64 size) override;
    void showDroppedApp(const std::shared_ptr<AppEntity>& app);
    void fillAds(const QList<AdModel>& ads);
    // work
    void clearRun();
    // Stops the workers and drops the run's counts, its tree and the driver's data.
    void dropRun();
    void startScan();
    void startRemoval(bool fromRemoveButton) override;
    void alertLater(Dialog dialog);
    void setPaused(bool paused);
    // engine reports
    void onRefused(const QString& path, const QString& appName);
    void onScanStarted();
    void onItemFound(const Record& record, const std::shared_ptr<AppItem>& item);
    void onScanProgress(double progress);
    void onRecordListed(const Record& record);
    void onScanFinished();
    void onRemoveStarted();
    void onItemRemoved(const Record& record, const std::shared_ptr<AppItem>& item, double progress, bool ok);
    void onRemoveProgress(double progress);
    void onRemoveFinished();
    bool removalTick() override;
    // A confirmed stop of the removal: the page shows what is really left.
    void stopRemoval();
    // The figures of what the records still list, and of what of it is ticked.
    void countLeft();
    // A result that left something ticked offers to remove it.
    bool offersRemoveLeft() const;
    // Tells the owners of the records the removal left nothing of; true when there was one.
    bool appRemoved();

    std::function<void(bool)> m_updateJunkClean;
    std::function<void()> m_updateAppUninstall;
    QList<Record> m_bindData;
    AppList m_validApps;
    PageStep m_step = PageStep::None;
    // Process paused the running scan or removal.
    bool m_paused = false;
    QImage m_dragImage, m_lightImage;
    std::shared_ptr<AppsDelegateBridge> m_bridge;

    QWidget* m_dragPanel = nullptr;
    CustomUnintsallBanner* m_topBanner = nullptr;
    DragSelectView* m_dragSelectView = nullptr;
    Platform::AppKit::TextField* m_dragTitle = nullptr;
    TextButtonView* m_dragDescribe = nullptr;
    BlockClickView* m_blocks[4] = {};
};

} // namespace RovoRodozoz
