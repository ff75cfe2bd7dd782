#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "RovoRodozoz/Lists/OutlineViewSingleClick.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

namespace RovoRodozoz {

class OutlineView;

// The tool box's result tree as its outline shows it: applications, their
// groups, the entries of a group (or the repair kinds found), each row with a
// check box bound to its record and, for the size tools, the bytes it holds.
// Ticks reach the page through the records' driver, not through here.
class ToolBoxResultOutline : public QObject,
                             public Platform::AppKit::OutlineViewDataSource,
                             public Platform::AppKit::OutlineViewDelegate,
                             public OutlineViewSingleClick {
    Q_OBJECT

public:
    using Item = Platform::AppKit::OutlineItem;
    using Items = QList<Item>;

    // roots: the records of the last scan (read on every question).
    explicit ToolBoxResultOutline(std::function<Items()> roots, QObject* parent = nullptr);

    // Gives the outline its one column and the three row kinds, and takes its questions.
    void attach(OutlineView* outline);
    OutlineView* outline() const;
    // The children of an item (null: the roots).
    Items childrenOf(const Item& item) const;
    // The icon of a repair kind; none for an unknown kind.
    QImage fixIcon(qint64 fixType) const;

    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const Item& item) override;
    Item child(Platform::AppKit::OutlineView*, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView*, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView* outline, Platform::AppKit::TableColumn* column, const Item& item) override;
    double heightOfRowByItem(Platform::AppKit::OutlineView*, const Item& item) override;
    bool shouldSelectItem(Platform::AppKit::OutlineView*, const Item&) override { return false; }
    bool shouldExpandItem(Platform::AppKit::OutlineView*, const Item&) override { return true; }

    bool answers(Operation operation) const override;
    void clickAtItem(OutlineView*, const Item&) override { }
    bool allowClickAtItem(OutlineView*, const Item&) override { return true; }
    bool allowSelectedAtItem(OutlineView*, const Item&) override { return true; }
    bool allowLevelAtItem(OutlineView*, const Item&) override { return true; }

    // The expand button of a group row: opens or closes the group alone.
    Q_INVOKABLE void onExpand(QObject* sender);

private:
    std::function<Items()> m_roots;
    QPointer<OutlineView> m_outline;
    QImage m_fixIcons[5];
};

} // namespace RovoRodozoz
