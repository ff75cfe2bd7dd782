// Any bytes through the property-list readers (binary, XML and OpenStep text by their
// first bytes), and whatever they accept written back in both formats and read again.
#include "Platform/PropertyList.h"
#include "Platform/PropertyListShape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    if (!value.isValid())
        return 0;
    // A read stands for no more values than the input's size allows: more is a blow-up
    // the shape check let through, reported as a crash.
    const qsizetype most = qsizetype(PL::maxValuesFor(size));
    const qsizetype values = valuesIn(value, most + 1);
    if (values > most)
        abort();
    // libplist's binary writer slows down on large trees of repeated values (seconds
    // under the sanitizers); the round trip is for crashes, so it takes smaller trees.
    if (values < (1 << 16)) {
        for (PL::Format f : { PL::Format::Binary, PL::Format::Xml })
            PL::fromData(PL::toData(value, f));
    }
    return 0;
}
