#include "RovoRodozoz/PageKit/LocalizedFormat.h"

#include "Platform/Localization.h"

namespace RovoRodozoz {

// The length of the placeholder ("%@", "%llu", "%lld", "%d" or "%u") that
// starts at `at`, or 0. A plain scan: a regular expression costs its
// compilation on the first text the window shows.
static qsizetype placeholderAt(QStringView text, qsizetype at)
{
    if (text.at(at) != u'%')
        return 0;
    const QStringView rest = text.mid(at + 1);
    for (const char* spec : { "@", "llu", "lld", "d", "u" }) {
        if (rest.startsWith(QLatin1String(spec)))
            return 1 + qsizetype(qstrlen(spec));
    }
    return 0;
}

QString localizedFormat(const char* key, const QStringList& args)
{
    QString text = Platform::localized(QString::fromLatin1(key));
    qsizetype from = 0;
    for (const QString& a : args) {
        qsizetype at = from, length = 0;
        for (; at < text.size() && (length = placeholderAt(text, at)) == 0; ++at) { }
        if (length == 0)
            break;
        text.replace(at, length, a);
        // An argument that itself holds "%@" is not filled again.
        from = at + a.size();
    }
    return text;
}

} // namespace RovoRodozoz
