#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/RunCounts.h"
#include "RovoRodozoz/PageKit/StepColors.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class AnimateProgressBar;
class QTimer;
class AppItem;
class ItemBase;
class AppUninstallEntity;
class UninstallOperation;
namespace Platform::AppKit {
class TextView;
}

namespace RovoRodozoz {

class GradientButton;
class HoverButton;
class RemovalProgress;
class UninstallRun;

// What the pages that take one application through scan and removal share (the removal page
// beside the list, the custom and the special uninstall pages): each serves its tree of
// leftovers as the outline's data source and delegates, with ticked rows that are never
// selected and that all answer clicks, selection and indent; each has an upward delegate,
// its alerts, the uninstall operation it drives, its run counts and its step colours, and the
// rules they share for Process, Remove and Stop and for the run's reports.
// The tree's top level is the page's (treeRoots); below it the leftover tree's own rows, under
// an application's record where the top level lists applications.
class UninstallPage : public Platform::AppKit::View,
                      public Platform::AppKit::OutlineViewDataSource,
                      public Platform::AppKit::OutlineViewDelegate,
                      public OutlineViewSingleClick,
                      public RunCounts,
                      public StepColors {
public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    using Item = Platform::AppKit::OutlineItem;

    ~UninstallPage() override;

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    PageAlert& alerts() { return m_alerts; }
    UninstallOperation* uninstallOP() const { return m_uninstallOP.get(); }
    // A scan or removal worker runs; waitForWorker waits for it to return (tests, teardown).
    bool isWorking() const;
    void waitForWorker();
    // The last scan's worker returned and its notices reached the page, or it was stopped;
    // false from the moment a scan is asked for, its delay included (tests).
    bool scanEnded() const;

    // The item as an application's record; null for a leftover node.
    static Record recordOf(const Item& item);

    // The leftover tree under the page's top level; an application's record on it (the custom
    // page's rows) holds its own leftover tree.
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item) override;
    Item child(Platform::AppKit::OutlineView*, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView* outline, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    bool shouldSelectItem(Platform::AppKit::OutlineView*, const Item&) override { return false; }
    bool answers(OutlineViewSingleClick::Operation operation) const override
    {
        return clicksSelectsAndIndents(operation);
    }
    bool allowClickAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowSelectedAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    bool allowLevelAtItem(RovoRodozoz::OutlineView*, const Item&) override { return true; }
    // The expand button of a category row: opens or closes its category.
    void onExpand(QObject* sender = nullptr);

protected:
    // leafHeight: the height of a leftover row.
    UninstallPage(
        const QRectF& frame, std::shared_ptr<UninstallOperation> uninstallOP, double leafHeight, QWidget* parent);

    // False, with the alert that says so, when no leftover is ticked for removal.
    bool anythingTicked();
    // Starts the removal of the ticked leftovers; fromRemoveButton: asked by Remove rather than Process.
    virtual void startRemoval(bool fromRemoveButton) = 0;
    // Process at a record's step: pauses or resumes a running scan or removal, and removes what is
    // ticked once scanned. False at the other steps, which the page answers itself.
    bool processRunningOrScanned(PageStep step, GradientButton* process, HoverButton* stop);
    // Stop for the record's scan or removal: asks the user and waits for the worker to return.
    // The step stopped (Scanning or Removing); None when nothing ran or the user went on.
    PageStep stopRunOf(const AppUninstallEntity* app);

    // Back to an empty bar that does not spin.
    static void resetProgressBar(AnimateProgressBar* bar);
    // The title line with the size found or removed so far.
    virtual void layoutTitleViewBySize(quint64 size) = 0;
    // A leftover the scan found: counted, and the title line shows the size found so far.
    void showFound(const std::shared_ptr<AppItem>& item);

    // While a removal of records runs, removalTick is called on the removal progress's poll
    // until it returns false: the title and the bar follow what has left the disk, also inside
    // one large item. The sizes of their items at the start tell, at the end, an item a Stop
    // cut short from one it never came to.
    void watchRemoval(const QList<Record>& records);
    virtual bool removalTick() { return false; }
    // What the running removal has left the disk, as the removal progress has it.
    quint64 removedSoFar() const;
    // The title at what has left the disk, and the bar at its part of what is ticked.
    void showRemovedSoFar(AnimateProgressBar* bar);

    // What a removal gave, for its result: what left the disk, whether a Stop ended it, and
    // what stayed and why ("1 item kept: another user's files; 4 items not removed: stopped",
    // empty when nothing did).
    struct Outcome {
        quint64 freed = 0;
        bool stopped = false;
        QString kept;
        // The application's bundle is still there as it was (not chosen, or not touched).
        bool bundleThere = false;
        // All that was asked went: the check mark and "All Done" may say so.
        bool complete() const { return !stopped && kept.isEmpty(); }
    };
    // At a removal's end, its worker done with the items: what it gave, kept as the result of
    // record (null: of the page's one run, the custom page's, whose records are ran).
    void keepOutcome(const Record& record, bool stopped, const QList<Record>& ran = {});
    // What a result with something left offers: Remove for what is still ticked, and Scan Again.
    static bool offersRemoveLeft(const Record& record);
    // The result kept of record's last removal, if this page saw one.
    std::optional<Outcome> outcomeOf(const Record& record) const;
    // The result line of an outcome: "<freed> removed. Share" (or stopped), and what stayed under it.
    void showOutcome(Platform::AppKit::TextView* textView, const Outcome& outcome) const;

    // The tree's top level (the category nodes of the application shown).
    virtual QList<Item> treeRoots() const = 0;
    // The outline that shows the tree.
    virtual Platform::AppKit::OutlineView* treeOutline() const = 0;

    QPointer<QObject> m_delegate;
    std::shared_ptr<UninstallOperation> m_uninstallOP;
    PageAlert m_alerts;
    // The scan and removal runs, made by the page with its adapters; the page stops their
    // workers first thing in its destructor. Its ticket is renewed with each run or change of
    // the record shown, so a start scheduled before does nothing.
    std::unique_ptr<UninstallRun> m_run;
    // Made before m_run, which counts a removal into its tally.
    RemovalProgress* m_removal = nullptr;

private:
    double m_leafHeight;
    // The results of the removals this page ran, by record (null: the page's one run).
    struct KeptOutcome {
        std::weak_ptr<AppUninstallEntity> record;
        Outcome outcome;
    };
    QHash<const AppUninstallEntity*, KeptOutcome> m_outcomes;
    // The items of the running removal's records with their sizes at its start (held, so
    // that a key names no other item).
    QHash<const ItemBase*, quint64> m_sizesAtStart;
    QList<std::shared_ptr<AppItem>> m_itemsAtStart;
};

} // namespace RovoRodozoz
