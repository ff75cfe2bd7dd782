#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Junk/KeptRows.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RunCounts.h"
#include "RovoRodozoz/PageKit/StepColors.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class AnimateProgressBar;
class OverlayScrollView;
class ScanNode;
class Base;
namespace Platform::AppKit {
class ImageView;
class TableColumn;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class BackgroundView;
class ScanManager;
class BridgeJob;
class RemovalProgress;
class DataChangeBridge;
class GradientButton;
class GrayGradientButton;
class HoverButton;
class OutlineView;
class JunkBridge;
class TextButtonView;

// The junk page: one Scan button over the whole Mac, the found junk as a ticked
// tree, and a clean of the ticked part. Steps (PageStep): Ready (1) start,
// Scanning (2), Scanned (3) select, Removing (4) cleaning, Done (5) (None until built). Two panels take turns in the
// content box: the process panel (step icon, title line, detail area, process button) and the detail panel (title,
// progress and description lines over the result outline). The scan coordinator runs on a global queue through an
// adapter; a new scan or clean starts only after the old worker returned. Files: JunkCleanViewController.cpp builds the
// views and lays them out for each step; JunkCleanViewControllerActions.cpp holds the button handlers and the flow
// (runs, engine notices, step changes); JunkCleanViewControllerOutline.cpp holds the outline's data source and
// delegate.
class JunkCleanViewController : public Platform::AppKit::View,
                                public Platform::AppKit::OutlineViewDataSource,
                                public Platform::AppKit::OutlineViewDelegate,
                                public OutlineViewSingleClick,
                                public RunCounts,
                                public StepColors {
    Q_OBJECT
public:
    using Roots = QList<std::shared_ptr<ScanNode>>;

    // manager: the coordinator to drive (a new one when null).
    explicit JunkCleanViewController(std::function<void(bool)> updateHandler = {},
        std::shared_ptr<ScanManager> manager = nullptr, QWidget* parent = nullptr);
    ~JunkCleanViewController() override;

    std::function<void(bool)> updateJunkClean() const { return m_updateJunkClean; }
    void setUpdateJunkClean(std::function<void(bool)> handler) { m_updateJunkClean = std::move(handler); }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    ScanManager* scanManager() const { return m_scanManager.get(); }
    PageAlert& alerts() { return m_alerts; }

    // ---- step machine and views by step ----
    PageStep step() const { return m_step; }
    void setStep(PageStep step);
    void changeIconByStep();
    void layoutTitleView();
    void layoutDetailView();
    void layoutButtonView();
    void layoutDetail();
    void layoutTitleViewBySize(quint64 size);
    void layoutDetailTitleViewBySize(quint64 size);

    // ---- actions ----
    Q_INVOKABLE void onProcessClick(QObject* sender = nullptr);
    Q_INVOKABLE void onStopClick(QObject* sender = nullptr);
    Q_INVOKABLE void onDetailClick(QObject* sender = nullptr);
    Q_INVOKABLE void onBackClick(QObject* sender = nullptr);
    Q_INVOKABLE void onDetailProcessClick(QObject* sender = nullptr);
    Q_INVOKABLE void onExpand(QObject* sender);
    Q_INVOKABLE bool expandEnable(const QVariant& item);
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);
    // Waits for the running scan or clean worker to return (tests, teardown).
    void waitForWorker();
    bool isWorking() const;

    // ---- figures ----
    // How long the last clean took, in milliseconds (the coordinator's clock).
    qint64 cleanDiffTime() const { return m_cleanDiffTime; }
    // From a confirmed Stop of the clean until its worker has returned.
    bool isStopping() const;
    // The result shown is of a clean stopped before its end.
    bool cleanStopped() const { return m_cleanStopped; }
    const Roots& detailSource() const { return m_detailSource; }
    // What the last scan found under a root: its figure stays through a clean, whole or stopped.
    quint64 foundSize(const ScanNode* root) const;

