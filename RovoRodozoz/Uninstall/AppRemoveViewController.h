#pragma once
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Uninstall/UninstallPage.h"

#include <functional>
#include <memory>

class AnimateProgressBar;
class AppItem;
namespace Platform::AppKit {
class ImageView;
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class AppRemoveBridge;
class OutlineView;
class AppScanBridge;
class GradientButton;
class GrayGradientButton;
class HoverButton;
class TagButton;

// One application of the list on its way out: its information and tags, the
// scan of its leftovers, the ticked tree to review, the removal with progress
// and the result. The step lives in the record (processState, a PageStep: None (0) and Ready (1)
// information, Scanning (2), Scanned (3), Removing (4), Done (5) removed), so a record
// shows its own step whenever it is selected again. Engine work runs through
// the adapters on one job per kind; a new run starts only after the old
// worker returned.
// Files: AppRemoveViewController.cpp builds the views and lays them out for each step;
// AppRemoveViewControllerActions.cpp holds the button handlers and the flow (runs, engine notices,
// step changes); AppRemoveViewControllerOutline.cpp holds the outline's data source and delegate.
class AppRemoveViewController : public UninstallPage {
    Q_OBJECT
public:
    AppRemoveViewController(std::shared_ptr<UninstallOperation> handler, QWidget* parent = nullptr);
    ~AppRemoveViewController() override;

    Record currApp() const { return m_currApp; }
    void setCurrApp(const Record& app);
    void resetData();
    PageStep getStepStatus() const;
    void checkStatus();
    void setProcessStep(PageStep step);
    void bindAppData();
    bool allowRemoveCancel() const { return m_allowRemoveCancel; }
    // Whether an application's own size is still being counted (the list's answer); its figure
    // says so until sizeCounted(app) tells it the size is in.
    void setSizePending(std::function<bool(const Record&)> pending) { m_sizePending = std::move(pending); }
    void sizeCounted(const Record& app);
    // The current record's leftovers are listed and their sizes still being counted: the
    // totals and the selected line say so, and a removal asked for meanwhile waits for them.
    bool countingLeftovers() const;
    bool removalWaitsForSizes() const { return m_removeWhenSized != 0; }

    // Before the list shows another record: a running scan or removal is stopped
    // only when the user confirms, as with the Stop button. True when nothing runs,
    // the run ended (the record keeps its result) or it stopped; false when it goes on.
    bool mayLeave();
    // A removal on this page took the record's bundle, or cut it short: the application no
    // longer stands there as it was, and its row shows it so.
    bool bundleGone(const Record& record) const;

    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr);
    Q_INVOKABLE void onDetailClick(QObject* sender = nullptr);
    Q_INVOKABLE void onBackClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStartRemove(QObject* sender = nullptr);
    Q_INVOKABLE void onRescanClick(QObject* sender = nullptr);
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);

    // Figures as shown.

    // Views, for the owner and the tests.
    QWidget* contentShown() const { return m_contentShown; }
    QWidget* processBoxShown() const { return m_processBoxShown; }
    QWidget* processPanel() const { return m_processPanel; }
    QWidget* detailPanel() const { return m_detailPanel; }
    QWidget* infoTagPanel() const { return m_infoTagPanel; }
    QWidget* progressPanel() const { return m_progressPanel; }
    QWidget* selectedPanel() const { return m_selectedPanel; }
    QWidget* resultPanel() const { return m_resultPanel; }
    GradientButton* btnProcess() const { return m_btnProcess; }
    HoverButton* btnStop() const { return m_btnStop; }
    GrayGradientButton* btnDetail() const { return m_btnDetail; }
    // On a result that left something: scans the application again.
    GrayGradientButton* btnRescan() const { return m_btnRescan; }
    GrayGradientButton* btnBack() const { return m_btnBack; }
    GradientButton* btnRemove() const { return m_btnRemove; }
    OutlineView* ovAppDetail() const { return m_ovAppDetail; }
    AnimateProgressBar* progressBar() const { return m_progressBar; }
    Platform::AppKit::TextView* tvTitle() const { return m_tvTitle; }
    Platform::AppKit::TextView* tvSelected() const { return m_tvSelected; }
    Platform::AppKit::TextView* tvResult() const { return m_tvResult; }
    Platform::AppKit::TextView* tvDescribe() const { return m_tvDescribe; }
    Platform::AppKit::TextField* lbTitle() const { return m_lbTitle; }
    Platform::AppKit::TextField* lbVersion() const { return m_lbVersion; }
    Platform::AppKit::ImageView* versionTag() const { return m_versionTag; }
    // The three figures under the panel: size, item count, last use.
    QList<Platform::AppKit::TextField*> figures() const { return { m_lbAppSize, m_lbItemCount, m_lbLastUsed }; }
    // And their names, above them.
    QList<Platform::AppKit::TextField*> figureNames() const { return { m_lbSizeTag, m_lbCountTag, m_lbDateTag }; }
    TagButton* tag(int i) const { return i >= 0 && i < 5 ? m_tags[i] : nullptr; }

    // A tick changed in the tree (the record's notice through the scan adapter).
    void dataChanged();
    // The title line of a running scan or removal with the size found or removed so far.
    void layoutTitleViewBySize(quint64 size) override;

