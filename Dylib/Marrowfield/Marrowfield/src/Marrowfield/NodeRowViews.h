#pragma once
#include "Platform/AppKit/OwnedView.h"

#include <mutex>

class BadgeSuperView;
class MaterialProgress;

// The loading ring and count badge of a node's row, made when first asked for
// on the main thread of a widget application (a row is showing the node) and
// let go with that row. Asked elsewhere, or headless, they are whatever was
// made, else null, so a tree also works off the main thread.
class NodeRowViews {
public:
    NodeRowViews();
    ~NodeRowViews();
    NodeRowViews(const NodeRowViews&) = delete;
    NodeRowViews& operator=(const NodeRowViews&) = delete;

    MaterialProgress* loadView();
    BadgeSuperView* countView();
    // Deletes the views (on the main thread); the next request makes new ones.
    void release();

private:
    void buildLocked();

    std::mutex m_lock;
    Platform::AppKit::OwnedView<MaterialProgress> m_loadView; // guarded by m_lock
    Platform::AppKit::OwnedView<BadgeSuperView> m_countView; // guarded by m_lock
};
