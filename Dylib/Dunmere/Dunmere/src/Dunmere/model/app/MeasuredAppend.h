#pragma once
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include <mutex>

// How a scan lists an item: with its size, unless measure is false (a page that
// sizes its rows after showing them). The list is checked under its
// lock, the item measured without it (a walk may take long, and the page reads
// the list meanwhile), checked again, since another worker may have listed the
// same path during the walk, and then appended. False, with nothing listed,
// when repeated() says the item is there already, it is another user's
// (ScanGuard::mayOffer) or Stop cut its walk short.
namespace MeasuredAppend {

template <class Repeated, class Append>
bool append(std::mutex& lock, AppItem& item, Repeated repeated, Append appendUnderLock, bool measure = true)
{
    {
        std::lock_guard guard(lock);
        if (repeated())
            return false;
    }
    // The user is asked once per scan where a listing holds the scan's reading.
    LeftoverListing* listing = LeftoverListing::current();
    const bool offered = listing ? ScanGuard::mayOffer(item.path(), listing->user()) : ScanGuard::mayOffer(item.path());
    if (!offered || (measure && !item.measureSize()))
        return false;
    std::lock_guard guard(lock);
    if (repeated())
        return false;
    appendUnderLock();
    return true;
}

} // namespace MeasuredAppend
