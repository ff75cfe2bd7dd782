/*
 * Maps icon names to one-character strings holding the code point an icon font uses for that
 * glyph. Each font has its own table, reached directly or through a numeric kind. The tables are
 * constant once built and are handed out by reference, so callers share them. The same name can
 * stand for different codes in two tables, so a code has to be drawn with the font its table
 * belongs to.
 */
#include "Corvath/util/FontIconCode.h"

#include <initializer_list>
#include <utility>

// Each code is a single UTF-16 unit, so code points above 0xFFFF do not fit. If a name is listed
// twice, the later entry wins.
static QHash<QString, QString> table(std::initializer_list<std::pair<const char*, char16_t>> entries)
{
    QHash<QString, QString> t;
    for (const auto& [name, code] : entries)
        t.insert(QString::fromLatin1(name), QString(QChar(code)));
    return t;
}

// Function-local statics: built once, also when first asked from two threads.
const QHash<QString, QString>& FontIconCode::fontAwesome()
{
    // Looking up "music" gives the string holding U+F001.
    static const QHash<QString, QString> t
        = table({ { "music", 0xF001 }, { "messages", 0xF27A }, { "contacts", 0xF2BA }, { "bell-o", 0xF0A2 },
            { "podcast", 0xF2CE }, { "flash", 0xF0E7 }, { "info-circle", 0xF05A } });
    return t;
}

const QHash<QString, QString>& FontIconCode::material()
{
    // "messages" and "phone.iphone" share 0xE325, so a code cannot be turned back into one name.
    static const QHash<QString, QString> t
        = table({ { "messages", 0xE325 }, { "laptop.mac", 0xE320 }, { "tablet.mac", 0xE331 }, { "speaker", 0xE32D },
            { "cloud.queue", 0xE2C2 }, { "schedule", 0xE8B5 }, { "audiotrack", 0xE3A1 }, { "local.movies", 0xE54D },
            { "music.video", 0xE063 }, { "movie", 0xE02C }, { "tv", 0xE333 }, { "school", 0xE80C }, { "apps", 0xE5C3 },
            { "explore", 0xE87A }, { "class", 0xE86E }, { "queue.music", 0xE03D }, { "videocam", 0xE04B },
            { "call", 0xE0B0 }, { "import.contacts", 0xE0E0 }, { "voicemail", 0xE0D9 }, { "keyboard.voice", 0xE31D },
            { "insert.photo", 0xE251 }, { "cached", 0xE86A }, { "delete", 0xE872 }, { "print", 0xE8AD },
            { "search", 0xE8B6 }, { "settings", 0xE8B8 }, { "playlist.add", 0xE03B }, { "add", 0xE145 },
            { "add.circle.outline", 0xE148 }, { "clear", 0xE14C }, { "create", 0xE150 }, { "remove", 0xE15B },
            { "keyboard.arrow.down", 0xE313 }, { "keyboard.arrow.up", 0xE316 }, { "keyboard.arrow.right", 0xE315 },
            { "keyboard.arrow.left", 0xE314 }, { "laptop", 0xE31E }, { "phone.iphone", 0xE325 } });
    return t;
}

const QHash<QString, QString>& FontIconCode::iconic()
{
    // Empty, like the next four tables: value() gives a null string for whatever name is asked.
    static const QHash<QString, QString> t;
    return t;
}

const QHash<QString, QString>& FontIconCode::ionicons()
{
    static const QHash<QString, QString> t;
    return t;
}

const QHash<QString, QString>& FontIconCode::mapIcons()
{
    static const QHash<QString, QString> t;
    return t;
}

const QHash<QString, QString>& FontIconCode::octicons()
{
    static const QHash<QString, QString> t;
    return t;
}

const QHash<QString, QString>& FontIconCode::themify()
{
    static const QHash<QString, QString> t;
    return t;
}

// Null means an unknown kind, while a known kind without icons gives a pointer to an empty table,
// so callers have to check for null before looking up a name. The numbers do not follow the order
// of the functions above: material is 6, not 1.
const QHash<QString, QString>* FontIconCode::tableOfKind(unsigned kind)
{
    switch (kind) {
    case 0:
        return &fontAwesome();
    case 1:
        return &iconic();
    case 2:
        return &ionicons();
    case 3:
        return &octicons();
    case 4:
        return &themify();
    case 5:
        return &mapIcons();
    case 6:
        return &material();
    default:
        return nullptr;
    }
}
