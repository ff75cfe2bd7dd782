// Any bytes through the property-list readers (binary, XML and OpenStep text by their
// first bytes), and whatever they accept written back in both formats and read again.
#include "Platform/PropertyList.h"
#include "Platform/PropertyListShape.h"

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

namespace PL = Platform::PropertyList;

// Values in a read tree and the bytes of their strings and data, counted up to the
// bounds (a binary list's text counts a UTF-16 string as two bytes a unit, never less
// than the units read).
struct Counted {
    quint64 values = 0;
    quint64 text = 0;
};

void count(const QVariant& v, Counted& c, const Counted& limit)
{
    if (c.values > limit.values || c.text > limit.text)
        return;
    ++c.values;
    if (v.typeId() == QMetaType::QString) {
        c.text += quint64(v.toString().size());
    } else if (v.typeId() == QMetaType::QByteArray) {
        c.text += quint64(v.toByteArray().size());
    } else if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant& e : v.toList())
            count(e, c, limit);
    } else if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            ++c.values;
            c.text += quint64(it.key().size());
            count(it.value(), c, limit);
        }
    }
}

// Whether libplist alone reads a binary list. Only for lists so small that no nesting or
// sharing they can hold costs anything, whose trailer keeps the offset table inside the
// data (libplist 2.2 can read outside it otherwise) and whose objects start after the
// header (libplist 2.2 reads the header itself as an object; later versions refuse it,
// as the format does): what the objects say is what is checked against libplist.
bool libplistReadsSmall(const QByteArray& bytes)
{
    if (!bytes.startsWith("bplist00") || bytes.size() < 40 || bytes.size() > 80)
        return false;
    const quint64 size = quint64(bytes.size());
    auto field = [&](int at) {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | quint8(bytes[qsizetype(size) - 32 + at + i]);
        return v;
    };
    const quint64 offsetWidth = quint8(bytes[qsizetype(size) - 26]), refWidth = quint8(bytes[qsizetype(size) - 25]);
    const quint64 count = field(8), top = field(16), tableAt = field(24);
    if (offsetWidth == 0 || refWidth == 0 || count == 0 || count > size || top >= count || tableAt < 8
        || tableAt > size - 32 || count * offsetWidth > size - 32 - tableAt)
        return false;
    for (quint64 i = 0; i < count; ++i) {
        quint64 offset = 0;
        for (quint64 k = 0; k < offsetWidth; ++k)
            offset = (offset << 8) | quint8(bytes[qsizetype(tableAt + i * offsetWidth + k)]);
        if (offset < 8)
            return false;
    }
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    const bool read = root != nullptr;
    plist_free(root);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PL::Outcome outcome = PL::Outcome::Unreadable;
    const QVariant value = PL::fromData(bytes, nullptr, &outcome);
    // Bytes called no list that libplist reads would make a sound file a broken one.
    if (outcome == PL::Outcome::NotAList && libplistReadsSmall(bytes))
        abort();
    if (value.isValid() && outcome != PL::Outcome::Read)
        abort();
    // The broken check decides without building values, and must say what the reader says.
    if (PL::check(bytes) != outcome)
        abort();
    if (!value.isValid())
        return 0;
    // A read stands for no more values or text than the input's size allows: more is a
    // blow-up the shape check let through, reported as a crash.
    const Counted most { PL::maxValuesFor(size), PL::maxTextFor(size) };
    Counted c;
    count(value, c, most);
    if (c.values > most.values || c.text > most.text)
        abort();
    // The round trip is for crashes, so it takes small trees: libplist's writers slow down
    // on large ones (the binary one on repeated values, the XML one copies its output as it
    // grows), and Qt's XML reader reallocates a buffer at each token (a second for each few
    // hundred kilobytes under the sanitizers).
    if (c.values < (1 << 12) && c.text < (1 << 18))
        PL::fromData(PL::toData(value, PL::Format::Binary));
    if (c.values < (1 << 10) && c.text < (1 << 16))
        PL::fromData(PL::toData(value, PL::Format::Xml));
    return 0;
}
