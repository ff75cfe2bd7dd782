#pragma once
#include "RovoRodozoz/Uninstall/UninstallPage.h"
#include "RovoRodozoz/Uninstall/UninstallStepViews.h"

#include <QImage>

namespace RovoRodozoz {

// An uninstall page that leads one application through its steps with the shared step
// views (the custom and the special uninstall pages): the views in the page's content box,
// the pictures of the step marks, the step buttons bound to the page's handlers, and the
// views for the owner and the tests. The page keeps its texts, state and flow.
class UninstallStepsPage : public UninstallPage {
public:
    // The step buttons' handlers, each given the clicked button.
    virtual void onHomeClick(QObject* sender) = 0;
    virtual void onStopClick(QObject* sender) = 0;
    virtual void onProcessClick(QObject* sender) = 0;
    virtual void onStartRemove(QObject* sender) = 0;
    // Scan Again, under a result that left something.
    virtual void onRescanClick(QObject* sender) = 0;
    // Detail slides the tree in (once scanned); Back slides the process panel back.
    void onDetailClick(QObject* sender = nullptr);
    void onBackClick(QObject* sender = nullptr);

    // Views, for the owner and the tests.
    QWidget* contentShown() const { return m_contentShown; }
    Platform::AppKit::View* contentBox() const { return m_contentBox; }
    QWidget* processBoxShown() const { return m_steps.processBoxShown; }
    QWidget* processPanel() const { return m_steps.processPanel; }
    QWidget* detailPanel() const { return m_steps.detailPanel; }
    QWidget* infoPanel() const { return m_steps.infoPanel; }
    QWidget* progressPanel() const { return m_steps.progressPanel; }
    QWidget* selectedPanel() const { return m_steps.selectedPanel; }
    QWidget* resultPanel() const { return m_steps.resultPanel; }
    GradientButton* btnProcess() const { return m_steps.btnProcess; }
    ClickImageView* ivHome() const { return m_steps.ivHome; }
    HoverButton* btnStop() const { return m_steps.btnStop; }
    GradientButton* btnRemove() const { return m_steps.btnRemove; }
    OutlineView* ovAppDetail() const { return m_steps.ovAppDetail; }
    AnimateProgressBar* progressBar() const { return m_steps.progressBar; }
    Platform::AppKit::ImageView* appIcon() const { return m_steps.appIcon; }
    Platform::AppKit::ImageView* stepMark(int i) const { return i >= 0 && i < 3 ? m_steps.stepMarks[i] : nullptr; }
    Platform::AppKit::TextView* tvAppTitle() const { return m_steps.tvAppTitle; }
    Platform::AppKit::TextField* lbVersion() const { return m_steps.lbVersion; }
    Platform::AppKit::TextView* tvTitle() const { return m_steps.tvTitle; }
    Platform::AppKit::TextView* tvSelected() const { return m_steps.tvSelected; }
    Platform::AppKit::TextView* tvDescribe() const { return m_steps.tvDescribe; }
    Platform::AppKit::TextView* tvResult() const { return m_steps.tvResult; }
    GrayGradientButton* btnRescan() const { return m_steps.btnRescan; }

protected:
    UninstallStepsPage(const QRectF& frame, QWidget* parent);

    Platform::AppKit::OutlineView* treeOutline() const override;
    // The step buttons bound to this page's handlers.
    UninstallStepViews::Handlers stepHandlers();
    // Makes panel the content box's one view.
    virtual void showContent(QWidget* panel) = 0;
    // Shows the panel with a slide: mode 1 from the right (into the tree), any other from the left.
    void slideContent(QWidget* panel, unsigned slideMode);
    void showProcessBox(QWidget* panel);
    void layoutVersion();

    // The step of the application shown.
    virtual PageStep shownStep() const = 0;
    // The title line of the step shown.
    virtual void layoutTitleView() = 0;
    // The name and version give way to the title line while it has something to say.
    void showTitleOrName(PageStep step);
    void layoutDetailView();
    void showSelectedLine();
    void showDescribe();
    // The result of record's last removal (null: the page's one run), with what stayed and why;
    // after a Stop only what stayed, as the title line gives the figure.
    void showResultText(const Record& record);
    // The result's icon and buttons: the check mark and Done only for a removal that took all it
    // was asked to; otherwise the application as it now stands (its icon only while its bundle is
    // there), Remove for what is still ticked (removeLeft) and Scan Again.
    void showResultLook(const std::optional<Outcome>& outcome, const Record& app, bool removeLeft);
    // The result's title line: "Stopped: <size> removed" after a Stop.
    void showResultTitle(const std::optional<Outcome>& outcome, quint64 size);

    Platform::AppKit::View* m_contentBox = nullptr;
    QWidget* m_contentShown = nullptr;
    // The views of one application's steps, built and placed with the other uninstall page's code.
    UninstallStepViews m_steps;
    QImage m_checkImage, m_stepImages[3], m_stepPaleImages[3];
};

} // namespace RovoRodozoz
