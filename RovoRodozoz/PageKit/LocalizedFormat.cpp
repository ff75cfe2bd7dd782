#include "RovoRodozoz/PageKit/LocalizedFormat.h"

#include "Platform/Localization.h"

#include <QRegularExpression>

namespace RovoRodozoz {

QString localizedFormat(const char* key, const QStringList& args)
{
    QString text = Platform::localized(QString::fromLatin1(key));
    static const QRegularExpression placeholder(QStringLiteral("%(@|llu|lld|d|u)"));
    qsizetype from = 0;
    for (const QString& a : args) {
        const QRegularExpressionMatch m = placeholder.match(text, from);
        if (!m.hasMatch())
            break;
        text.replace(m.capturedStart(), m.capturedLength(), a);
        // An argument that itself holds "%@" is not filled again.
        from = m.capturedStart() + a.size();
    }
    return text;
}

} // namespace RovoRodozoz