    // ---- views, for the host and the tests ----
    QWidget* contentBox() const { return m_contentBox; }
    QWidget* processPanel() const { return m_processPanel; }
    QWidget* detailPanel() const { return m_detailPanel; }
    // The panel the content box shows now.
    QWidget* contentShown() const;
    Platform::AppKit::ImageView* processIconView() const { return m_processIconView; }
    QWidget* titleView() const { return m_titleView; }
    QWidget* detailView() const { return m_detailView; }
    QWidget* buttonView() const { return m_buttonView; }
    QWidget* detailTitlePanel() const { return m_detailTitlePanel; }
    QWidget* detailProgressPanel() const { return m_detailProgressPanel; }
    QWidget* detailDescriblePanel() const { return m_detailDescriblePanel; }
    Platform::AppKit::TextView* tvTitle() const { return m_tvTitle; }
    Platform::AppKit::TextView* tvProgress() const { return m_tvProgress; }
    Platform::AppKit::TextView* tvDetailTitle() const { return m_tvDetailTitle; }
    Platform::AppKit::TextView* tvDetailProgress() const { return m_tvDetailProgress; }
    Platform::AppKit::TextView* tvDetailDescrible() const { return m_tvDetailDescrible; }
    Platform::AppKit::TextView* tvDetailTime() const { return m_tvDetailTime; }
    Platform::AppKit::TextField* lbDetail() const { return m_lbDetail; }
    HoverButton* btnStop() const { return m_btnStop; }
    HoverButton* btnDetailStop() const { return m_btnDetailStop; }
    GradientButton* btnProcess() const { return m_btnProcess; }
    GradientButton* btnDetailProcess() const { return m_btnDetailProcess; }
    TextButtonView* btnDetail() const { return m_btnDetail; }
    GrayGradientButton* btnBack() const { return m_btnBack; }
    AnimateProgressBar* progressBar() const { return m_progressBar; }
    AnimateProgressBar* detailProgressBar() const { return m_detailProgressBar; }
    OverlayScrollView* detailScrollView() const { return m_detailScrollView; }
    OutlineView* detailOutlineView() const { return m_detailOutlineView; }

