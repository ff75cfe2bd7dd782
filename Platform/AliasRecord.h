#pragma once
#include <QByteArray>
#include <QString>

// The alias record the Dock keeps beside a tile's address, in a form of our
// own: a tag, the Mac path, and the item's device and inode when it exists.
namespace Platform::AliasRecord {

// Empty when the path is empty or not absolute.
QByteArray create(const QString& macPath);
// The Mac path a record names; null for bytes that are not a record.
QString pathOf(const QByteArray& record);

} // namespace Platform::AliasRecord
