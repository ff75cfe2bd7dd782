#pragma once
#include "Platform/Dispatch.h"

#include <QPointer>

namespace Platform::AppKit {

// A strong reference to a view from a record that may live and die on any thread: the
// view is made and used on the main thread, and deleted there when the record lets go.
// Records that run headless (no View::canCreateViews()) simply leave it empty.
template <class T> class OwnedView {
public:
    OwnedView() = default;
    OwnedView(const OwnedView&) = delete;
    OwnedView& operator=(const OwnedView&) = delete;
    ~OwnedView() { reset(); }

    // Main thread only.
    T* get() const { return m_view.data(); }
    T* operator->() const { return m_view.data(); }
    explicit operator bool() const { return !m_view.isNull(); }

    // Takes the view; the one held before is deleted on the main thread.
    void reset(T* view = nullptr)
    {
        QPointer<T> old = m_view;
        m_view = view;
        if (old.isNull() || old.data() == view)
            return;
        if (Dispatch::isMainThread())
            delete old.data();
        else
            Dispatch::main([old] { delete old.data(); });
    }

private:
    QPointer<T> m_view;
};

} // namespace Platform::AppKit
