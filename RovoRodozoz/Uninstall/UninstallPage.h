#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"
#include "RovoRodozoz/PageKit/RunCounts.h"
#include "RovoRodozoz/PageKit/StepColors.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include <QPointer>

#include <memory>

class AppUninstallEntity;
class UninstallOperation;

namespace RovoRodozoz {

class UninstallRun;

// What the pages that take one application through scan and removal share (the removal page
// beside the list, the custom and the special uninstall pages): each serves its tree of
// leftovers as the outline's data source and delegates, with ticked rows that are never
// selected and that all answer clicks, selection and indent; each has an upward delegate,
// its alerts, the uninstall operation it drives, its run counts and its step colours.
// The tree's top level is the page's (treeRoots); below it the leftover tree's own rows.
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

    // The leftover tree under the page's top level.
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

private:
    double m_leafHeight;
};

} // namespace RovoRodozoz
