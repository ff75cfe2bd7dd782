#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

namespace Platform {

// The names of a folder's entries that QDir's filters let through, sorted by
// name, leaving out every name that does not read back as its own bytes: a
// name that is not UTF-8 reads with U+FFFD in it and, used again, names
// another entry or none.
QStringList folderNames(const QString& folder, QDir::Filters filters);

} // namespace Platform
