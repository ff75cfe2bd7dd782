// Times the reading of long property lists: binary arrays of distinct integers
// and binary dictionaries of distinct keys, each size twice the one before up
// to 2^21 values (a dictionary of a million keys, 23 MB). A read in time proportional
// to the file keeps the time per item flat from one size to the next. Then a list of
// 217 bytes whose arrays share their items, standing for 2^20 values: declined in time
// of its size. Last, for each shape of list (offset tables aliasing one object, objects
// laid inside each other, deep nesting over many values, lists at the bounds, the plain
// large lists writers make), the broken check's and the reader's time and peak memory per
// MB of the list, each shape in a child process of its own (the peak is the process's
// high-water mark past what it held before). At the end, the broken check over a
// generated Preferences folder (PreferencesFolder.h: 1,500 lists, 34 MB, 60 % of
// them binary), its time per MB of XML and of binary, best of three. First, the writing
// of 100,000 dates (as read, and as QDateTimes) in XML and binary, best of five; alone
// with --write.
//
//   PropertyListBench [--write]
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"

#include "BenchSupport.h"
#include "PreferencesFolder.h"
#include "support/HostilePlists.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringEncoder>
#include <QTimeZone>

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// An XML dictionary of distinct keys and strings, about `bytes` long, as a writer makes it;
// `subset` goes inside the document type, `inside` first in the dictionary.
QByteArray xmlDictionary(qsizetype bytes, const QByteArray& subset = {}, const QByteArray& inside = {})
{
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                   "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""
        + (subset.isEmpty() ? QByteArray() : " [" + subset + "]") + ">\n<plist version=\"1.0\">\n<dict>\n" + inside;
    b.reserve(bytes + 64);
    for (int i = 0; b.size() < bytes; ++i) {
        b += "\t<key>com.example.key." + QByteArray::number(i).rightJustified(8, '0') + "</key>\n\t<string>value "
            + QByteArray::number(i) + " of the preference</string>\n";
    }
    return b + "</dict>\n</plist>\n";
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

// This process's resident memory now and at its highest, in KiB.
long statusKiB(const char* key)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (!strncmp(line, key, n))
            v = atol(line + n);
    }
    fclose(f);
    return v;
}

struct Shape {
    const char* name;
    std::function<QByteArray()> make;
};

