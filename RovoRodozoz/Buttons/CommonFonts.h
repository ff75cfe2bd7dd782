#pragma once
#include <QFont>

namespace RovoRodozoz {

// The application's one table of interface fonts: "Myriad Pro" at weight 3 in every even
// size from 8 to 56 points, and two 12-point text fonts. Filled once when made.
class CommonFonts {
public:
    static CommonFonts& shared();
    CommonFonts(const CommonFonts&) = delete;
    CommonFonts& operator=(const CommonFonts&) = delete;

    void initFonts();

    QFont fileExistTextFont() const { return m_fileExistTextFont; }
    void setFileExistTextFont(const QFont& font) { m_fileExistTextFont = font; }
    QFont fileNonExistTextFont() const { return m_fileNonExistTextFont; }
    void setFileNonExistTextFont(const QFont& font) { m_fileNonExistTextFont = font; }

    // fontN for every even N from 8 to 56; any other size gives the nearest even one in range.
    QFont font(int size) const;
#define RRZ_FONT_SIZE(n)                                                                                               \
    QFont font##n() const { return font(n); }
    RRZ_FONT_SIZE(8)
    RRZ_FONT_SIZE(10)
    RRZ_FONT_SIZE(12)
    RRZ_FONT_SIZE(14)
    RRZ_FONT_SIZE(16)
    RRZ_FONT_SIZE(18)
    RRZ_FONT_SIZE(20)
    RRZ_FONT_SIZE(22)
    RRZ_FONT_SIZE(24)
    RRZ_FONT_SIZE(26)
    RRZ_FONT_SIZE(28)
    RRZ_FONT_SIZE(30)
    RRZ_FONT_SIZE(32)
    RRZ_FONT_SIZE(34)
    RRZ_FONT_SIZE(36)
    RRZ_FONT_SIZE(38)
    RRZ_FONT_SIZE(40)
    RRZ_FONT_SIZE(42)
    RRZ_FONT_SIZE(44)
    RRZ_FONT_SIZE(46)
    RRZ_FONT_SIZE(48)
    RRZ_FONT_SIZE(50)
    RRZ_FONT_SIZE(52)
    RRZ_FONT_SIZE(54)
    RRZ_FONT_SIZE(56)
#undef RRZ_FONT_SIZE

private:
    CommonFonts();
    static constexpr int Count = 25;

    QFont m_fileExistTextFont;
    QFont m_fileNonExistTextFont;
    QFont m_sized[Count]; // 8, 10, ... 56
};

} // namespace RovoRodozoz
