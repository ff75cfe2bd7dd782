#pragma once

namespace Platform::Dispatch {

// For tests: called on each of apply's pool helpers as it begins, before it
// looks for work, so a test can make a helper begin late.
void setApplyHelperHook(void (*hook)());

} // namespace Platform::Dispatch