std::vector<Shape> shapeList()
{
    using namespace HostilePlists;
    constexpr quint64 big = 50'000'000;
    return {
        { "1M entries aliasing one number", [] { return aliasedLeaf(1 << 20); } },
        { "128k entries aliasing one UTF-16 string", [] { return aliasedLeaf(1 << 17, 64); } },
        { "64k entries aliasing a UTF-16 string, 2k", [] { return aliasedLeaf(1 << 16, 2048); } },
        { "128k entries aliasing an array of 128k", [] { return aliasedContainer(1 << 17, 1 << 17); } },
        { "1M entries aliasing an array of 4", [] { return aliasedContainer(1 << 20, 4); } },
        { "64k entries aliasing a dictionary of 64k", [] { return aliasedContainer(1 << 16, 1 << 16, true); } },
        { "64k strings inside each other", [] { return overlappingStrings(1 << 16); } },
        { "64k UTF-16 strings inside each other", [] { return overlappingStrings(1 << 16, true); } },
        { "8k arrays inside each other", [] { return overlappingArrays(1 << 13); } },
        { "1M values 500 arrays deep", [] { return deepOverMany(500, 1 << 20); } },
        { "50M references to one number", [] { return sharedNumber(50'000'000); } },
        { "values at the bound, 50 MB",
            [] {
                const quint64 n = PL::maxValuesFor(big) - 2;
                return sharedNumber(quint32(n), quint32(big - n));
            } },
        { "text at the bound, 50 MB",
            [] {
                const quint64 n = (PL::maxTextFor(big) - big) / 64;
                return sharedString(quint32(n), 64, quint32(big - n));
            } },
        { "1,024 references to a 16 KiB string, 17 KB", [] { return sharedString(1024, 16 << 10, 1); } },
        { "4M distinct numbers", [] { return distinctNumbers(4'000'000); } },
        { "dictionary of 1M distinct keys", [] { return distinctNumbers(1'000'000, true); } },
        { "1M distinct strings of 40 bytes", [] { return distinctStrings(1'000'000, 40); } },
        { "XML dictionary", [] { return xmlDictionary(50'000'000); } },
        { "XML dictionary, a comment in its DTD", [] { return xmlDictionary(50'000'000, "<!-- a note -->"); } },
        { "XML dictionary, an instruction inside", [] { return xmlDictionary(50'000'000, {}, "<?editor keep?>\n"); } },
        { "XML dictionary in UTF-16",
            [] {
                QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
                return QByteArray(enc(QString::fromUtf8(xmlDictionary(25'000'000).replace("UTF-8", "UTF-16"))));
            } },
        { "XML dictionary in Latin-1, a word past ASCII in each string",
            [] {
                return xmlDictionary(50'000'000)
                    .replace("UTF-8", "ISO-8859-1")
                    .replace("of the preference", "of the pr\xE9f\xE9rence");
            } },
        { "XML, a 50 MB string",
            []() -> QByteArray { return "<plist><string>" + QByteArray(50'000'000, 'a') + "</string></plist>"; } },
        { "XML, 10M character references",
            []() -> QByteArray {
                return "<plist><string>" + QByteArray("&#65;").repeated(10'000'000) + "</string></plist>";
            } },
        { "XML, 1 MB of parameter entity references",
            []() -> QByteArray {
                return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY % a \"" + QByteArray(4000, ' ') + "\">\n"
                    + QByteArray("%a;").repeated(330'000) + "\n]>\n<plist version=\"1.0\"><true/></plist>\n";
            } },
    };
}

// In a process of its own (this program run again): makes one shape's bytes, resets the
// memory high-water mark and times one check or read; the peak is what the call added.
int measureOne(int index, bool read)
{
    const Shape shape = shapeList().at(size_t(index));
    // A shape that runs away is cut off (BENCH_SHAPE_SECONDS, 300 by default) and said so.
    const int limit = qEnvironmentVariableIntValue("BENCH_SHAPE_SECONDS");
    alarm(limit > 0 ? unsigned(limit) : 300);
    const QByteArray bytes = shape.make();
    const long before = statusKiB("VmRSS:");
    if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
    QElapsedTimer t;
    t.start();
    PL::Outcome outcome = PL::Outcome::Unreadable;
    if (read)
        PL::fromData(bytes, nullptr, &outcome);
    else
        outcome = PL::check(bytes);
    const double s = double(t.nsecsElapsed()) / 1e9;
    const double mb = double(bytes.size()) / 1e6;
    const double peak = double(statusKiB("VmHWM:") - before) * 1024 / 1e6;
    printf("%-44s %6.1f MB  %-5s %-10s %7.3f s %7.3f s/MB  peak %7.1f MB %6.1f MB/MB\n", shape.name, mb,
        read ? "read" : "check", outcomeName(outcome), s, s / mb, peak, peak / mb);
    return 0;
}

void shapes()
{
    printf("\nper shape, the broken check then the reader:\n");
    const size_t n = shapeList().size();
    for (size_t i = 0; i < n; ++i) {
        for (const char* mode : { "check", "read" }) {
            fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                const QByteArray index = QByteArray::number(qulonglong(i));
                execl("/proc/self/exe", "PropertyListBench", "--shape", index.constData(), mode, nullptr);
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            if (WIFSIGNALED(status)) {
                printf("%-44s %s: ended by signal %d (SIGALRM: past the time given)\n", shapeList()[i].name, mode,
                    WTERMSIG(status));
            }
        }
    }
}

void preferences()
{
    const QList<PreferencesFolder::List> lists = PreferencesFolder::lists();
    double xmlMB = 0, binaryMB = 0;
    int xml = 0;
    for (const auto& l : lists) {
        (l.binary ? binaryMB : xmlMB) += double(l.bytes.size()) / 1e6;
        xml += l.binary ? 0 : 1;
    }
    printf("\nPreferences folder: %lld lists, %.1f MB (%d XML, %.1f MB; %lld binary, %.1f MB)\n",
        static_cast<long long>(lists.size()), xmlMB + binaryMB, xml, xmlMB, static_cast<long long>(lists.size() - xml),
        binaryMB);
    for (bool binary : { false, true }) {
        int notRead = 0;
        const double s = bench::best(3, [&] {
            notRead = 0;
            for (const auto& l : lists) {
                if (l.binary == binary && PL::check(l.bytes) != PL::Outcome::Read)
                    ++notRead;
            }
        });
        const double mb = binary ? binaryMB : xmlMB;
        printf("  check of the %-6s lists %7.1f ms  %5.2f ms/MB%s\n", binary ? "binary" : "XML", s * 1e3, s * 1e3 / mb,
            notRead ? "  SOME NOT READ" : "");
    }
}

// 100,000 dates a second and a fraction apart from 1990 on, in one array, written in each
// format: as the readers give them (a Date) and as callers make them (a QDateTime).
void writes()
{
    constexpr int kDates = 100'000;
    QVariantList read, made;
    const QDateTime from(QDate(1990, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < kDates; ++i) {
        const QDateTime t = from.addMSecs(qint64(i) * 1'001'250);
        made.append(t);
        read.append(QVariant::fromValue(PL::Date::of(t)));
    }
    for (const auto& [what, list] : { std::pair("dates as read", &read), std::pair("QDateTimes", &made) }) {
        for (const PL::Format f : { PL::Format::Xml, PL::Format::Binary }) {
            qsizetype bytes = 0;
            const double s = bench::best(5, [&] { bytes = PL::toData(*list, f).size(); });
            printf("write %d %-14s %-6s %7.1f ms  %6.0f ns/date  %5.1f MB%s\n", kDates, what,
                f == PL::Format::Xml ? "XML" : "binary", s * 1e3, s * 1e9 / kDates, bytes / 1e6,
                bytes ? "" : "  NOTHING WRITTEN");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && !strcmp(argv[1], "--shape"))
        return measureOne(atoi(argv[2]), !strcmp(argv[3], "read"));
    setvbuf(stdout, nullptr, _IOLBF, 0);
    writes();
    if (argc == 2 && !strcmp(argv[1], "--write"))
        return 0;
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

    shapes();
    preferences();
    return 0;
}
