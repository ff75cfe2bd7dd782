/*
 * Translates media categories between number, localisation key and media-type numbers by scanning
 * one constant table. The two directions fall back differently: an unknown number becomes the
 * first row's key, an unknown key becomes 32. The fallback keys are tested before the table, so a
 * round trip can change the number: 130 gives "Category_Photos", and that key gives 32.
 */
#include "RovoRodozoz/Shell/CommonEnum.h"

#include <initializer_list>

namespace RovoRodozoz::CommonEnum {

namespace {
struct Category {
    qint64 number;
    const char* key;
    std::initializer_list<qint64> mediaTypes;
};

// The first row doubles as the answer for unknown numbers, so it has to stay first.
const Category kCategories[] = {
    { 1, "Category_Summary", {} },
    { 2, "Category_Playlist", {} },
    { 3, "Category_Music", { 1 } },
    { 4, "Category_iBooks", { 4194304, 8388608 } },
    { 5, "Category_Applications", {} },
    { 6, "Category_Dunmere", {} },
    { 7, "Category_Storage", {} },
    { 31, "Category_PodCasts", { 4, 6 } },
    { 32, "Category_Ringtone", { 16384 } },
    { 33, "Category_Audiobook", { 8 } },
    { 34, "Category_VoiceMemos", {} },
    { 51, "Category_Movies", { 2 } },
    { 52, "Category_TVShow", { 96, 64 } },
    { 53, "Category_MusicVideo", { 32 } },
    { 55, "Category_iTunesU", { 2097153, 2097154 } },
    { 130, "Category_Photos", {} },
};

// Keys that name no number of their own.
constexpr qint64 kFallbackCategory = 32;
const char* const kFallbackKeys[] = { "Category_iTunesLib", "Category_iTunesLibPlayList", "Category_Photos" };

const Category* find(qint64 number)
{
    for (const Category& c : kCategories)
        if (c.number == number)
            return &c;
    return nullptr;
}
} // namespace

QString categoryEnumToString(qint64 category)
{
    const Category* c = find(category);
    return QString::fromLatin1(c ? c->key : kCategories[0].key);
}

qint64 categoryStringToEnum(const QString& key)
{
    for (const char* fallback : kFallbackKeys)
        if (key == QLatin1String(fallback))
            return kFallbackCategory;
    for (const Category& c : kCategories)
        if (key == QLatin1String(c.key))
            return c.number;
    return kFallbackCategory;
}

std::optional<QList<qint64>> categoryNodeToMediaTyps(qint64 category)
{
    const Category* c = find(category);
    // An unknown number and a category with an empty list both end here: 999 and 5 give nullopt,
    // while 52 gives 96, 64.
    if (!c || c->mediaTypes.size() == 0)
        return std::nullopt;
    return QList<qint64>(c->mediaTypes.begin(), c->mediaTypes.end());
}

} // namespace RovoRodozoz::CommonEnum
