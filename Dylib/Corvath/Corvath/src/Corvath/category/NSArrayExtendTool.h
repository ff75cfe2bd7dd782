#pragma once
#include "Corvath/category/NSMutableDataExtendTool.h"
#include "Corvath/category/NSStringExtendTool.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// Array helpers: deep copies, identity search, iteration, byte filling and
// first-letter grouping.
namespace ExtendTool {

// A copy that shares no container with the original.
QVariantList mutableDeepCopy(const QVariantList& self);
QVariantList clone(const QVariantList& self);

// The index of the first element that is the very object; NotFound when none
// is, even when equal elements exist.
template <typename T> qsizetype contains(const QList<std::shared_ptr<T>>& self, const std::shared_ptr<T>& object)
{
    for (qsizetype i = 0; i < self.size(); ++i) {
        if (self[i] == object)
            return i;
    }
    return NotFound;
}

void each(const QVariantList& self, const std::function<void(qsizetype, const QVariant&)>& callback);
// One byte per element: a number's low 8 bits, anything else 0.
MutableData fillToNSMutableData(const QVariantList& self);
// Maps of "firstLetter" ("A"-"Z" in order, "#" last) and "content" (the sorted
// strings of that group); strings without an index letter are left out.
QVariantList arrayWithPinYinFirstLetterFormat(const QStringList& self);

} // namespace ExtendTool
