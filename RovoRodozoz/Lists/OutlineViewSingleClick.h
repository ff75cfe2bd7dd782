#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"

#include <QVariant>

namespace RovoRodozoz {

class OutlineView;

// The second delegate of the application's outline: asked on each press whether the row
// may be clicked, whether its check box was hit, whether it may be selected, and how far
// it is indented. Every operation is optional: the outline asks answers() before each.
class OutlineViewSingleClick {
public:
    enum class Operation {
        ClickAtItem,
        AllowClickAtItem,
        IsChildAtRow,
        SelectedAtItem,
        AllowSelectedAtItem,
        AllowLevelAtItem,
        FromBindingData,
    };
    using Item = Platform::AppKit::OutlineItem;

    virtual ~OutlineViewSingleClick() = default;
    virtual bool answers(Operation operation) const = 0;
    // The answer of a delegate that handles clicks, says which rows may be
    // clicked and selected, and indents them; nothing else.
    static bool clicksSelectsAndIndents(Operation operation)
    {
        switch (operation) {
        case Operation::ClickAtItem:
        case Operation::AllowClickAtItem:
        case Operation::AllowSelectedAtItem:
        case Operation::AllowLevelAtItem:
            return true;
        default:
            return false;
        }
    }

    virtual void clickAtItem(OutlineView* outlineView, const Item& item) { }
    virtual bool allowClickAtItem(OutlineView* outlineView, const Item& item) { return false; }
    virtual bool isChildAtRow(OutlineView* outlineView, qint64 row) { return false; }
    virtual void selectedAtItem(OutlineView* outlineView, const Item& item) { }
    virtual bool allowSelectedAtItem(OutlineView* outlineView, const Item& item) { return false; }
    virtual bool allowLevelAtItem(OutlineView* outlineView, const Item& item) { return true; }
    virtual void fromBindingData(OutlineView* outlineView, const QVariant& from, const QVariant& to) { }
};

} // namespace RovoRodozoz
