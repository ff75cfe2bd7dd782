#pragma once
#include <QString>

// Path text as the platform's string class treats it: pure text, no disk access.
// The last component without its extension, as a path operation, is
// ExtendTool::itemNameWithoutExtension.
namespace PathText {

// The text after the last "/"; the whole text when there is none.
QString lastComponent(const QString& path);
// The last component's extension: null for "name" and for a leading-dot name such as
// ".profile", empty for "name.".
QString extension(const QString& path);
// A name without its last extension: "x.tar.gz" gives "x.tar"; ".profile" stays.
QString withoutExtension(const QString& name);
// `base`/`name`; null without a base, so nothing lands at the root by accident.
QString join(const QString& base, const QString& name);
// A path below the user's home folder.
QString home(const QString& below);

} // namespace PathText
