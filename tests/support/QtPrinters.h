/*
 * Gives GoogleTest a PrintTo overload for the Qt values and property-list enums. GoogleTest finds
 * them by argument-dependent lookup, so the Qt ones stand in the global namespace beside Qt's
 * types and the enum ones inside Platform::PropertyList. The variant printer passes dates and
 * bytes on to the overloads above it.
 */
#pragma once
// GoogleTest printers for the Qt values and the property-list enums tests compare, so
// failures show text. Every test that compares one includes this, so all of a suite's
// files print it alike.
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes(" << b.toHex().toStdString() << ')'; }
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
// The type name comes first so that values with the same text can be told apart: the number 1
// prints as int:1, the text as QString:1. A list or map has no text form and shows its type alone.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isValid() ? v.typeName() : "invalid") << ':';
    if (v.typeId() == QMetaType::QDateTime)
        PrintTo(v.toDateTime(), os);
    else if (v.metaType() == QMetaType::fromType<Platform::PropertyList::Date>())
        *os << v.value<Platform::PropertyList::Date>().micros << " us ("
            << v.value<Platform::PropertyList::Date>().seconds << " s)";
    else if (v.typeId() == QMetaType::QByteArray)
        PrintTo(v.toByteArray(), os);
    else
        *os << v.toString().toStdString();
}

namespace Platform::PropertyList {

inline void PrintTo(Outcome o, std::ostream* os)
{
    // Every case returns, so the line after the switch is reached by a value outside the listed
    // ones, which then shows as its number.
    switch (o) {
    case Outcome::Read:
        *os << "Read";
        return;
    case Outcome::NotAList:
        *os << "NotAList";
        return;
    case Outcome::Declined:
        *os << "Declined";
        return;
    case Outcome::Unreadable:
        *os << "Unreadable";
        return;
    }
    *os << "Outcome(" << int(o) << ')';
}

inline void PrintTo(Format f, std::ostream* os)
{
    switch (f) {
    case Format::Xml:
        *os << "Xml";
        return;
    case Format::Binary:
        *os << "Binary";
        return;
    case Format::OpenStep:
        *os << "OpenStep";
        return;
    }
    *os << "Format(" << int(f) << ')';
}

} // namespace Platform::PropertyList
