// Any bytes through the property-list readers (binary, XML and OpenStep text by their
// first bytes), and whatever they accept written back in both formats and read again.
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PlistlibBinary.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/XmlPropertyList.h"

#include "support/LibplistValues.h"

#include <plist/plist.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Whether libplist reads the bytes (binary or XML, as plist_from_memory tells them apart).
// A binary list is given to it only where its own walk, followed over the offset table,
// ends within 65,536 nodes and a thousand levels: it recurses with the nesting (past
// its stack) and copies every shared item (past any time given). Nothing else keeps it
// from a list: its binary reader checks every offset, length and reference against the
// offset table before it reads, and the bytes are handed over ending at an unmapped page,
// so a read past their end would fault here rather than read what lies beyond.
bool libplistReads(const QByteArray& bytes)
{
    if (bytes.startsWith("bplist00") && !LibplistValues::libplistCanTake(bytes))
        return false;
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = size_t(bytes.size());
    const size_t span = (size + page - 1) / page * page;
    char* area
        = static_cast<char*>(mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (area == MAP_FAILED)
        abort();
    mprotect(area + span, page, PROT_NONE);
    char* at = area + span - size;
    std::memcpy(at, bytes.constData(), size);
    plist_t root = nullptr;
    plist_from_memory(at, uint32_t(size), &root);
    munmap(area, span + page);
    const bool read = root != nullptr;
    plist_free(root);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PL::Outcome outcome = PL::Outcome::Unreadable;
    PL::Format format = PL::Format::OpenStep;
    const QVariant value = PL::fromData(bytes, &format, &outcome);
    // Bytes called no list that libplist reads would make a sound file a broken one. With
    // PLIST_FUZZ_XML=report, XML that does so is written out (hex) and the run goes on.
    if (outcome == PL::Outcome::NotAList && libplistReads(bytes)) {
        static const bool reportXml = qEnvironmentVariable("PLIST_FUZZ_XML") == QLatin1String("report");
        if (bytes.startsWith("bplist00") || !reportXml)
            abort();
        fprintf(stderr, "XML called no list that libplist reads: %s\n", bytes.toHex().constData());
    }
    // A list read where only libplist reads it has libplist's values, each one a value
    // ours can give as libplist does (OpenStep text libplist here does not read).
    if (outcome == PL::Outcome::Read && format != PL::Format::OpenStep) {
        const bool binary = format == PL::Format::Binary;
        if (binary ? PL::plistlibReads(bytes) == PL::Reads::No && LibplistValues::libplistCanTake(bytes)
                   : PL::plistlibReadsXml(bytes) == PL::Reads::No) {
            bool unholdable = false;
            const QVariant lib
                = binary ? LibplistValues::read(bytes, &unholdable) : LibplistValues::readXml(bytes, &unholdable);
            if (unholdable || !LibplistValues::same(lib, value))
                abort();
        }
    }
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
