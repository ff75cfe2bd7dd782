#include "Platform/XmlText.h"
#include "Platform/WalkContext.h"

#include <QStringDecoder>

namespace Platform::PropertyList {

namespace {

enum class Family { Utf8, Utf16LE, Utf16BE };

struct Start {
    Family family = Family::Utf8;
    qsizetype mark = 0;
};

// As expat finds it: a mark, else UTF-16 when the first byte (big-endian) or the second
// (little-endian) is zero, else 8-bit.
Start startOf(QByteArrayView d)
{
    if (d.startsWith("\xEF\xBB\xBF"))
        return { Family::Utf8, 3 };
    if (d.startsWith("\xFF\xFE"))
        return { Family::Utf16LE, 2 };
    if (d.startsWith("\xFE\xFF"))
        return { Family::Utf16BE, 2 };
    if (d.size() >= 2 && d[0] == 0)
        return { Family::Utf16BE, 0 };
    if (d.size() >= 2 && d[1] == 0)
        return { Family::Utf16LE, 0 };
    return {};
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool sameName(QByteArrayView a, const char* b) { return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0; }

// The XML declaration at the start of `t`, read as expat reads it: "version" first, then
// an optional "encoding" (its value opening with a letter) and "standalone" (yes or
// no), each value quoted and of letters, digits, '.', '_' and '-' only.
struct Declaration {
    bool present = false;
    bool ok = false;
    QByteArrayView encoding;
    bool standalone = false;
    qsizetype end = 0;
};

Declaration declarationOf(QByteArrayView t)
{
    Declaration d;
    if (!t.startsWith("<?xml") || t.size() < 6 || !(space(t[5]) || t[5] == '?'))
        return d;
    d.present = true;
    const qsizetype close = t.indexOf("?>", 5);
    if (close < 0)
        return d;
    d.end = close + 2;
    const QByteArrayView body = t.sliced(5, close - 5);
    qsizetype i = 0;
    const qsizetype n = body.size();
    // One name="value"; false when malformed, `name` empty at the end.
    auto pair = [&](QByteArrayView& name, QByteArrayView& value) {
        name = {};
        if (i == n)
            return true;
        if (!space(body[i]))
            return false;
        while (i < n && space(body[i]))
            ++i;
        if (i == n)
            return true;
        const qsizetype from = i;
        while (i < n && body[i] != '=' && !space(body[i])) {
            if (uchar(body[i]) >= 0x80)
                return false;
            ++i;
        }
        if (i == from || i == n)
            return false;
        name = body.sliced(from, i - from);
        while (i < n && space(body[i]))
            ++i;
        if (i == n || body[i] != '=')
            return false;
        ++i;
        while (i < n && space(body[i]))
            ++i;
        if (i == n || (body[i] != '"' && body[i] != '\''))
            return false;
        const char quote = body[i++];
        const qsizetype valueFrom = i;
        for (; i < n && body[i] != quote; ++i) {
            const char c = body[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                    || c == '_'))
                return false;
        }
        if (i == n)
            return false;
        value = body.sliced(valueFrom, i - valueFrom);
        ++i;
        return true;
    };
    QByteArrayView name, value;
    if (!pair(name, value) || name != "version")
        return d;
    if (!pair(name, value))
        return d;
    if (name == "encoding") {
        const char c = value.isEmpty() ? 0 : value[0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return d;
        d.encoding = value;
        if (!pair(name, value))
            return d;
    }
    if (name == "standalone") {
        if (value != "yes" && value != "no")
            return d;
        d.standalone = value == "yes";
        if (!pair(name, value))
            return d;
    }
    d.ok = name.isEmpty();
    return d;
}

// Where a declaration stands past blanks and comments, as lists written by hand have it
// (expat refuses it there; our reader takes it as the old one did): -1 when none does or
// on a stop (`stopped`).
qsizetype lateDeclaration(QByteArrayView t, bool& stopped)
{
    qsizetype i = 0;
    for (;;) {
        while (i < t.size() && space(t[i]))
            ++i;
        if (!t.sliced(i).startsWith("<!--"))
            break;
        qsizetype end = -1;
        for (qsizetype from = i + 4; end < 0 && from < t.size(); from += kBytesPerStopTest) {
            if (WalkContext::stopRequested()) {
                stopped = true;
                return -1;
            }
            const qsizetype to = std::min(t.size(), from + kBytesPerStopTest + 2);
            end = t.sliced(0, to).indexOf("-->", from);
        }
        if (end < 0)
            return -1;
        i = end + 3;
    }
    return i > 0 && declarationOf(t.sliced(i)).present ? i : -1;
}

// UTF-16 as UTF-8, false at a lone surrogate or on a stop.
bool fromUtf16(QByteArrayView b, bool little, QByteArray& out, bool& stopped)
{
    out.reserve(b.size() * 3 / 2);
    const qsizetype n = b.size() / 2;
    auto unitAt = [&](qsizetype k) {
        const uchar lo = uchar(b[2 * k + (little ? 0 : 1)]), hi = uchar(b[2 * k + (little ? 1 : 0)]);
        return char32_t(lo | (hi << 8));
    };
    qsizetype nextTest = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (k >= nextTest) {
            nextTest = k + kBytesPerStopTest;
            if (WalkContext::stopRequested()) {
                stopped = true;
                return false;
            }
        }
        char32_t c = unitAt(k);
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || k + 1 >= n)
                return false;
            const char32_t low = unitAt(k + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++k;
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// Latin-1 as UTF-8; false on a stop.
bool fromLatin1(QByteArrayView b, QByteArray& out)
{
    out.reserve(b.size() + b.size() / 4);
    for (qsizetype from = 0; from < b.size(); from += kBytesPerStopTest) {
        if (WalkContext::stopRequested())
            return false;
        const QByteArrayView piece = b.sliced(from, std::min(kBytesPerStopTest, b.size() - from));
        for (char c : piece) {
            if (uchar(c) < 0x80) {
                out.append(c);
            } else {
                out.append(char(0xC0 | (uchar(c) >> 6)));
                out.append(char(0x80 | (uchar(c) & 0x3F)));
            }
        }
    }
    return true;
}

// Another 8-bit encoding Qt knows, as UTF-8; false on a stop.
bool fromOther(QByteArrayView b, QStringDecoder& decoder, QByteArray& out)
{
    for (qsizetype from = 0; from < b.size(); from += kBytesPerStopTest) {
        if (WalkContext::stopRequested())
            return false;
        out += QString(decoder(b.sliced(from, std::min(kBytesPerStopTest, b.size() - from)))).toUtf8();
    }
    return true;
}

// The declaration `at` in `text` blanked there, so our reader reads on as if it were
// none; false when it is malformed.
bool blankLate(QByteArray& text, qsizetype at, Declaration& d, XmlText& x)
{
    d = declarationOf(QByteArrayView(text).sliced(at));
    x.expat = Reads::No;
    if (!d.ok) {
        x.ours = false;
        return false;
    }
    std::fill(text.begin() + at, text.begin() + at + d.end, ' ');
    d.end = 0;
    return true;
}

} // namespace

XmlText prepareXmlText(const QByteArray& data)
{
    XmlText x;
    const Start start = startOf(data);
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    if (start.family != Family::Utf8) {
        x.utf16 = true;
        // Expat takes no UTF-16 of odd length, nor a lone surrogate.
        if (body.size() % 2 || !fromUtf16(body, start.family == Family::Utf16LE, x.owned, x.stopped)) {
            x.ours = false;
            x.expat = Reads::No;
            return x;
        }
        Declaration d = declarationOf(x.owned);
        if (!d.present) {
            const qsizetype at = lateDeclaration(x.owned, x.stopped);
            if (x.stopped || (at >= 0 && !blankLate(x.owned, at, d, x)))
                return x;
        }
        const bool little = start.family == Family::Utf16LE;
        if (d.present
            && (!d.ok
                || !(d.encoding.isEmpty() || sameName(d.encoding, "UTF-16")
                    || sameName(d.encoding, little ? "UTF-16LE" : "UTF-16BE")))) {
            x.ours = false;
            x.expat = Reads::No;
            return x;
        }
        x.standalone = d.standalone;
        x.text = QByteArrayView(x.owned).sliced(d.end);
        return x;
    }
    Declaration d = declarationOf(body);
    QByteArray& blanked = x.blanked;
    if (!d.present) {
        const qsizetype at = lateDeclaration(body, x.stopped);
        if (x.stopped)
            return x;
        if (at >= 0) {
            blanked = body.toByteArray();
            if (!blankLate(blanked, at, d, x))
                return x;
        }
    }
    if (d.present && !d.ok) {
        x.ours = false;
        x.expat = Reads::No;
        return x;
    }
    x.standalone = d.standalone;
    const QByteArrayView rest = blanked.isEmpty() ? body.sliced(d.end) : QByteArrayView(blanked);
    x.text = rest;
    const QByteArrayView e = d.encoding;
    if (e.isEmpty() || sameName(e, "UTF-8"))
        return x;
    // A mark says UTF-8 whatever the declaration names; what expat then does hangs on it.
    if (start.mark)
        x.expat = Reads::Maybe;
    if (e.size() >= 6 && sameName(e.first(6), "UTF-16")) {
        x.ours = false;
        x.expat = Reads::No;
        return x;
    }
    if ((e.size() >= 6 && sameName(e.first(6), "UTF-32")) || (e.size() >= 5 && sameName(e.first(5), "UCS-2"))
        || (e.size() >= 5 && sameName(e.first(5), "UCS-4")) || (e.size() >= 9 && sameName(e.first(9), "ISO-10646"))) {
        x.ours = false;
        x.expat = Reads::Maybe;
        return x;
    }
    if (sameName(e, "US-ASCII")) {
        x.asciiOnly = !start.mark;
        return x;
    }
    if (sameName(e, "ISO-8859-1")) {
        if (!fromLatin1(rest, x.owned)) {
            x.stopped = true;
            return x;
        }
        x.text = x.owned;
        return x;
    }
    // A name expat does not know goes to Python's codecs; ours reads what Qt decodes, and
    // a name no decoder knows as UTF-8, as libplist reads every list.
    x.expat = Reads::Maybe;
    if (sameName(e, "ASCII") || sameName(e, "UTF8"))
        return x;
    QStringDecoder other(e.toByteArray().constData());
    if (other.isValid()) {
        if (!fromOther(rest, other, x.owned)) {
            x.stopped = true;
            return x;
        }
        x.text = x.owned;
    }
    return x;
}

bool opensXmlMarkup(const QByteArray& data)
{
    const Start start = startOf(data);
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    const qsizetype width = start.family == Family::Utf8 ? 1 : 2;
    const qsizetype n = body.size() / width;
    auto at = [&](qsizetype k) -> char32_t {
        if (width == 1)
            return uchar(body[k]);
        const uchar a = uchar(body[2 * k]), b = uchar(body[2 * k + 1]);
        return start.family == Family::Utf16LE ? char32_t(a | (b << 8)) : char32_t(b | (a << 8));
    };
    qsizetype k = 0;
    while (k < n && (at(k) == ' ' || at(k) == '\t' || at(k) == '\r' || at(k) == '\n'))
        ++k;
    if (k + 1 >= n || at(k) != '<')
        return false;
    // OpenStep data is '<', hex digits and blanks, '>'.
    for (++k; k < n; ++k) {
        const char32_t c = at(k);
        if (c == '>')
            return false;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    }
    return false;
}

} // namespace Platform::PropertyList
