#pragma once
#include <QString>

// The sample Mac tree of scripts/run: applications, their leftovers, junk,
// a trash, browser data and a Dock property list.
namespace SampleMac {
bool build(const QString& root, const QString& user);
}
