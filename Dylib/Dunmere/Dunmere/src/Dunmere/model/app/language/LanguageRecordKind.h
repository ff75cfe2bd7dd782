#pragma once
#include "Dunmere/model/EngineRecordKind.h"

// Kind tags of the language and development-junk rows.
namespace LanguageRecordKind {
enum : int {
    LanguageEntity = 1400,
    LangAppInfo = 1401,
    DevJunkAppInfo = 1402,
    AppDevelopmentJunkEntity = 1403,
    OSXLangsGroup = 1404,
};
} // namespace LanguageRecordKind
