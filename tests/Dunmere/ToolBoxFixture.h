#pragma once
#include "support/TreeDiff.h"

namespace ToolBoxFixture {

inline QMap<QString, quint64> snapshot(const QString& root) { return TreeDiff::entries(root); }

// As TreeDiff::unexpected, and also every entry that was not there before.
inline QStringList unexpected(
    const QMap<QString, quint64>& before, const QMap<QString, quint64>& after, const QStringList& chosen, quint64& lost)
{
    return TreeDiff::unexpected(before, after, chosen, lost) + TreeDiff::appeared(before, after);
}

} // namespace ToolBoxFixture
