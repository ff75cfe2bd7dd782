// The broken check of one XML list in each encoding against the same list in UTF-8: the
// calling thread's CPU time, best of five, and its ratio to UTF-8's. A dictionary of 25 MB
// whose strings each hold a word past ASCII, then a string of 16.8 MB all past ASCII (the
// densest text a conversion makes). Each 8-bit list's UTF-8 twin is its text decoded by
// the same table plistlib uses. Last, lists in Shift_JIS and cp500, which only libplist
// reads (its words as they lie), against the same words in UTF-8: Japanese ones (in
// Shift_JIS no reader's value holds them as text: declined), and ASCII ones (read).
//
//   PlistEncodingBench
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PythonCodecs.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

namespace PL = Platform::PropertyList;

double threadCpu()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double bestCpu(const QByteArray& bytes, PL::Outcome* outcome)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t0 = threadCpu();
        *outcome = PL::check(bytes);
        best = std::min(best, threadCpu() - t0);
    }
    return best;
}

const char* outcomeName(PL::Outcome o)
{
    switch (o) {
    case PL::Outcome::Read:
        return "read";
    case PL::Outcome::NotAList:
        return "NOT A LIST";
    case PL::Outcome::Declined:
        return "DECLINED";
    case PL::Outcome::Unreadable:
        break;
    }
    return "unreadable";
}

QByteArray declaration(const char* encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?>\n";
}

// A dictionary of distinct keys, about `bytes` long, each string holding `word`.
QByteArray dictionary(qsizetype bytes, const char* encoding, const QByteArray& word)
{
    QByteArray b = declaration(encoding) + "<plist version=\"1.0\">\n<dict>\n";
    b.reserve(bytes + 64);
    for (int i = 0; b.size() < bytes; ++i) {
        b += "\t<key>com.example.key." + QByteArray::number(i).rightJustified(8, '0') + "</key>\n\t<string>value "
            + QByteArray::number(i) + " " + word + "</string>\n";
    }
    return b + "</dict>\n</plist>\n";
}

// The 8-bit list as UTF-8, declared so.
QByteArray utf8Twin(const QByteArray& list, const char* encoding)
{
    const char16_t* table = PL::PythonCodecs::tableOf(encoding);
    QString t;
    t.reserve(list.size());
    for (const char c : list)
        t += QChar(table[uchar(c)]);
    return t.toUtf8().replace(declaration(encoding), declaration("UTF-8"));
}

QByteArray utf16(const QByteArray& utf8List)
{
    QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return enc(QString::fromUtf8(QByteArray(utf8List).replace(declaration("UTF-8"), declaration("UTF-16"))));
}

void row(const char* name, const QByteArray& list, double utf8Cpu)
{
    PL::Outcome o = PL::Outcome::Unreadable;
    const double s = bestCpu(list, &o);
    printf("  %-34s %6.1f MB  %-10s %8.1f ms  %5.2f x UTF-8\n", name, list.size() / 1e6, outcomeName(o), s * 1e3,
        utf8Cpu > 0 ? s / utf8Cpu : 1.0);
}

void compare(const char* title, const std::function<QByteArray(const char*, const QByteArray&)>& make)
{
    printf("%s\n", title);
    const struct {
        const char* encoding;
        QByteArray word; // in the encoding
    } latin[] = {
        { "ISO-8859-1",
            "pr\xE9"
            "f\xE9"
            "rence" },
        { "windows-1252",
            "pr\xE9"
            "f\xE9"
            "rence \x80" },
    };
    const QByteArray koi8 = "\xD0\xD2\xC5\xC6\xC5\xD2\xC5\xCE\xC3\xC9\xD1"; // "предпочтение"-like letters
    const QByteArray latinUtf8 = utf8Twin(make("ISO-8859-1", latin[0].word), "ISO-8859-1");
    PL::Outcome o = PL::Outcome::Unreadable;
    const double latinCpu = bestCpu(latinUtf8, &o);
    printf("  %-34s %6.1f MB  %-10s %8.1f ms\n", "UTF-8 (Latin words)", latinUtf8.size() / 1e6, outcomeName(o),
        latinCpu * 1e3);
    row("ISO-8859-1", make(latin[0].encoding, latin[0].word), latinCpu);
    row("UTF-16 (Latin words)", utf16(latinUtf8), latinCpu);
    const QByteArray cp1252 = make(latin[1].encoding, latin[1].word);
    const QByteArray cp1252Utf8 = utf8Twin(cp1252, "windows-1252");
    const double cp1252Cpu = bestCpu(cp1252Utf8, &o);
    printf("  %-34s %6.1f MB  %-10s %8.1f ms\n", "UTF-8 (windows-1252's words)", cp1252Utf8.size() / 1e6,
        outcomeName(o), cp1252Cpu * 1e3);
    row("windows-1252", cp1252, cp1252Cpu);
    const QByteArray koi = make("KOI8-R", koi8);
    const QByteArray koiUtf8 = utf8Twin(koi, "KOI8-R");
    const double koiCpu = bestCpu(koiUtf8, &o);
    printf("  %-34s %6.1f MB  %-10s %8.1f ms\n", "UTF-8 (Cyrillic words)", koiUtf8.size() / 1e6, outcomeName(o),
        koiCpu * 1e3);
    row("KOI8-R", koi, koiCpu);
    row("UTF-16 (Cyrillic words)", utf16(koiUtf8), koiCpu);
}

