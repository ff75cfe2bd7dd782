#pragma once
#include <QObject>

#include <memory>

namespace Platform::AppKit {

class OutlineView;
// An item of an outline: any shared object; null stands for the invisible root.
using OutlineItem = std::shared_ptr<QObject>;

// The tree an outline shows: children of an item, in order, and whether it can open.
class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    virtual qint64 numberOfChildrenOfItem(OutlineView* outlineView, const OutlineItem& item) = 0;
    virtual OutlineItem child(OutlineView* outlineView, qint64 index, const OutlineItem& item) = 0;
    virtual bool isItemExpandable(OutlineView* outlineView, const OutlineItem& item) = 0;
};

} // namespace Platform::AppKit
