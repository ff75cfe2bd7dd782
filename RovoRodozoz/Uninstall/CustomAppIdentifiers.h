#pragma once
#include <QStringList>

namespace RovoRodozoz::CustomAppIdentifiers {

// The feed's custom list names applications by bundle identifier, and these
// choose what is offered for removal: only a well-formed identifier counts
// (letters, digits, "-" and "." in dot-separated parts, at most 255
// characters), and never one of the system's own ("com.apple.").
bool isAcceptable(const QString& identifier);

// The bundles of the acceptable identifiers, in order, each once; an
// identifier that no registered bundle answers is skipped. The catalogue's
// listing still applies its own system-application filter to these.
QStringList resolvedPaths(const QStringList& identifiers);

} // namespace RovoRodozoz::CustomAppIdentifiers
