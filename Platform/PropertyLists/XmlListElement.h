#pragma once
#include <QByteArrayView>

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

} // namespace Platform::PropertyList::XmlRead
