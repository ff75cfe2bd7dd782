#pragma once
// A property list rewritten without some entries of one of its arrays, held against
// plistlib before and after: every other value is what it was.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace RewrittenList {

// Whether `after` holds what `before` held but the entries `removed` (indices, ascending) of
// the array reached by `keys` from the top dictionary: every value as plistlib gives it,
// and the dates bit for bit as ours reads them. `wholeSeconds` for a rewrite into XML,
// whose dates hold whole seconds: those are then compared cut to the second. An empty
// text when so, else what differs; nothing when python3 is missing.
std::optional<QString> keptBut(
    const QByteArray& before, const QByteArray& after, const QStringList& keys, QList<int> removed, bool wholeSeconds);

} // namespace RewrittenList
