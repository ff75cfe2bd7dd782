/*
 * Resolves an encoding name to a table of char16_t the way Python's codec lookup does. The name is
 * normalized, looked up among the aliases, and the resulting module names are tried in order
 * against the module list. Null comes back both for an unknown name and for a refused module.
 */
#include "Platform/PropertyLists/PythonCodecs.h"

#include <algorithm>
#include <cstring>

namespace Platform::PropertyList::PythonCodecs {

namespace {

using namespace detail;

// Binary search, so `entries` must stay sorted by strcmp order of `name`.
template <typename Entry> const Entry* find(const Entry* entries, int count, const QByteArray& name)
{
    const Entry* end = entries + count;
    const Entry* at = std::lower_bound(
        entries, end, name, [](const Entry& e, const QByteArray& n) { return std::strcmp(e.name, n.constData()) < 0; });
    return at != end && name == at->name ? at : nullptr;
}

} // namespace

QByteArray normalized(QByteArrayView name)
{
    QByteArray out;
    bool punct = false;
    for (const char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && c != '.') {
            punct = true;
            continue;
        }
        // A run of punctuation becomes one '_' only between kept characters: "-UTF--8-" gives
        // "utf_8".
        if (punct && !out.isEmpty())
            out += '_';
        punct = false;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

const char16_t* tableOf(QByteArrayView name)
{
    // encodings.search_function: the alias of the name (or of it with '.' as '_'), then
    // the name itself, as a module of the package; the first module that imports decides.
    const QByteArray norm = normalized(name);
    const Alias* alias = find(kAliases, kAliasCount, norm);
    if (!alias && norm.contains('.'))
        alias = find(kAliases, kAliasCount, QByteArray(norm).replace('.', '_'));
    QByteArray candidates[2];
    int n = 0;
    if (alias)
        candidates[n++] = alias->module;
    candidates[n++] = norm;
    for (int i = 0; i < n; ++i) {
        // A dotted name can match only through an alias.
        if (candidates[i].isEmpty() || candidates[i].contains('.'))
            continue;
        // The first module found decides, so a refused one ends the search without trying the next
        // candidate.
        if (const Module* m = find(kModules, kModuleCount, candidates[i]))
            return m->table == kRefused ? nullptr : kTables[m->table];
    }
    return nullptr;
}

} // namespace Platform::PropertyList::PythonCodecs
