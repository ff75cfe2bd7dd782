#pragma once
#include <QByteArrayView>
#include <QVariant>

#include <string>
#include <vector>

// Whether libplist (2.2) reads these bytes as an XML list, found without libplist: its
// reader takes markup much more loosely than XML (attributes are never read, a
// comment may hold "--", character references to any code point but NUL, bytes after
// the list are not read), tests no stop and takes time in the square of a dictionary's
// keys. This follows its rules in one pass that builds nothing and tests the thread's
// stop flag as it goes (`stopped` then set, and the answer no).
namespace Platform::PropertyList {

// What libplist makes of the list's <integer>, <real>, <date> and <data> leaves, in
// order: their values when `values` is set, and whether each integer
// holds a 64-bit value.
struct LibplistLeaves {
    bool values = false;
    std::vector<QVariant> leaves;
    bool fit = true;
    // With `values` or `shaped`, the nodes libplist makes, in order: 'd' and 'a' open a
    // dictionary or an array and ')' ends one, 'k' a key, 's' a string, 'T' and 'F' true and
    // false, 'i', 'r', 't' and 'x' an integer, a real, a date and data; and the text of its
    // keys and strings, in order, as a digest (XmlRead::TextDigest). A list ours reads
    // otherwise (a quote inside markup libplist skips, say) has other nodes or text.
    bool shaped = false;
    std::string shape;
    quint64 texts = 0;
};

bool libplistReadsXml(QByteArrayView data, bool& stopped, LibplistLeaves* leaves = nullptr);

} // namespace Platform::PropertyList
