// Any bytes through the property-list readers (binary, XML and OpenStep text by their
// first bytes), and whatever they accept written back in both formats and read again.
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace PL = Platform::PropertyList;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant value = PL::fromData(bytes);
    if (value.isValid()) {
        for (PL::Format f : { PL::Format::Binary, PL::Format::Xml })
            PL::fromData(PL::toData(value, f));
    }
    return 0;
}
