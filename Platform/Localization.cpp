#include "Platform/Localization.h"
#include "Platform/Bundle.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"

#include <QMutex>
#include <QVariantMap>

namespace Platform {

namespace {
QMutex g_lock;
bool g_loaded = false;
QVariantMap g_table;

QString currentLanguage()
{
    const QVariant langs = UserDefaults::standard().value(QStringLiteral("AppleLanguages"));
    const QVariantList list = langs.toList();
    QString lang = list.isEmpty() ? QString() : list.first().toString();
    if (lang.isEmpty() || lang.contains(QLatin1Char('/')) || lang.contains(QStringLiteral("..")))
        lang = QStringLiteral("en");
    return lang;
}
} // namespace

QString localized(const QString& key)
{
    QMutexLocker lock(&g_lock);
    if (!g_loaded) {
        g_loaded = true;
        const QString res = Bundle::main().resourcePath();
        const QString lang = currentLanguage();
        auto table = [&res](const QString& l) {
            return PropertyList::read(res + QLatin1Char('/') + l + QStringLiteral(".lproj/Localizable.strings"));
        };
        QVariant t = table(lang);
        // A region variant ("en-GB") falls back to its language, a language we
        // lack to English, as a bundle falls back to its development region.
        if (!t.isValid() && lang.contains(QLatin1Char('-')))
            t = table(lang.section(QLatin1Char('-'), 0, 0));
        if (!t.isValid() && lang != QLatin1String("en"))
            t = table(QStringLiteral("en"));
        g_table = t.toMap();
    }
    const auto it = g_table.constFind(key);
    return it == g_table.cend() ? key : it.value().toString();
}

void resetLocalization()
{
    QMutexLocker lock(&g_lock);
    g_loaded = false;
    g_table.clear();
}

} // namespace Platform
