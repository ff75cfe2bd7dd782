#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The kernel's process table as plain records ("ProcessID", "ProcessName",
// "ProcessCPU", "ProcessUseTime"), read from /proc, last process first.
namespace ProcessTable {

// None when the table cannot be read.
std::optional<QList<QVariantMap>> readAll();

// The process identifiers of a "launchctl list" listing whose label column is
// exactly label and whose process column is a number. Matched in-process as
// fixed text, so a label is never taken for a pattern or an option.
QStringList serviceProcessIds(const QString& listing, const QString& label);

} // namespace ProcessTable
