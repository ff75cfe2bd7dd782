#pragma once
#include "Platform/AppKit/OwnedView.h"

#include <memory>
#include <mutex>

class BadgeSuperView;
class MaterialProgress;

// The loading ring and count badge of a node's row. The holder is made with
// the node on any thread; the views follow on the main queue, and only when a
// widget application runs, so a tree also works headless and off the main
// thread. A node gone before that turn gets no views.
class NodeRowViews {
public:
    static std::shared_ptr<NodeRowViews> make();
    NodeRowViews();
    ~NodeRowViews();
    NodeRowViews(const NodeRowViews&) = delete;
    NodeRowViews& operator=(const NodeRowViews&) = delete;

    // Null until the main queue has made them.
    MaterialProgress* loadView() const;
    BadgeSuperView* countView() const;

private:
    void build();

    mutable std::mutex m_lock;
    Platform::AppKit::OwnedView<MaterialProgress> m_loadView; // guarded by m_lock
    Platform::AppKit::OwnedView<BadgeSuperView> m_countView; // guarded by m_lock
};