    // ---- result outline ----
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item) override;
    Item child(Platform::AppKit::OutlineView*, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView*, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    bool shouldSelectItem(Platform::AppKit::OutlineView*, const Item&) override { return false; }
    bool shouldExpandItem(Platform::AppKit::OutlineView*, const Item&) override { return true; }
    bool answers(Operation operation) const override;
    bool allowClickAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowSelectedAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    // Ticks changed in the tree: the rows reload and the selection totals follow.
    void dataChanged(const QList<std::shared_ptr<QObject>>& changed);

protected:
    void performLayout() override;

private:
    // construction (look)
    void buildViews();
    void buildPanels();
    void rebuildContainer(QWidget* container, const QList<QWidget*>& views);
    // Makes a panel the content box's one view (slide modes as the box switch takes them).
    void showPanel(QWidget* panel, unsigned slideMode, bool animated = true);
    // work
    void startWork(std::function<void(std::shared_ptr<ScanManager>)> work, int delayMs, bool highPriority);
    void stopRun();
    void startOverSequence(bool layoutButton);
    void pauseOrResume(GradientButton* titled);
    bool warnBeforeClean();
    void beginClean(bool fromDetail);
    void zeroTotals();
    Roots roots() const;
    void updateInfo();
    // The clean's figures from the engine's records and the removal tally.
    void readCleaned();
    // What the clean has removed and the item at hand, while it runs (the removal
    // progress's poll); false once the clean is no longer under way.
    bool showRemovalProgress();
    void setRemovalLine(const char* key, const QString& name);
    void confirmStopClean();
    // The clean has ended (stopped: its worker returned): the result with the final figures.
    void finishClean(bool stopped);
    void reloadOutline();
    void applyBarProgress(AnimateProgressBar* bar, double progress);
    void setProgressText(Platform::AppKit::TextView* textView, const QString& name, double fontSize);
    // coordinator reports (GUI thread)
    void onNodesScanStart();
    void onNodeScanStart(const std::shared_ptr<Base>& node);
    void onNodeScanProgress(double progress);
    void onNodesScanComplete();
    void onNodesCleanStart();
    void onNodeCleaned(const QString& name);
    void onNodeCleanProgress(double progress);
    void onNodesCleanComplete();
    // outline
    QList<std::shared_ptr<QObject>> childrenOf(const Item& item) const;
    // A ticked row a stopped clean never came to: nothing of it went, nothing stayed for a reason.
    bool notReached(const Base* row) const;
    // After a stopped clean, the items below row it never came to (counted once per row).
    quint64 unreachedBelow(const Item& row) const;
    void wireRow(QWidget* cell, const std::shared_ptr<QObject>& node, bool hasExpand, bool checkEnabled);

    std::function<void(bool)> m_updateJunkClean;
    QPointer<QObject> m_delegate;
    PageStep m_step = PageStep::None;
    // The width the step's lines were centred for.
    double m_linesWidth = -1;
    QDateTime m_cleanStartedAt;
    qint64 m_cleanDiffTime = 0;
    // What the clean has removed so far, and its confirmed Stop.
    RemovalProgress* m_removal = nullptr;
    // The last item the engine reported removed, and the text the progress line shows.
    QString m_lastRemoved, m_progressLine;
    Roots m_detailSource;
    // Roots seen by the running scan (taken once the coordinator built them).
    Roots m_roots;
    // What the last scan found under each root, taken as it ended; a clean removes
    // records from the tree (and shrinks one it cut short), never from this.
    QHash<const ScanNode*, quint64> m_found;
    // What the last clean left, row by row, and why.
    KeptRows m_kept;
    mutable QHash<const Base*, quint64> m_unreached; // unreachedBelow's counts, for the clean shown
    // The last clean was stopped before its end: the rows it never reached say so.
    bool m_cleanStopped = false;
    PageAlert m_alerts;

    // The process icon of each step from Ready to Done, rendered when the step first shows it.
    const QImage& stepImage(PageStep step);
    std::array<QImage, 5> m_stepImages;
    QImage m_detailsImage;
    QColor m_tipTextColor;

    QWidget* m_contentBox = nullptr;
    QWidget* m_processPanel = nullptr;
    QWidget* m_detailPanel = nullptr;
    Platform::AppKit::ImageView* m_processIconView = nullptr;
    QWidget* m_titleView = nullptr;
    QWidget* m_detailView = nullptr;
    QWidget* m_buttonView = nullptr;
    Platform::AppKit::ImageView* m_detailIconView = nullptr;
    QWidget* m_detailTitlePanel = nullptr;
    QWidget* m_detailProgressPanel = nullptr;
    QWidget* m_detailDescriblePanel = nullptr;
    GradientButton* m_btnDetailProcess = nullptr;
    BackgroundView* m_topSplitLine = nullptr;
    OverlayScrollView* m_detailScrollView = nullptr;
    OutlineView* m_detailOutlineView = nullptr;
    Platform::AppKit::TableColumn* m_detailColumn = nullptr;

    Platform::AppKit::TextView* m_tvTitle = nullptr;
    HoverButton* m_btnStop = nullptr;
    Platform::AppKit::TextField* m_lbDetail = nullptr;
    AnimateProgressBar* m_progressBar = nullptr;
    Platform::AppKit::TextView* m_tvProgress = nullptr;
    TextButtonView* m_btnDetail = nullptr;
    GradientButton* m_btnProcess = nullptr;
    Platform::AppKit::TextView* m_tvDetailTitle = nullptr;
    GrayGradientButton* m_btnBack = nullptr;
    HoverButton* m_btnDetailStop = nullptr;
    AnimateProgressBar* m_detailProgressBar = nullptr;
    Platform::AppKit::TextView* m_tvDetailProgress = nullptr;
    Platform::AppKit::TextView* m_tvDetailDescrible = nullptr;
    Platform::AppKit::ImageView* m_ivCleanedIcon = nullptr;
    Platform::AppKit::TextView* m_tvDetailTime = nullptr;
    Platform::AppKit::ImageView* m_ivTimeIcon = nullptr;

    // The coordinator is shared with the worker that runs it; the adapters with the jobs.
    std::shared_ptr<ScanManager> m_scanManager;
    std::shared_ptr<JunkBridge> m_bridge;
    std::shared_ptr<DataChangeBridge> m_treeBridge;
    // Counts the page's runs: a start scheduled before a stop or a start over does nothing.
    quint64 m_ticket = 0;
    // A totals refresh is waiting.
    bool m_infoPending = false;
    // Declared after everything its handlers touch, so it stops first.
    std::unique_ptr<BridgeJob> m_job;
};

} // namespace RovoRodozoz
