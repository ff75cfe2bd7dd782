/*
 * Filters bundle identifiers by form and turns those that pass into bundle paths through
 * GeneralUtility's lookup.
 */
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"

#include "Corvath/util/GeneralUtility.h"

#include <QRegularExpression>

namespace RovoRodozoz::CustomAppIdentifiers {

bool isAcceptable(const QString& identifier)
{
    // \A and \z bind the whole string, where $ would let a trailing newline through; at least one
    // dot is needed, so "foo" fails and "org.foo" passes.
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+\\z"));
    if (identifier.isEmpty() || identifier.size() > 255 || !form.match(identifier).hasMatch())
        return false;
    return !identifier.startsWith(QLatin1String("com.apple."), Qt::CaseInsensitive);
}

QStringList resolvedPaths(const QStringList& identifiers)
{
    QStringList paths;
    for (const QString& id : identifiers) {
        if (!isAcceptable(id))
            continue;
        const QString path = GeneralUtility::appAbsolutePathWithIdentifier(id);
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

} // namespace RovoRodozoz::CustomAppIdentifiers
