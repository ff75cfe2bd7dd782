#pragma once
#include <QByteArrayView>
#include <QRandomGenerator>
#include <QtEndian>

#include <array>
#include <cstring>
#include <string>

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

// A string's bytes as a 64-bit digest, fed in pieces however the text is cut: our reader's
// strings held against libplist's where only libplist reads a list, without building
// either. Seeded once a process, so no file can be made to match a string it does not hold.
class TextDigest {
public:
    void feed(QByteArrayView t)
    {
        const char* p = t.data();
        qsizetype n = t.size();
        m_length += quint64(n);
        while (m_held > 0 && m_held < 8 && n > 0) {
            m_word |= quint64(uchar(*p++)) << (8 * m_held++);
            --n;
        }
        if (m_held == 8) {
            mix(m_word);
            m_word = 0;
            m_held = 0;
        }
        for (; n >= 8; p += 8, n -= 8)
            mix(qFromLittleEndian<quint64>(p));
        for (; n > 0; --n)
            m_word |= quint64(uchar(*p++)) << (8 * m_held++);
    }

    // The digest of what was fed, as bytes to append to a shape; then starts again.
    void endInto(std::string& shape)
    {
        mix(m_word);
        mix(m_length);
        quint64 h = m_h;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        char b[8];
        qToLittleEndian(h, b);
        shape.append(b, 8);
        *this = TextDigest();
    }

private:
    quint64 m_h = seed();
    quint64 m_word = 0;
    quint64 m_length = 0;
    int m_held = 0;

    static quint64 seed()
    {
        static const quint64 s = QRandomGenerator::system()->generate64();
        return s;
    }

    void mix(quint64 w)
    {
        m_h ^= w;
        m_h *= 0xBF58476D1CE4E5B9ull;
        m_h ^= m_h >> 31;
    }
};

} // namespace Platform::PropertyList::XmlRead
