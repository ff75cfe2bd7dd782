/*
 * Parses OpenStep and ".strings" text by recursive descent over one QString, making QVariants or
 * only checking the text. The bytes are decoded first, then a reader moves a single cursor
 * forward, its methods calling each other for nested containers. Failure travels in a flag tested
 * after the calls, because an empty QVariant is also a good answer when nothing is built. A stop
 * request becomes such a failure with the cursor at the end, so loops run out by their own bounds
 * tests.
 */
#include "Platform/PropertyLists/OpenStepText.h"
#include "Platform/Dispatch.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/WalkContext.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace Platform::PropertyList {

namespace {

// Keeps a reference to the text, so the string must outlive the reader. The state is not reset, so
// a reader serves one document() call.
class OpenStepReader {
public:
    // `build` false: the text is only parsed (a check), no value made.
    explicit OpenStepReader(const QString& t, bool building = true)
        : s(t)
        , build(building)
    {
    }

    // Given up for nesting deeper than kMaxDepth, or for the thread's stop flag, rather
    // than for the text.
    bool declined() const { return nestedTooDeep || stopped; }

    // The first character past blanks and comments picks the form. A lone word such as hello is
    // taken as the start of a pair and refused, since pairs() wants a "=" or ";" after it.
    QVariant document(bool* ok)
    {
        skip();
        QVariant result;
        if (pos < s.size() && s[pos] != QLatin1Char('{') && s[pos] != QLatin1Char('(') && s[pos] != QLatin1Char('<')) {
            // ".strings" form: key = value; pairs without braces.
            QVariantMap m;
            if (!pairs(m, QChar())) {
                letGo(std::move(m));
                return fail(ok);
            }
            result = m;
        } else if (pos >= s.size()) {
            // Blanks and comments alone read as an empty dictionary. An unclosed comment also
            // leaves pos at the end and comes here; the test of good below refuses it.
            result = QVariantMap();
        } else {
            result = value();
            if (!good)
                return fail(ok);
        }
        skip();
        if (!good || pos != s.size())
            return fail(ok);
        if (ok)
            *ok = true;
        return result;
    }

private:
    const QString& s;
    const bool build;
    qsizetype pos = 0;
    int depth = 0;
    // Not set back to true within a read. pairs() may also fail by its return value alone, with
    // this still true.
    bool good = true;
    bool nestedTooDeep = false;
    bool stopped = false;
    qsizetype nextStopTest = kCharsPerStopTest;

    // As the XML reader: the stop flag once each kCharsPerStopTest characters, wherever
    // the read is; a stop ends it as a failure the caller declines.
    static constexpr qsizetype kCharsPerStopTest = qsizetype(1) << 16;
    // Must be tested before s[pos] is read, for a stop moves pos to the end. That move also fails
    // the bounds tests in the callers' loops, so the whole recursion unwinds without reading more.
    bool going()
    {
        if (pos < nextStopTest)
            return true;
        nextStopTest = pos + kCharsPerStopTest;
        if (WalkContext::stopRequested()) {
            stopped = true;
            good = false;
            pos = s.size();
        }
        return !stopped;
    }

    static bool isHex(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }

    QVariant fail(bool* ok)
    {
        if (ok)
            *ok = false;
        return QVariant();
    }

    // A container given up: freed on a background queue after a stop, for freeing the
    // millions of items a large list may hold by then takes longer than a Stop may wait.
    template <typename Container> void letGo(Container&& c)
    {
        constexpr qsizetype kFreedHere = qsizetype(1) << 12;
        if (stopped && c.size() > kFreedHere)
            Dispatch::global([c = std::move(c)] {}, Dispatch::Priority::Background);
    }

