#include "Platform/UserDefaults.h"
#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace Platform {

static QMutex g_defaultsLock;

UserDefaults::UserDefaults(const QString& domain)
    : m_domain(domain)
{
}

UserDefaults UserDefaults::standard()
{
    QString id = Bundle::main().bundleIdentifier();
    if (id.isEmpty())
        id = QStringLiteral("com.zidezozi.RovoRodozoz");
    return UserDefaults(id);
}

QString UserDefaults::path() const
{
    // A domain is a file name, never a path.
    if (m_domain.isEmpty() || m_domain.contains(QLatin1Char('/')) || m_domain.startsWith(QLatin1Char('.')))
        return QString();
    return homeDirectory() + QStringLiteral("/Library/Preferences/") + m_domain + QStringLiteral(".plist");
}

QVariantMap UserDefaults::dictionary() const
{
    const QString p = path();
    return p.isEmpty() ? QVariantMap() : PropertyList::readDictionary(p);
}

QVariant UserDefaults::value(const QString& key) const { return dictionary().value(key); }

bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    const QString p = path();
    if (p.isEmpty())
        return false;
    QMutexLocker lock(&g_defaultsLock);
    QVariantMap d = PropertyList::readDictionary(p);
    d.insert(key, value);
    QDir().mkpath(QFileInfo(p).absolutePath());
    return PropertyList::write(p, d, PropertyList::Format::Binary);
}

bool UserDefaults::remove(const QString& key)
{
    const QString p = path();
    if (p.isEmpty())
        return false;
    QMutexLocker lock(&g_defaultsLock);
    QVariantMap d = PropertyList::readDictionary(p);
    if (!d.remove(key))
        return true;
    return PropertyList::write(p, d, PropertyList::Format::Binary);
}

} // namespace Platform
