#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"

class QWidget;

namespace Platform::AppKit {

class TableColumn;

// How an outline shows its items: the view of each cell, and whether an item may be
// selected or opened.
class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual QWidget* viewForTableColumn(OutlineView* outlineView, TableColumn* column, const OutlineItem& item) = 0;
    virtual bool shouldSelectItem(OutlineView* outlineView, const OutlineItem& item) { return true; }
    // The height of the item's row; zero or less keeps the outline's rowHeight.
    virtual double heightOfRowByItem(OutlineView* outlineView, const OutlineItem& item) { return 0; }
    virtual bool shouldExpandItem(OutlineView* outlineView, const OutlineItem& item) { return true; }
    virtual bool shouldCollapseItem(OutlineView* outlineView, const OutlineItem& item) { return true; }
    virtual void selectionDidChange(OutlineView* outlineView) { }
};

} // namespace Platform::AppKit
