/*
 * Turns a free-form language name into one of a fixed set of codes, and a code into the icon and
 * display name shown for it. Both steps are driven by tables: languageIdentify scans kCodeRules
 * from the top and returns the first hit, while fillLocalized looks for an exact code in kLooks.
 * The code is the only link between the two, so a code added to the first table needs a row in the
 * second. An entity must already carry its code when fillLocalized is called.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/model/app/language/LanguageEntity.h"

#include "Platform/Localization.h"

namespace {

// Contains ignores case and matches anywhere in the name; Equals compares the whole name and
// respects case.
enum class Test { Contains, Equals };

// text is what the name is tested against and code is what the caller gets back. The two may
// differ, as in "zh", which yields "zh_CN".
struct CodeRule {
    const char* text;
    Test test;
    const char* code;
};

// Tried in order; the short codes are matched inside the whole name, so the
// first code a name contains wins.
const CodeRule kCodeRules[] = {
    { "en", Test::Contains, "en" },
    { "english", Test::Contains, "en" },
    { "ar", Test::Contains, "ar" },
    { "ca", Test::Contains, "ca" },
    { "cs", Test::Contains, "cs" },
    { "da", Test::Contains, "da" },
    { "de", Test::Contains, "de" },
    { "el", Test::Contains, "el" },
    { "es_MX", Test::Equals, "es_MX" },
    { "es", Test::Contains, "es" },
    { "fi", Test::Contains, "fi" },
    { "fr", Test::Contains, "fr" },
    { "french", Test::Equals, "fr" },
    { "he", Test::Contains, "he" },
    { "hr", Test::Contains, "hr" },
    { "hu", Test::Contains, "hu" },
    { "id", Test::Contains, "id" },
    { "it", Test::Contains, "it" },
    { "italian", Test::Equals, "it" },
    { "ja", Test::Contains, "ja" },
    { "ko", Test::Contains, "ko" },
    { "ms", Test::Contains, "ms" },
    { "nl", Test::Contains, "nl" },
    { "no", Test::Contains, "no" },
    { "pl", Test::Contains, "pl" },
    { "pt_PT", Test::Equals, "pt_PT" },
    { "pt_BR", Test::Contains, "pt_BR" },
    { "pt", Test::Contains, "pt" },
    { "ro", Test::Contains, "ro" },
    { "ru", Test::Contains, "ru" },
    { "sk", Test::Contains, "sk" },
    { "sv", Test::Contains, "sv" },
    { "th", Test::Contains, "th" },
    { "tr", Test::Contains, "tr" },
    { "uk", Test::Contains, "uk" },
    { "vi", Test::Contains, "vi" },
    { "zh_Hans_HK", Test::Contains, "zh_Hans_HK" },
    { "zh_TW", Test::Contains, "zh_TW" },
    { "zh", Test::Contains, "zh_CN" },
};

// Ties a code to an image name and a localization key, both resolved only when fillLocalized picks
// the row.
struct Look {
    const char* code;
    const char* image;
    const char* nameKey;
};

// Row order does not matter here, since codes are compared whole. Each code kCodeRules can return
// has a row, and so does the "unknown" fallback.
const Look kLooks[] = {
    { "en", "app_lag_icon_english", "appLanguages_english" },
    { "ar", "app_lag_icon_arab", "appLanguages_Arabic" },
    { "ca", "app_lag_icon_catalonia", "appLanguages_Catalan" },
    { "cs", "app_lag_icon_czech", "appLanguages_Czech" },
    { "da", "app_lag_icon_denmark", "appLanguages_Danish" },
    { "de", "app_lag_icon_germany", "appLanguages_German" },
    { "el", "app_lag_icon_greece", "appLanguages_Greek" },
    { "es_MX", "app_lag_icon_mexico", "appLanguages_Mexican" },
    { "es", "app_lag_icon_spain", "appLanguages_Spanish" },
    { "fi", "app_lag_icon_finland", "appLanguages_Finnish" },
    { "fr", "app_lag_icon_france", "appLanguages_French" },
    { "he", "app_lag_icon_hebrew", "appLanguages_Hebrew" },
    { "hr", "app_lag_icon_croatia", "appLanguages_Croatian" },
    { "hu", "app_lag_icon_hungary", "appLanguages_Hungarian" },
    { "id", "app_lag_icon_indonesia", "appLanguages_Indonesian" },
    { "it", "app_lag_icon_italy", "appLanguages_Italian" },
    { "ja", "app_lag_icon_japan", "appLanguages_Japanese" },
    { "ko", "app_lag_icon_korea", "appLanguages_Korean" },
    { "ms", "app_lag_icon_malay", "appLanguages_Malay" },
    { "nl", "app_lag_icon_netherlands", "appLanguages_Dutch" },
    { "no", "app_lag_icon_norway", "appLanguages_Norwegian" },
    { "pl", "app_lag_icon_polska", "appLanguages_Polish" },
    { "pt_PT", "app_lag_icon_portugal", "appLanguages_Portuguese" },
    { "pt", "app_lag_icon_portugal", "appLanguages_Portuguese" },
    { "ro", "app_lag_icon_romania", "appLanguages_Romanian" },
    { "ru", "app_lag_icon_russia", "appLanguages_Russian" },
    { "sk", "app_lag_icon_slovakia", "appLanguages_Slovak" },
    { "sv", "app_lag_icon_sweden", "appLanguages_Svenska" },
    { "th", "app_lag_icon_thailand", "appLanguages_Thai" },
    { "tr", "app_lag_icon_turkey", "appLanguages_Turkish" },
    { "uk", "app_lag_icon_ukraine", "appLanguages_Ukrainian" },
    { "vi", "app_lag_icon_vietnam", "appLanguages_Vietnamese" },
    { "zh_CN", "app_lag_icon_china", "appLanguages_Simplified_Chinese" },
    { "zh_TW", "app_lag_icon_taiwan", "appLanguages_Traditional_Chinese" },
    { "zh_Hans_HK", "app_lag_icon_hongkong", "appLanguages_Simplified_Chinese" },
    { "pt_BR", "app_lag_icon_brazil", "appLanguages_Brazilian_Portuguese" },
    { "unknown", "app_lag_default", "appLanguages_Other" },
};

} // namespace

// The result depends on rule order as much as on the name. "zh_tw" passes the rules down to
// "zh_TW", which matches without regard to case, and returns "zh_TW"; "zh-hans" fails that one and
// falls through to "zh", giving "zh_CN". A longer code therefore has to stand above the shorter
// one it contains.
QString AppOperation::languageIdentify(const QString& name)
{
    for (const CodeRule& rule : kCodeRules) {
        const QString text = QLatin1String(rule.text);
        const bool holds = rule.test == Test::Equals ? name == text : name.contains(text, Qt::CaseInsensitive);
        if (holds)
            return QLatin1String(rule.code);
    }
    // Also the answer for an empty name, since no rule text is empty.
    return QStringLiteral("unknown");
}

// Reads the code already stored in row and sets icon and name from the matching line. A code
// without a line leaves both as they were.
void AppOperation::fillLocalized(LanguageEntity& row)
{
    const QString code = row.langIdentify();
    for (const Look& look : kLooks) {
        if (code == QLatin1String(look.code)) {
            row.setLangIcon(ExtendTool::getImage(QLatin1String(look.image)));
            row.setLangName(Platform::localized(QLatin1String(look.nameKey)));
            return;
        }
    }
}
