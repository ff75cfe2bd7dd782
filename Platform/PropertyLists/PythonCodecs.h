#pragma once
#include <QByteArray>
#include <QByteArrayView>

// What plistlib's reader makes of an encoding name that expat does not know itself:
// pyexpat looks the name up through Python's codecs and hands expat the bytes 0..255
// decoded at once (errors="replace"), refusing the name when the lookup or the decode
// raises or gives other than 256 characters. The lookup is Python's own (its name
// normalisation, encodings.aliases, then the encodings package's modules) over tables
// generated from python3 by scripts/gen-python-codecs (PythonCodecData.cpp).
namespace Platform::PropertyList::PythonCodecs {

// The name as Python's lookup normalises it: lower case, each run of characters other
// than ASCII letters, digits and '.' one '_', none at either end.
QByteArray normalized(QByteArrayView name);

// The 256 characters pyexpat hands expat for `name` (U+FFFD for a byte the codec has no
// character for), null where plistlib refuses the name.
const char16_t* tableOf(QByteArrayView name);

namespace detail {
struct Alias {
    const char* name;
    const char* module;
};
struct Module {
    const char* name;
    int table; // into kTables, or kRefused
};
constexpr int kRefused = -1;
extern const char16_t kTables[][256];
extern const Alias kAliases[];
extern const Module kModules[];
extern const int kTableCount;
extern const int kAliasCount;
extern const int kModuleCount;
} // namespace detail

} // namespace Platform::PropertyList::PythonCodecs