    // Leaves pos on the first character of a token or at the end. A lone "/" stays in place, as it
    // can start a bare string.
    void skip()
    {
        while (pos < s.size() && going()) {
            const QChar c = s[pos];
            if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('/')) {
                while (pos < s.size() && going() && s[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('*')) {
                // Looked for a stop test's width at a time; a window holds one more
                // character, so a "*/" across its edge is found.
                pos += 2;
                qsizetype end = -1;
                while (end < 0 && pos < s.size() && going()) {
                    const qsizetype width = std::min(s.size() - pos, kCharsPerStopTest);
                    end = QStringView(s).sliced(pos, std::min(s.size() - pos, width + 1)).indexOf(u"*/");
                    if (end < 0)
                        pos += width;
                    else
                        end += pos;
                }
                if (end < 0) {
                    good = false;
                    pos = s.size();
                    return;
                }
                pos = end + 2;
            } else {
                return;
            }
        }
    }

    static bool bareChar(QChar c)
    {
        // Letters and digits of any script count. With "/" in the set, a//b is one bare string,
        // while // at the start of a token is taken by skip() as a comment.
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')
            || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char('+');
    }

    // Reads up to `close`, which it consumes, or to the end of the text when `close` is null. The
    // ";" is needed after the last pair too, so "{a=1}" fails. A false return may leave good true,
    // so the caller must act on the return value.
    bool pairs(QVariantMap& m, QChar close)
    {
        for (;;) {
            skip();
            if (!good)
                return false;
            if (pos >= s.size())
                return close.isNull();
            if (!close.isNull() && s[pos] == close) {
                ++pos;
                return true;
            }
            const QVariant key = string();
            if (!good)
                return false;
            skip();
            if (pos < s.size() && s[pos] == QLatin1Char(';')) {
                // "key;" in .strings means key = key.
                ++pos;
                // insert() replaces, so the last of two equal keys wins, here and below.
                if (build)
                    m.insert(key.toString(), key);
                continue;
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('='))
                return false;
            ++pos;
            skip();
            const QVariant v = value();
            if (!good)
                return false;
            skip();
            if (pos >= s.size() || s[pos] != QLatin1Char(';'))
                return false;
            ++pos;
            if (build)
                m.insert(key.toString(), v);
        }
    }

    QVariant value()
    {
        skip();
        if (pos >= s.size()) {
            good = false;
            return {};
        }
        const QChar c = s[pos];
        if (c == QLatin1Char('{') || c == QLatin1Char('(')) {
            // Bounds the recursion through dictionary() and array(). Siblings do not add up, since
            // depth drops again when a container ends.
            if (++depth > kMaxDepth) {
                good = false;
                nestedTooDeep = true;
                return {};
            }
            ++pos;
            const QVariant v = c == QLatin1Char('{') ? dictionary() : array();
            --depth;
            return v;
        }
        if (c == QLatin1Char('<')) {
            ++pos;
            QByteArray hex;
            qsizetype digits = 0;
            // Blanks may stand between digits, so "<0f a1>" gives the bytes 0F and A1. Another
            // character ends the loop with pos on it, and the test for ">" below refuses it, as it
            // does the odd digit count of "<0fa>".
            while (pos < s.size() && going() && s[pos] != QLatin1Char('>')) {
                if (isHex(s[pos])) {
                    ++digits;
                    if (build)
                        hex.append(char(s[pos].unicode()));
                } else if (!s[pos].isSpace()) {
                    break;
                }
                ++pos;
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('>') || digits % 2) {
                good = false;
                return {};
            }
            ++pos;
            return build ? QVariant(QByteArray::fromHex(hex)) : QVariant();
        }
        return string();
    }

    QVariant dictionary()
    {
        QVariantMap m;
        if (!pairs(m, QLatin1Char('}'))) {
            // pairs() can fail on a missing "=" or ";" without touching good, and the callers of
            // value() look only at good.
            good = false;
            letGo(std::move(m));
            return {};
        }
        return m;
    }

    // Entered after the "(". "()" is empty and "(a, b,)" holds two items, but "(,)" fails because
    // value() finds no string at the comma.
    QVariant array()
    {
        QVariantList l;
        skip();
        if (pos < s.size() && s[pos] == QLatin1Char(')')) {
            ++pos;
            return l;
        }
        for (;;) {
            QVariant v = value();
            if (!good) {
                letGo(std::move(l));
                return {};
            }
            if (build)
                l.append(std::move(v));
            skip();
            const bool comma = pos < s.size() && s[pos] == QLatin1Char(',');
            if (comma) {
                ++pos;
                skip();
            }
            // A trailing comma before ")" is allowed.
            if (pos < s.size() && s[pos] == QLatin1Char(')')) {
                ++pos;
                return l;
            }
            if (!comma) {
                good = false;
                letGo(std::move(l));
                return {};
            }
        }
    }

    // Either quote may open a string, and the other is then plain text: 'a"b' holds three
    // characters. Without a quote, a run of at least one bareChar() character is taken.
    QVariant string()
    {
        if (pos >= s.size()) {
            good = false;
            return {};
        }
        const QChar q = s[pos];
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            ++pos;
            QString out;
            auto put = [&](QChar c) {
                if (build)
                    out += c;
            };
            while (pos < s.size() && going() && s[pos] != q) {
                QChar c = s[pos++];
                if (c == QLatin1Char('\\') && pos < s.size()) {
                    const QChar e = s[pos++];
                    switch (e.unicode()) {
                    case 'n':
                        put(QLatin1Char('\n'));
                        break;
                    case 't':
                        put(QLatin1Char('\t'));
                        break;
                    case 'r':
                        put(QLatin1Char('\r'));
                        break;
                    case 'a':
                        put(QChar(7));
                        break;
                    case 'b':
                        put(QChar(8));
                        break;
                    case 'f':
                        put(QChar(12));
                        break;
                    case 'v':
                        put(QChar(11));
                        break;
                    case 'U':
                    case 'u': {
                        // At most four hex digits make one UTF-16 unit: \U00e9 gives 0xE9. A
                        // character past U+FFFF takes two escapes, one for each surrogate.
                        int n = 0, k = 0;
                        while (k < 4 && pos < s.size() && isHex(s[pos])) {
                            n = n * 16 + QString(s[pos]).toInt(nullptr, 16);
                            ++pos;
                            ++k;
                        }
                        put(QChar(char16_t(n)));
                        break;
                    }
                    default:
                        // Up to three octal digits: \101 is 1*64 + 0*8 + 1 = 65, "A". The largest,
                        // \777, is 511 and fits one unit.
                        if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                            int n = e.unicode() - '0', k = 1;
                            while (
                                k < 3 && pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('7')) {
                                n = n * 8 + (s[pos].unicode() - '0');
                                ++pos;
                                ++k;
                            }
                            put(QChar(char16_t(n)));
                        } else {
                            put(e);
                        }
                    }
                } else {
                    put(c);
                }
            }
            if (pos >= s.size()) {
                good = false;
                return {};
            }
            ++pos;
            return build ? QVariant(out) : QVariant();
        }
        const qsizetype start = pos;
        while (pos < s.size() && going() && bareChar(s[pos]))
            ++pos;
        // After a stop pos is the end of the text, so the slice below would be all the rest and no
        // bare string.
        if (pos == start || stopped) {
            good = false;
            return {};
        }
        return build ? QVariant(s.mid(start, pos - start)) : QVariant();
    }
};