// The list in an encoding only libplist reads and in UTF-8, `word` given in each.
void libplistOnly(const std::function<QByteArray(const char*, const QByteArray&)>& make, const char* encoding,
    const char* name, const QByteArray& word, const QByteArray& utf8Word)
{
    PL::Outcome o = PL::Outcome::Unreadable;
    const QByteArray utf8 = make("UTF-8", utf8Word);
    const double utf8Cpu = bestCpu(utf8, &o);
    printf("  %-34s %6.1f MB  %-10s %8.1f ms\n", QByteArray(QByteArray("UTF-8 (") + name + ")").constData(),
        utf8.size() / 1e6, outcomeName(o), utf8Cpu * 1e3);
    row(QByteArray(QByteArray(encoding) + " (" + name + ")").constData(), make(encoding, word), utf8Cpu);
}

void compareLibplistOnly(const char* title, const std::function<QByteArray(const char*, const QByteArray&)>& make)
{
    printf("%s\n", title);
    // "設定値"
    const QByteArray japanese = "\xE8\xA8\xAD\xE5\xAE\x9A\xE5\x80\xA4";
    libplistOnly(make, "Shift_JIS", "Japanese words", "\x90\xDD\x92\xE8\x92\x6C", japanese);
    libplistOnly(make, "Shift_JIS", "ASCII words", "values", "values");
    // libplist reads an EBCDIC list's bytes as they lie: its words here are UTF-8's.
    libplistOnly(make, "cp500", "Japanese words", japanese, japanese);
    libplistOnly(make, "cp500", "ASCII words", "values", "values");
}

} // namespace

int main()
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    compare("a 25 MB dictionary, a word past ASCII in each string (check, thread CPU, best of 5):",
        [](const char* encoding, const QByteArray& word) { return dictionary(25'000'000, encoding, word); });
    compare("a string of 16.8 MB, all past ASCII:", [](const char* encoding, const QByteArray& word) -> QByteArray {
        const qsizetype n = 16'800'000;
        QByteArray text;
        text.reserve(n);
        while (text.size() < n)
            text += word;
        text.truncate(n);
        return declaration(encoding) + "<plist><string>" + text + "</string></plist>";
    });
    // As many entries or words in each encoding (words of six bytes in Shift_JIS).
    compareLibplistOnly(
        "a 25 MB dictionary in Shift_JIS or cp500, which only libplist reads (check, thread CPU, best of 5):",
        [](const char* encoding, const QByteArray& word) -> QByteArray {
            QByteArray b = declaration(encoding) + "<plist version=\"1.0\">\n<dict>\n";
            for (int i = 0; i < 350'000; ++i) {
                b += "\t<key>com.example.key." + QByteArray::number(i).rightJustified(8, '0')
                    + "</key>\n\t<string>value " + QByteArray::number(i) + " " + word + "</string>\n";
            }
            return b + "</dict>\n</plist>\n";
        });
    compareLibplistOnly(
        "a string of 16.8 MB in Shift_JIS or cp500:", [](const char* encoding, const QByteArray& word) -> QByteArray {
            return declaration(encoding) + "<plist><string>" + word.repeated(2'800'000) + "</string></plist>";
        });
    return 0;
}
