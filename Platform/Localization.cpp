#include "Platform/Localization.h"
#include "Platform/Bundle.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include <sys/stat.h>

namespace Platform {

namespace {
QMutex g_lock;
// One table per language, loaded when first asked for.
QHash<QString, QVariantMap> g_tables;

// The language of the defaults file as last read; read again when the file changed.
struct SeenDefaults {
    bool valid = false;
    QString path;
    bool exists = false;
    struct stat st { };
    QString language;
} g_seen;

QString languageOfDefaults()
{
    const QVariant langs = UserDefaults::standard().value(QStringLiteral("AppleLanguages"));
    const QVariantList list = langs.toList();
    QString lang = list.isEmpty() ? QString() : list.first().toString();
    if (lang.isEmpty() || lang.contains(QLatin1Char('/')) || lang.contains(QStringLiteral("..")))
        lang = QStringLiteral("en");
    return lang;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The first "AppleLanguages" as the defaults say now: a change shows at the next call.
QString currentLanguage()
{
    const QString path = UserDefaults::standard().path();
    struct stat st { };
    const bool exists = !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (g_seen.valid && g_seen.path == path && g_seen.exists == exists && (!exists || sameFile(g_seen.st, st)))
        return g_seen.language;
    g_seen = SeenDefaults { true, path, exists, st, languageOfDefaults() };
    return g_seen.language;
}

QVariantMap loadTable(const QString& lang)
{
    const QString res = Bundle::main().resourcePath();
    auto table = [&res](const QString& l) {
        return PropertyList::readResource(res + QLatin1Char('/') + l + QStringLiteral(".lproj/Localizable.strings"));
    };
    QVariant t = table(lang);
    // A region variant ("en-GB") falls back to its language, a language we
    // lack to English, as a bundle falls back to its development region.
    if (!t.isValid() && lang.contains(QLatin1Char('-')))
        t = table(lang.section(QLatin1Char('-'), 0, 0));
    if (!t.isValid() && lang != QLatin1String("en"))
        t = table(QStringLiteral("en"));
    return t.toMap();
}
} // namespace

QString localized(const QString& key)
{
    QMutexLocker lock(&g_lock);
    const QString lang = currentLanguage();
    auto table = g_tables.constFind(lang);
    if (table == g_tables.cend())
        table = g_tables.insert(lang, loadTable(lang));
    const auto it = table->constFind(key);
    return it == table->cend() ? key : it.value().toString();
}

void resetLocalization()
{
    QMutexLocker lock(&g_lock);
    g_tables.clear();
    g_seen = SeenDefaults();
}

} // namespace Platform
