#pragma once
// GoogleTest printers for the Qt values tests compare, so failures show text.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes(" << b.toHex().toStdString() << ')'; }
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isValid() ? v.typeName() : "invalid") << ':';
    if (v.typeId() == QMetaType::QDateTime)
        PrintTo(v.toDateTime(), os);
    else if (v.typeId() == QMetaType::QByteArray)
        PrintTo(v.toByteArray(), os);
    else
        *os << v.toString().toStdString();
}