// The text of an OpenStep list, decoded a stop test's width at a time (a large text takes
// longer to decode than a Stop may wait), the flag tested before each piece but the first;
// nothing on a stop.
std::optional<QString> decodeText(const QByteArray& data)
{
    constexpr qsizetype kBytesPerStopTest = qsizetype(1) << 16;
    QByteArrayView b = data;
    auto encoding = QStringConverter::Utf8;
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        encoding = b.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        b = b.sliced(2);
    }
    // One decoder serves the whole text: it carries an incomplete character from one piece to the
    // next, so a cut at 65,536 bytes may fall inside one.
    QStringDecoder dec(encoding);
    // Each byte is at most one unit: the text never moves as it grows.
    QString t;
    t.reserve(encoding == QStringConverter::Utf8 ? b.size() : b.size() / 2 + 1);
    for (qsizetype from = 0; from < b.size(); from += kBytesPerStopTest) {
        if (from > 0 && WalkContext::stopRequested())
            return std::nullopt;
        t += dec(b.sliced(from, std::min(kBytesPerStopTest, b.size() - from)));
    }
    // Left in place, the mark is neither a blank nor an opening brace, so document() would try the
    // pairs form and refuse the list.
    if (encoding == QStringConverter::Utf8 && t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}

} // namespace

// `value` is written only on success. A stop while decoding or reading, and nesting past the
// bound, give Declined, so that NotAList speaks of the text alone.
Outcome readOpenStep(const QByteArray& data, QVariant* value)
{
    const std::optional<QString> text = decodeText(data);
    if (!text)
        return Outcome::Declined;
    bool ok = false;
    OpenStepReader reader(*text, value != nullptr);
    QVariant v = reader.document(&ok);
    if (!ok)
        return reader.declined() ? Outcome::Declined : Outcome::NotAList;
    if (value)
        *value = std::move(v);
    return Outcome::Read;
}

QVariant parseOpenStep(const QString& text, bool* ok)
{
    OpenStepReader r(text);
    return r.document(ok);
}

} // namespace Platform::PropertyList
