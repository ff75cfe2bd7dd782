#pragma once
#include <QStringList>

namespace RovoRodozoz {

// The localised format of key with its placeholders ("%@", "%llu", "%lld", "%d",
// "%u") filled in order; placeholders beyond the arguments stay as they are.
QString localizedFormat(const char* key, const QStringList& args);

} // namespace RovoRodozoz
