#pragma once
#include "Platform/PropertyList.h"

#include <QVariant>

// The kinds of value a list holds, as the writers take a Qt value: one table that the
// binary writer, the XML writer and its size bound all go by, so the three never differ
// on what a value is.
namespace Platform::PropertyList {

enum class ValueKind {
    Dictionary, // a QVariantMap, or a QVariantHash written as its map
    Array, // a QVariantList or QStringList
    Text, // a QString, or any other value that converts to one
    Data, // a QByteArray
    Date, // a Date, or a QDateTime
    Bool,
    Integer, // any other integer, taken as signed
    Unsigned, // a 64-bit unsigned value
    Real,
    Uid,
    None, // no value a list holds: left out of its container
};

ValueKind valueKind(const QVariant& v);

// A dictionary's entries: a hash's as a map, its keys in order.
QVariantMap entriesOf(const QVariant& v);

// Dates count from 2001-01-01 UTC.
constexpr qint64 kMacEpochOffset = 978307200;

inline qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b < 0 ? 1 : 0); }

// A date value as a list holds it: a Date as it is, a QDateTime's milliseconds.
Date dateOf(const QVariant& v);

} // namespace Platform::PropertyList
