#pragma once
// The stop flag of the scan running on this thread, for the sizes asked without
// one (sizeOfFileWithPath, folder sizes): an operation sets it for the length
// of its work, and every walk below tests it between entries.
//
// A size walk ended by Stop gives 0, never the part it had summed, and a tree
// walk leaves has_allocated_size unset on the folders it did not finish. A
// caller that keeps a size (a record's total) asks walk_stop_requested() after
// measuring and keeps nothing when it is set: the figure is no size.
#include "Platform/WalkContext.h"

#include <stdint.h>

namespace mac_file {

// Sets this thread's flag (and pause) until the scope ends; a null one leaves
// the one in force. They live in the thread's walk context, which
// Dispatch::apply hands to its helpers.
class WalkStopScope {
public:
    explicit WalkStopScope(const int32_t* stop, const Platform::WalkContext::Gate* pause = nullptr)
        : m_scope(Platform::WalkContext::Context { stop, nullptr, pause })
    {
    }

private:
    Platform::WalkContext::Scope m_scope;
};

// The flag of the innermost scope on this thread, or null.
const int32_t* current_walk_stop();
// True once the flag of this thread's scan asks for a stop.
bool walk_stop_requested();

} // namespace mac_file
