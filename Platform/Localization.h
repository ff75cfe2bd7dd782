#pragma once
#include <QString>

namespace Platform {

// The text for key from <lang>.lproj/Localizable.strings of the main bundle, the
// language being the first "AppleLanguages" of the user defaults (else "en").
// The key is its own default.
QString localized(const QString& key);
// Forget the loaded tables (after the resources change); a changed language
// needs no reset, it shows at the next call.
void resetLocalization();

} // namespace Platform
