#pragma once
// The stop flag of the scan running on this thread, for the sizes asked without
// one (sizeOfFileWithPath, folder sizes): an operation sets it for the length
// of its work, and every walk below tests it between entries.
#include <stdint.h>

namespace mac_file {

// Sets this thread's flag until the scope ends; a null flag leaves the one in force.
class WalkStopScope {
public:
    explicit WalkStopScope(const int32_t* stop);
    ~WalkStopScope();
    WalkStopScope(const WalkStopScope&) = delete;
    WalkStopScope& operator=(const WalkStopScope&) = delete;

private:
    const int32_t* m_previous;
};

// The flag of the innermost scope on this thread, or null.
const int32_t* current_walk_stop();
// True once the flag of this thread's scan asks for a stop.
bool walk_stop_requested();

} // namespace mac_file
