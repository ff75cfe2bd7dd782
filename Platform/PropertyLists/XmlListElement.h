#pragma once
#include <QByteArrayView>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

// The elements a property list is made of, as the XML readers' listeners tell them apart,
// and the alphabet both readers decode <data> by.
namespace Platform::PropertyList::XmlRead {

// The elements a list is made of, leaves from Key on.
enum class Kind { Plist, Dict, Array, Key, String, Integer, Real, Date, Data, True, False, Other };

inline Kind kindOf(QByteArrayView name)
{
    auto is = [&](const char* s, qsizetype n) { return std::memcmp(name.data(), s, size_t(n)) == 0; };
    switch (name.size()) {
    case 3:
        return is("key", 3) ? Kind::Key : Kind::Other;
    case 4:
        return is("dict", 4) ? Kind::Dict
            : is("real", 4)  ? Kind::Real
            : is("date", 4)  ? Kind::Date
            : is("data", 4)  ? Kind::Data
            : is("true", 4)  ? Kind::True
                             : Kind::Other;
    case 5:
        return is("array", 5) ? Kind::Array : is("false", 5) ? Kind::False : is("plist", 5) ? Kind::Plist : Kind::Other;
    case 6:
        return is("string", 6) ? Kind::String : Kind::Other;
    case 7:
        return is("integer", 7) ? Kind::Integer : Kind::Other;
    default:
        return Kind::Other;
    }
}

// Base64's alphabet: 0-63, -2 for the pad, -1 for any other byte.
inline constexpr std::array<signed char, 256> kBase64 = [] {
    std::array<signed char, 256> t {};
    for (auto& v : t)
        v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[uchar(alphabet[i])] = static_cast<signed char>(i);
    t['='] = -2;
    return t;
}();

// The text of a list's strings and keys, in order, as a 64-bit digest, fed in pieces however
// the text is cut: our reader's strings held against libplist's where only libplist reads a
// list, without building either. Seeded once a process, so no file can be made whose text
// differs and matches; four lanes of 8 bytes, so it costs little beside the pass over the
// text, and next to nothing a string.
class TextDigest {
public:
    void feed(QByteArrayView t)
    {
        m_text += quint64(t.size());
        bytes(t.data(), t.size());
    }

    // Ends one string: the lengths in order tell texts cut otherwise apart.
    void endText()
    {
        m_ends = (m_ends ^ m_text) * 0xC2B2AE3D27D4EB4Full;
        m_text = 0;
    }

    quint64 value() const
    {
        TextDigest d = *this;
        std::memset(d.m_buffer + d.m_held, 0, size_t(kBlock - d.m_held));
        d.block(d.m_buffer);
        // The last block is padded with NULs, which the length tells from the text's own.
        quint64 h = mixed(seed() ^ d.m_length) ^ d.m_ends;
        for (const quint64 lane : d.m_lanes)
            h = mixed(h ^ lane);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 33);
    }

private:
    static constexpr qsizetype kBlock = 32;
    quint64 m_lanes[4]
        = { seed(), seed() ^ 0x9E3779B97F4A7C15ull, seed() ^ 0x3C6EF372FE94F82Aull, seed() ^ 0xDAA66D2C7DDF743Full };
    char m_buffer[kBlock];
    qsizetype m_held = 0;
    quint64 m_length = 0;
    quint64 m_text = 0;
    quint64 m_ends = 0;

    static quint64 seed()
    {
        static const quint64 s = QRandomGenerator::system()->generate64();
        return s;
    }

    static quint64 mixed(quint64 x)
    {
        x *= 0xBF58476D1CE4E5B9ull;
        return x ^ (x >> 31);
    }

    // Each lane's step is one-to-one in its word and in its state, so two texts of as
    // many blocks that differ anywhere end in other lanes; the mixing is left to value().
    static quint64 step(quint64 lane, const char* p)
    {
        return (lane ^ qFromLittleEndian<quint64>(p)) * 0x9FB21C651E98DF25ull;
    }
    void block(const char* p) { blocks(p, 1); }
    void blocks(const char* p, qsizetype n)
    {
        quint64 a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
        for (; n > 0; --n, p += kBlock) {
            a = step(a, p);
            b = step(b, p + 8);
            c = step(c, p + 16);
            d = step(d, p + 24);
        }
        m_lanes[0] = a;
        m_lanes[1] = b;
        m_lanes[2] = c;
        m_lanes[3] = d;
    }

    void bytes(const char* p, qsizetype n)
    {
        m_length += quint64(n);
        if (m_held > 0) {
            const qsizetype take = std::min(n, kBlock - m_held);
            std::memcpy(m_buffer + m_held, p, size_t(take));
            m_held += take;
            p += take;
            n -= take;
            if (m_held < kBlock)
                return;
            block(m_buffer);
            m_held = 0;
        }
        blocks(p, n / kBlock);
        p += n / kBlock * kBlock;
        n %= kBlock;
        if (n > 0)
            std::memcpy(m_buffer, p, size_t(n));
        m_held = n;
    }
};

} // namespace Platform::PropertyList::XmlRead