signals:
    // The views of a step were shown (0 without a current application).
    void stepShown(RovoRodozoz::PageStep step);

protected:
    void performLayout() override;
    // The category nodes of the current application.
    QList<Item> treeRoots() const override;
    Platform::AppKit::OutlineView* treeOutline() const override;

private:
    // look
    void buildViews();
    void layoutVersion();
    void fitFigures();
    void layoutTitleView();
    void layoutDetailView();
    void setTagLook(TagButton* tag, int look);
    void showContent(QWidget* panel);
    void showProcessBox(QWidget* panel);
    void showFigures();
    void showSelectedLine(int decimals, double fontSize);
    void showDescribe();
    // The list, the line under it and the selected line with Back and Remove at the bottom.
    void layoutBottomBar();
    void refreshDetailPanel();
    void showResultText();
    void showStepLook();
    void showStepViews();
    void showAppData();
    // work
    bool askVendorGroup();
    void startScan();
    void startRemoval(bool fromRemoveButton) override;
    void applyStopRule();
    // After a confirmed stop of step stopped: a stopped scan leaves the record as before
    // it, a stopped removal goes back to the review of what is left.
    // The result's icon, title and next step: the check mark and "All Done" only for a removal
    // that took all it was asked to.
    void showResultHeader(const Record& app);
    void afterStop(PageStep stopped);
    // The current record when a delayed start fires.
    std::function<Record()> currentRecord();
    // engine reports
    void onScanStarted(const Record& record);
    void onScanProgress(const Record& record, double progress);
    void onItemFound(const Record& record, const std::shared_ptr<AppItem>& item);
    void onScanCompleted(const Record& record);
    // The leftover sizes that follow the list: one came in, then all of a record's.
    void onLeftoverSized(const Record& record);
    void onLeftoversSized(const Record& record);
    // The rows shown take the sizes in so far.
    void showLeftoverSizes();
    // A scanned record shown whose sizing a later run stopped is sized again.
    void resumeSizing();
    // A removal asked for while the sizes are counted starts once they are in; meanwhile
    // Process and Remove take no second click.
    void holdRemovalWhileCounting();
    void onRemoveStarted(const Record& record);
    void onItemRemoved(const Record& record, const std::shared_ptr<AppItem>& item, double progress, bool ok);
    void onRemoveCompleted(const Record& record);
    bool removalTick() override;
    // A record with nothing left on disk leaves the owner's list.
    void appRemoved(const Record& record);

    Record m_currApp;
    bool m_allowRemoveCancel = false;
    std::function<bool(const Record&)> m_sizePending;
    bool m_sizesRedrawDue = false;
    // 1: Process, 2: Remove was clicked while the sizes were counted.
    int m_removeWhenSized = 0;
    std::shared_ptr<AppScanBridge> m_scanBridge;
    std::shared_ptr<AppRemoveBridge> m_removeBridge;

    QWidget* m_contentShown = nullptr;
    QWidget* m_processBoxShown = nullptr;
    QWidget* m_processPanel = nullptr;
    QWidget* m_detailPanel = nullptr;
    Platform::AppKit::ImageView* m_ivIcon = nullptr;
    Platform::AppKit::TextField* m_lbTitle = nullptr;
    QWidget* m_versionPanel = nullptr;
    Platform::AppKit::ImageView* m_versionTag = nullptr;
    Platform::AppKit::TextField* m_lbVersion = nullptr;
    QWidget* m_processBox = nullptr;
    GradientButton* m_btnProcess = nullptr;
    Platform::AppKit::TextField *m_lbSizeTag = nullptr, *m_lbCountTag = nullptr, *m_lbDateTag = nullptr;
    Platform::AppKit::TextField *m_lbAppSize = nullptr, *m_lbItemCount = nullptr, *m_lbLastUsed = nullptr;
    QWidget* m_infoTagPanel = nullptr;
    TagButton* m_tags[5] = {};
    QWidget* m_progressPanel = nullptr;
    QWidget* m_titleView = nullptr;
    QWidget* m_detailView = nullptr;
    Platform::AppKit::TextView* m_tvTitle = nullptr;
    HoverButton* m_btnStop = nullptr;
    AnimateProgressBar* m_progressBar = nullptr;
    QWidget* m_selectedPanel = nullptr;
    Platform::AppKit::TextView* m_tvSelected = nullptr;
    GrayGradientButton* m_btnDetail = nullptr;
    QWidget* m_resultPanel = nullptr;
    Platform::AppKit::TextView* m_tvResult = nullptr;
    GrayGradientButton* m_btnRescan = nullptr;
    Platform::AppKit::ImageView* m_ivAppIcon = nullptr;
    Platform::AppKit::TextField *m_lbAppName = nullptr, *m_lbDescribe = nullptr;
    QWidget *m_topSplitLine = nullptr, *m_bottomSplitLine = nullptr;
    Platform::AppKit::ScrollView* m_detailScrollView = nullptr;
    OutlineView* m_ovAppDetail = nullptr;
    Platform::AppKit::TextView* m_tvDescribe = nullptr;
    GrayGradientButton* m_btnBack = nullptr;
    GradientButton* m_btnRemove = nullptr;
};

} // namespace RovoRodozoz
