// Any bytes through the property-list readers (binary, XML and OpenStep text by their
// first bytes), and whatever they accept written back in both formats and read again.
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

namespace {

// Values in a read tree, counted up to `limit`.
qsizetype valuesIn(const QVariant& v, qsizetype limit)
{
    qsizetype n = 1;
    if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant& e : v.toList())
            if ((n += valuesIn(e, limit - n)) >= limit)
                break;
    } else if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend() && n < limit; ++it)
            n += 1 + valuesIn(it.value(), limit - n);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace PL = Platform::PropertyList;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant value = PL::fromData(bytes);
    // libplist's binary writer slows down on large trees of repeated values (seconds
    // under the sanitizers); the round trip is for crashes, so it takes smaller trees.
    if (value.isValid() && valuesIn(value, 1 << 16) < (1 << 16)) {
        for (PL::Format f : { PL::Format::Binary, PL::Format::Xml })
            PL::fromData(PL::toData(value, f));
    }
    return 0;
}
