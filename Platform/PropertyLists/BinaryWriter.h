#pragma once
#include <QByteArray>
#include <QVariant>

// Binary lists written through libplist, a date as the double it holds.
namespace Platform::PropertyList {

// Empty where the top value is none a list holds or libplist fails; a value inside that
// no list holds is left out.
QByteArray writeBinary(const QVariant& value);

} // namespace Platform::PropertyList
