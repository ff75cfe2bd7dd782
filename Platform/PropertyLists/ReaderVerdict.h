#pragma once
#include "Platform/PropertyList.h"

// What each reader a list is held against makes of it, and the one rule that turns that
// into the outcome of a read, for both formats: a file is broken only when no reader
// reads it, and is read only when ours reads it and one of the others does too.
namespace Platform::PropertyList {

// Whether a reader reads a list (or a part of one: its structure, its text, a leaf): Maybe
// where that cannot be told here (a bound of the check, a codec of Python's, a declaration
// in a document type's subset) or where ours declines the list for its cost.
enum class Reads { No, Maybe, Yes };

// The outcome from ours, libplist's and plistlib's verdicts, and whether the thread's stop
// flag ended the reading (then nothing is told: Declined). A caller may pass Maybe for a
// reader it did not ask because the others already decide.
constexpr Outcome verdict(Reads ours, Reads libplist, Reads plistlib, bool stopped)
{
    if (stopped || ours == Reads::Maybe)
        return Outcome::Declined;
    if (ours == Reads::Yes && (libplist == Reads::Yes || plistlib == Reads::Yes))
        return Outcome::Read;
    return libplist != Reads::No || plistlib != Reads::No ? Outcome::Declined : Outcome::NotAList;
}

} // namespace Platform::PropertyList
