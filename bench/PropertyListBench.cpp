// Times the reading of long property lists: binary arrays of distinct integers
// and binary dictionaries of distinct keys, each size twice the one before up
// to 2^21 values (a dictionary of a million keys, 23 MB). A read in time proportional
// to the file keeps the time per item flat from one size to the next. Then a list of
// 217 bytes whose arrays share their items, standing for 2^20 values: declined in time
// of its size. Last the broken check (PropertyList::check: parses or not) of big lists
// against one pass over their bytes: a 50 MB XML dictionary, a 23 MB binary dictionary,
// and lists of references to one shared item (12.5 MB to an array, 50 MB to a number)
// that are declined.
//
//   PropertyListBench
#include "Platform/PropertyList.h"

#include "BenchSupport.h"

#include <QByteArray>

#include <cstdio>

namespace {

namespace PL = Platform::PropertyList;

void putBE(QByteArray& b, quint64 v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A binary list of n distinct integers, as an array or as the values of a
// dictionary whose keys are their decimal texts; references and offsets 4
// bytes wide.
QByteArray distinct(quint32 n, bool dictionary)
{
    QByteArray b("bplist00");
    QList<quint64> offsets;
    const quint32 objects = 1 + n * (dictionary ? 2 : 1);
    offsets.append(quint64(b.size()));
    b.append(char(dictionary ? 0xDF : 0xAF));
    b.append(char(0x12));
    putBE(b, n, 4);
    for (quint32 i = 0; i < n; ++i)
        putBE(b, 1 + i, 4);
    if (dictionary) {
        for (quint32 i = 0; i < n; ++i)
            putBE(b, 1 + n + i, 4);
        for (quint32 i = 0; i < n; ++i) {
            const QByteArray key = QByteArray::number(i).rightJustified(7, '0');
            offsets.append(quint64(b.size()));
            b.append(char(0x57));
            b.append(key);
        }
    }
    for (quint32 i = 0; i < n; ++i) {
        offsets.append(quint64(b.size()));
        b.append(char(0x12));
        putBE(b, i, 4);
    }
    const quint64 tableAt = quint64(b.size());
    for (quint64 o : offsets)
        putBE(b, o, 4);
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(4));
    putBE(b, objects, 8);
    putBE(b, 0, 8);
    putBE(b, tableAt, 8);
    return b;
}

// Levels of two-element arrays, each holding the next level twice, down to an integer;
// references 2 bytes wide and offsets 4.
QByteArray sharedLevels(quint32 levels)
{
    QByteArray b("bplist00");
    QList<quint64> offsets;
    for (quint32 i = 0; i < levels; ++i) {
        offsets.append(quint64(b.size()));
        b.append(char(0xA2));
        putBE(b, i + 1, 2);
        putBE(b, i + 1, 2);
    }
    offsets.append(quint64(b.size()));
    b.append("\x10\x07", 2);
    const quint64 tableAt = quint64(b.size());
    for (quint64 o : offsets)
        putBE(b, o, 4);
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(2));
    putBE(b, offsets.size(), 8);
    putBE(b, 0, 8);
    putBE(b, tableAt, 8);
    return b;
}

// An XML dictionary of distinct keys and strings, about `bytes` long, as a writer makes it.
QByteArray xmlDictionary(qsizetype bytes)
{
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                   "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    b.reserve(bytes + 64);
    for (int i = 0; b.size() < bytes; ++i) {
        b += "\t<key>com.example.key." + QByteArray::number(i).rightJustified(8, '0') + "</key>\n\t<string>value "
            + QByteArray::number(i) + " of the preference</string>\n";
    }
    return b + "</dict>\n</plist>\n";
}

// A top array of n one-byte references to one shared item: an array holding the number
// 7, or the number itself.
QByteArray referencesToOne(quint32 n, bool array)
{
    QByteArray b("bplist00");
    QList<quint64> offsets { quint64(b.size()) };
    b.append(char(0xAF));
    b.append(char(0x12));
    putBE(b, n, 4);
    b.append(QByteArray(qsizetype(n), char(1)));
    if (array) {
        offsets.append(quint64(b.size()));
        b.append("\xA1\x02", 2);
    }
    offsets.append(quint64(b.size()));
    b.append("\x10\x07", 2);
    const quint64 tableAt = quint64(b.size());
    for (quint64 o : offsets)
        putBE(b, o, 4);
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(1));
    putBE(b, offsets.size(), 8);
    putBE(b, 0, 8);
    putBE(b, tableAt, 8);
    return b;
}

const char* outcomeName(PL::Outcome o)
{
    switch (o) {
    case PL::Outcome::Read:
        return "parses";
    case PL::Outcome::NotAList:
        return "NOT A LIST";
    case PL::Outcome::Declined:
        return "declined";
    case PL::Outcome::Unreadable:
        break;
    }
    return "unreadable";
}

} // namespace

int main()
{
    for (bool dictionary : { false, true }) {
        const quint32 most = quint32(((quint64(1) << 21) - 1) / (dictionary ? 2 : 1));
        for (const quint32 n : { most / 8, most / 4, most / 2, most }) {
            const QByteArray data = distinct(n, dictionary);
            qsizetype items = 0;
            const double s = bench::best(3, [&] {
                const QVariant v = PL::fromData(data);
                items = dictionary ? v.toMap().size() : v.toList().size();
            });
            printf("%-10s %8u items (%5.1f MB)  read %.3f s  %6.0f ns/item%s\n", dictionary ? "dictionary" : "array", n,
                data.size() / 1e6, s, s * 1e9 / n, items == qsizetype(n) ? "" : "  WRONG COUNT");
        }
    }
    const QByteArray shared = sharedLevels(19);
    bool valid = true;
    const double s = bench::best(3, [&] {
        for (int i = 0; i < 1000; ++i)
            valid = PL::fromData(shared).isValid();
    });
    printf("shared levels (%lld bytes)  %s in %.1f us\n", static_cast<long long>(shared.size()),
        valid ? "READ" : "declined", s * 1e3);

    const struct {
        const char* name;
        QByteArray bytes;
    } big[] = {
        { "XML dictionary", xmlDictionary(50'000'000) },
        { "binary dictionary", distinct(quint32(((quint64(1) << 21) - 1) / 2), true) },
        { "12.5M refs to an array", referencesToOne(12'500'000, true) },
        { "50M refs to a number", referencesToOne(50'000'000, false) },
    };
    for (const auto& b : big) {
        qsizetype marks = 0;
        const double pass = bench::best(3, [&] { marks = b.bytes.count('<') + b.bytes.count('\x01'); });
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const double check = bench::best(3, [&] { outcome = PL::check(b.bytes); });
        printf("broken check  %-24s (%5.1f MB)  %-10s %.3f s  one pass over the bytes %.3f s (%.0fx)%s\n", b.name,
            b.bytes.size() / 1e6, outcomeName(outcome), check, pass, check / pass, marks ? "" : " ");
    }
    return 0;
}
