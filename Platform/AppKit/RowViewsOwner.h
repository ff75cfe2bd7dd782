#pragma once

namespace Platform::AppKit {

// A row's object that keeps views of its own for the row showing it: the
// table tells it when that row goes, so the views go with the row.
class RowViewsOwner {
public:
    virtual ~RowViewsOwner() = default;
    // Main thread, from the table.
    virtual void releaseRowViews() = 0;
};

} // namespace Platform::AppKit
