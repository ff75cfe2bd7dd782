/*
 * Splits and joins paths purely as text, by the last slash and the last dot.
 */
#include "Corvath/util/PathText.h"

#include "Platform/Paths.h"

namespace PathText {

QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Cuts out the name first, so a dot in a folder name does not count: "a.b/c" has no extension.
QString extension(const QString& path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString join(const QString& base, const QString& name)
{
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + name;
}

QString home(const QString& below) { return join(Platform::homeDirectory(), below); }

} // namespace PathText
