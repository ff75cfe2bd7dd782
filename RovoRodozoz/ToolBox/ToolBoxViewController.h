#pragma once
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RunCounts.h"
#include "RovoRodozoz/PageKit/StepColors.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Uninstall/DragSelectView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class AnimateProgressBar;
class AppClearEntity;
class AppClearOperation;
class AppEntity;
class AppFixOperation;
class AppItem;
class FileEntity;
class ItemBase;
class iTunesAppEntity;
class iTunesOperation;
namespace Platform::AppKit {
class ImageView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class BlockClickView;
class BridgeJob;
class RemovalProgress;
class ClickImageView;
class GradientButton;
class GrayGradientButton;
class HoverButton;
class ToolBoxBridge;
class ToolBoxDetailPanel;

// The tool-box page: four tiles (media data, Xcode reset, Sketch reset,
// application repair); a chosen tool scans, shows what it found as a ticked
// tree, then cleans or repairs what stays ticked. Steps (PageStep): None (0) start panel,
// Ready (1) chosen, Scanning (2), Scanned (3), Removing (4) cleaning, Done (5) result. The drivers run on a
// global queue through an adapter; a new run starts only after the old worker
// returned.
// Files: ToolBoxViewController.cpp builds the views and lays them out for each step;
// ToolBoxViewControllerActions.cpp holds the button handlers and the flow (runs, driver notices,
// step changes); ToolBoxViewControllerOutline.cpp answers the result outline's changes (the outline
// itself is ToolBoxResultOutline); ToolBoxViewControllerRepair.cpp is the repair tool's own views
// and runs.
class ToolBoxViewController : public Platform::AppKit::View,
                              public DragOrSelectDelegate,
                              public RunCounts,
                              public StepColors {
    Q_OBJECT
public:
    // The tiles: iTunes Data, Reset Xcode, Reset Sketch and Repair an App.
    static constexpr int kToolCount = 4;
    using Records = QList<std::shared_ptr<AppClearEntity>>;
    using MediaRecords = QList<std::shared_ptr<iTunesAppEntity>>;

    // clearOp, mediaOp: the reset and media drivers to use (new ones when null).
    explicit ToolBoxViewController(std::function<void()> checkUpdate = {},
        std::shared_ptr<AppClearOperation> clearOp = nullptr, QWidget* parent = nullptr,
        std::shared_ptr<iTunesOperation> mediaOp = nullptr);
    ~ToolBoxViewController() override;

    std::function<void()> checkUpdate() const { return m_checkUpdate; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    PageAlert& alerts() { return m_alerts; }

    // ---- step machine ----
    PageStep step() const { return m_step; }
    void setStep(PageStep step);
    // The bar runs to its end; a second later from gives way to to, unless a new run began meanwhile.
    void finishStepLater(PageStep from, PageStep to);
    qint64 chooseType() const { return m_chooseType; }
    void layoutTitleView();
    void layoutTitleViewBySize(quint64 size);

    // ---- actions ----
    Q_INVOKABLE void onBlockClick(const QVariant& number);
    void onStartClick();
    void onProcessClick();
    void onStopClick();
    void onHomeClick();
    // The detail panel: open it on the scan's result, go back, or clean from it.
    void onDetailClick();
    void onBackClick();
    void onStartRemove();
    // On a stopped result: the tool scans (or checks) again from the start.
    void onRescanClick();
    // A click on a link of the page's texts; true when it was the share link.
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);
    // Waits for the running worker to return (tests, teardown).
    void waitForWorker();
    bool isWorking() const;
    // From a confirmed Stop of a clean until its worker has returned.
    bool isStopping() const;
    // The result shown is of a clean stopped before its end.
    bool cleanStopped() const { return m_cleanStopped; }

    // ---- figures ----
    const Records& bindData() const { return m_bindData; }
    const Records& validApps() const { return m_validApps; }
    // The media tool's result (the media records take the place of bindData).
    const MediaRecords& mediaData() const { return m_mediaData; }
    // Ticks changed in the result: the selection totals follow.
    void dataChanged();

    // ---- the application to repair ----
    // Whether a drag (or an open-panel choice) may bring these paths.
    bool dropFilter(const QStringList& paths);
    void dragSelectFile(const QStringList& paths) override;
    void layoutVersion();
    // The applications the repair tool checks (from the last accepted drop).
    const QList<std::shared_ptr<AppEntity>>& fixCandidates() const { return m_fixCandidates; }
    // The repair driver, which the check's and the repair's Stop and Pause reach (tests).
    AppFixOperation* repairOperation() const { return m_appFixOp.get(); }
    DragSelectView* dragSelectView() const { return m_dragSelectView; }
    Platform::AppKit::TextView* tvAppTitle() const { return m_tvAppTitle; }
    Platform::AppKit::TextField* lbVersion() const { return m_lbVersion; }
    Platform::AppKit::ImageView* versionTag() const { return m_versionTag; }
    Platform::AppKit::ImageView* appIcon() const { return m_appIcon; }

    // ---- views, for the host and the tests ----
    QWidget* contentShown() const { return m_contentShown; }
    // The box the page's panels take turns in.
    Platform::AppKit::View* contentBox() const { return m_contentBox; }
    QWidget* mainPanel() const { return m_mainPanel; }
    QWidget* dragPanel() const { return m_dragPanel; }
    QWidget* processPanel() const { return m_processPanel; }
    QWidget* processShown() const { return m_processShown; }
    QWidget* infoPanel() const { return m_infoPanel; }
    QWidget* progressPanel() const { return m_progressPanel; }
    QWidget* selectedPanel() const { return m_selectedPanel; }
    QWidget* resultPanel() const { return m_resultPanel; }
    BlockClickView* block(int i) const { return m_blocks.value(i); }
    Platform::AppKit::TextField* dragTitle() const { return m_dragTitle; }
    Platform::AppKit::TextView* dragDescribe() const { return m_dragDescribe; }
    Platform::AppKit::TextView* tvTitle() const { return m_tvTitle; }
    Platform::AppKit::TextView* tvSelected() const { return m_tvSelected; }
    Platform::AppKit::TextView* tvResult() const { return m_tvResult; }
    // The line under the bar naming the item a clean is removing.
    Platform::AppKit::TextView* tvProgress() const { return m_tvProgress; }
    GradientButton* btnStart() const { return m_btnStart; }
    GradientButton* btnProcess() const { return m_btnProcess; }
    HoverButton* btnStop() const { return m_btnStop; }
    ClickImageView* ivHome() const { return m_ivHome; }
    AnimateProgressBar* progressBar() const { return m_progressBar; }
    ToolBoxDetailPanel* detailPanel() const { return m_detailPanel; }
    ToolBoxBridge* bridge() const { return m_bridge.get(); }
    GrayGradientButton* btnDetail() const { return m_btnDetail; }
    // On a stopped result: scans the tool again.
    GrayGradientButton* btnRescan() const { return m_btnRescan; }

protected:
    void performLayout() override;

private:
    void buildViews();
    void showContent(QWidget* panel);
    // Shows the panel with a slide: mode 1 from the right, any other from the left.
    void slideContent(QWidget* panel, unsigned slideMode);
    void showProcess(QWidget* panel);
    void applyStep();
    void zeroTotals();
    bool sizeTool() const { return m_chooseType >= 0 && m_chooseType <= 2; }
    // The title's figure is bytes (a reset's, a repair's while it removes and after a Stop).
    bool bytesShown() const;
    // The data a repair removes, as its check sized it: the bar's whole while it goes.
    quint64 repairBytes() const;
    void engineReset();
    void engineClearAll();
    void enginePause(bool pause);
    bool enginePaused() const;
    void startWork(std::function<void()> work, int delayMs, bool highPriority);
    // Step 4: the ticked items are cleaned (or repaired) after delayMs, unless nothing is ticked.
    void startRemoval(int delayMs, bool highPriority);
    void stopRun();
    // Stops the run and drops what it found; the page is ready for a new choice.
    void dropRun();
    void writeSelection();
    void writeResult();
    // The detail panel and its button.
    void buildDetailViews();
    void layoutDetailViews();
    void writeDescribe();
    // The selected total as the step-3 texts show it; mark gets its marked part.
    QString selectionText(QString* mark) const;
    // Under the result: what the clean or repair left and why, and what a Stop kept it from.
    QString keptNote() const;
    // After a Stop: ticked entries are still listed (for a repair, data it takes), so the
    // result offers to remove (or repair) what is left.
    bool offersRemoveLeft() const;
    void setBarProgress(double progress);
    // What the clean has removed and the item at hand, while it runs (the removal
    // progress's poll); false once the clean is no longer under way.
    bool showRemovalProgress();
    void confirmStopClean();
    // The clean's worker returned after a confirmed Stop: the result of what really went.
    void finishStoppedClean();
    // driver reports (GUI thread)
    void onScanStarted();
    void onScanFound(const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item);
    void onScanCompleted();
    void onItemCleared(const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item, bool ok);
    void onClearCompleted();
    void onMediaFound(const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<FileEntity>& file);
    void onMediaCleared(const std::shared_ptr<ItemBase>& item, bool ok);
    AppClearOperation& engine() const;
    // the repair tool (ToolBoxViewControllerRepair.cpp)
    void buildRepairViews();
    void connectRepair();
    void layoutRepairViews();
    // The chosen tool's subtitle, centred, with no word alone on its last line.
    void layoutDragDescribe();
    void startRepairCheck();
    void startRepair(int delayMs, bool highPriority);
    void refuseDrop(Dialog dialog);
    void onFixFound(const std::shared_ptr<AppClearEntity>& record, qint64 fixType);
    void onFixedItemIncreased();
    void onFixCompleted();
    bool repairCheckCompleted();

    std::function<void()> m_checkUpdate;
    QPointer<QObject> m_delegate;
    qint64 m_chooseType = -1;
    PageStep m_step = PageStep::None;
    Records m_validApps;
    Records m_bindData;
    MediaRecords m_mediaData;
    // Media entries already counted by this clean: a device is reported once per backup that went.
    QSet<const ItemBase*> m_mediaCounted;
    PageAlert m_alerts;

    QImage m_checkImage, m_oneImage, m_twoImage, m_twoPaleImage, m_threeImage, m_threePaleImage;

    Platform::AppKit::View* m_contentBox = nullptr;
    QWidget* m_contentShown = nullptr;
    QWidget* m_processShown = nullptr;
    Platform::AppKit::View* m_mainPanel = nullptr;
    Platform::AppKit::View* m_dragPanel = nullptr;
    Platform::AppKit::View* m_processPanel = nullptr;
    Platform::AppKit::View* m_infoPanel = nullptr;
    Platform::AppKit::View* m_progressPanel = nullptr;
    Platform::AppKit::View* m_selectedPanel = nullptr;
    Platform::AppKit::View* m_resultPanel = nullptr;
    Platform::AppKit::TextField* m_tfTitle = nullptr;
    Platform::AppKit::TextField* m_tfDescribe = nullptr;
    QList<BlockClickView*> m_blocks;
    Platform::AppKit::TextField* m_dragTitle = nullptr;
    Platform::AppKit::TextView* m_dragDescribe = nullptr;
    GradientButton* m_btnStart = nullptr;
    ClickImageView* m_ivHome1 = nullptr;
    Platform::AppKit::ImageView* m_ivOneStep = nullptr;
    Platform::AppKit::ImageView* m_ivTwoStep = nullptr;
    Platform::AppKit::ImageView* m_ivThreeStep = nullptr;
    Platform::AppKit::ImageView* m_appIcon = nullptr;
    Platform::AppKit::TextView* m_tvTitle = nullptr;
    HoverButton* m_btnStop = nullptr;
    AnimateProgressBar* m_progressBar = nullptr;
    Platform::AppKit::TextView* m_tvAppTitle = nullptr;
    DragSelectView* m_dragSelectView = nullptr;
    Platform::AppKit::View* m_versionPanel = nullptr;
    Platform::AppKit::ImageView* m_versionTag = nullptr;
    Platform::AppKit::TextField* m_lbVersion = nullptr;
    QList<std::shared_ptr<AppEntity>> m_fixCandidates;
    Platform::AppKit::TextView* m_tvSelected = nullptr;
    Platform::AppKit::TextView* m_tvResult = nullptr;
    Platform::AppKit::TextView* m_tvProgress = nullptr;
    GradientButton* m_btnProcess = nullptr;
    ClickImageView* m_ivHome = nullptr;
    GrayGradientButton* m_btnDetail = nullptr;
    GrayGradientButton* m_btnRescan = nullptr;
    ToolBoxDetailPanel* m_detailPanel = nullptr;

    // The drivers are shared with the worker that runs them; the adapter with the job.
    std::shared_ptr<AppClearOperation> m_appClearOp;
    std::shared_ptr<iTunesOperation> m_itunesOp;
    std::shared_ptr<AppFixOperation> m_appFixOp;
    std::shared_ptr<ToolBoxBridge> m_bridge;
    // Counts the page's runs: a start scheduled before a stop or a home does nothing.
    quint64 m_ticket = 0;
    // What the clean has removed so far, and its confirmed Stop.
    RemovalProgress* m_removal = nullptr;
    // The text the progress line shows now ("Removing <name>").
    QString m_progressLine;
    // The last clean was stopped before its end.
    bool m_cleanStopped = false;
    // Declared after everything its handlers touch, so it stops first.
    std::unique_ptr<BridgeJob> m_job;
};

} // namespace RovoRodozoz
