#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The seven icon fonts by kind, and the registration of an icon font file found in a
// folder at run time.
enum IconFontKind : unsigned {
    IconFontAwesome = 0,
    IconFontOpenIconic = 1,
    IconFontIonicons = 2,
    IconFontOcticons = 3,
    IconFontThemify = 4,
    IconFontMapIcons = 5,
    IconFontMaterial = 6,
};

// The font name of every kind, in kind order.
extern const QStringList FontNames;

class FontLoader {
public:
    // The name of the kind; null for a kind past the table's last entry.
    static QString getFontName(unsigned kind);
    // Registers the first ".ttf" of the folder whose lower-cased name contains the
    // lower-cased font name; failures are swallowed.
    static void loadFont(const QString& name, const QString& folder);
    // The icon font of the kind at the size: the one known, else the one the folder
    // registers; nothing for an unknown kind or when neither has it.
    static std::optional<QFont> iconFromFonts(unsigned kind, const QString& folder, double size);
    // Registers every "otf" and "ttf" of the main bundle whose base name is in the list.
    static void loadFonts(const QStringList& names);
    // The glyph of the icon name in the kind's table (null when it has none); past the
    // seventh kind the name itself.
    static QString getIconCodeFromFonts(const QString& name, unsigned kind);
    // The glyph of the icon name drawn in the kind's font (colour: the default text colour
    // when invalid), at the glyph's own size; null when the glyph, the font or the size is
    // missing. Past the seventh kind the name itself is drawn, in the system font.
    static QImage iconFromFonts(
        unsigned kind, const QString& folder, const QColor& color, const QString& code, double size);
};
