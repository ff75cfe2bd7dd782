#pragma once
#include <QByteArray>
#include <QVariant>

// XML lists laid out as libplist 2.2 writes them, byte for byte, but where its writer
// changes a value (XmlWriter.cpp), so that plistlib and libplist both read back the
// value held.
namespace Platform::PropertyList {

// Empty where the value is none a list holds, or holds what XML cannot hold so that
// both readers read it back.
QByteArray writeXml(const QVariant& value);

} // namespace Platform::PropertyList
