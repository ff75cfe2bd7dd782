#include "Platform/UserDefaults.h"
#include "Platform/Bundle.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <functional>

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
    return p.isEmpty() ? QVariantMap() : UserFile(p).propertyList().toMap();
}

QVariant UserDefaults::value(const QString& key) const { return dictionary().value(key); }

// The domain's file is reached as any file of the user's is (no link, the
// user's own) and rewritten over the very file read; a list that is not the
// user's regular file is left as it stands, and nothing is written.
static bool rewrite(const QString& p, const std::function<bool(QVariantMap&)>& change)
{
    if (p.isEmpty())
        return false;
    QMutexLocker lock(&g_defaultsLock);
    if (!OwnFolder(QFileInfo(p).absolutePath(), OwnFolder::Mode::Make).isOpen())
        return false;
    UserFile file(p);
    if (!file.isRead() && !file.isMissing())
        return false;
    QVariantMap d = file.propertyList().toMap();
    if (!change(d))
        return true;
    return file.replace(d, PropertyList::Format::Binary);
}

bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    return rewrite(path(), [&](QVariantMap& d) {
        d.insert(key, value);
        return true;
    });
}

bool UserDefaults::remove(const QString& key)
{
    return rewrite(path(), [&](QVariantMap& d) { return d.remove(key) > 0; });
}

} // namespace Platform
