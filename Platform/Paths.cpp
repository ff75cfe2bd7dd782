#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

static QString cleanAbsolute(const QString& p)
{
    QString c = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : QDir::current().absoluteFilePath(p));
    return c.isEmpty() ? QStringLiteral("/") : c;
}

QString macRoot()
{
    const QString env = qEnvironmentVariable("MACOS_ROOT");
    if (env.isEmpty())
        return QStringLiteral("/");
    return cleanAbsolute(env);
}

bool rootIsSystem() { return macRoot() == QLatin1String("/"); }

QString rooted(const QString& macPath)
{
    if (!macPath.startsWith(QLatin1Char('/')))
        return macPath;
    const QString root = macRoot();
    if (root == QLatin1String("/"))
        return macPath;
    // "/../etc" is "/etc" on the Mac too: resolve dot-dot before joining so the
    // result never climbs out of the root. A trailing slash is kept for callers
    // that append to it.
    QStringList parts;
    for (const QString& part : macPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) // ".." of "/" is "/"
                parts.removeLast();
        } else if (part != QLatin1String("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        return root;
    QString clean = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (macPath.endsWith(QLatin1Char('/')))
        clean += QLatin1Char('/');
    return clean;
}

QString homeDirectory()
{
    const QString env = qEnvironmentVariable("MACOS_HOME");
    if (!env.isEmpty())
        return cleanAbsolute(env);
    if (rootIsSystem())
        return QDir::homePath();
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    if (user.isEmpty())
        user = QStringLiteral("user");
    return macRoot() + QStringLiteral("/Users/") + user;
}

QString loginName() { return QFileInfo(homeDirectory()).fileName(); }

uint userId()
{
    const uid_t self = ::geteuid();
    if (self != 0)
        return self;
    // Root cleans the home it was given: that home's owner is the user.
    struct stat st { };
    if (::stat(QFile::encodeName(homeDirectory()).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return st.st_uid;
    return self;
}

QString temporaryDirectory()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/rovorodozoz-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(dir);
    struct stat st { };
    if (lstat(native.constData(), &st) != 0) {
        ::mkdir(native.constData(), 0700);
        if (lstat(native.constData(), &st) != 0)
            return QDir::tempPath();
    }
    // Someone else's folder or a link in our place is not ours to write into.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return QDir::tempPath();
    if ((st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
    return dir;
}

static bool isUnder(const QString& path, const QString& base)
{
    if (base == QLatin1String("/"))
        return true;
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

bool isInsideMacTree(const QString& hostPath)
{
    if (rootIsSystem())
        return true;
    if (hostPath.isEmpty())
        return false;
    const QString p = cleanAbsolute(hostPath);
    return isUnder(p, macRoot()) || isUnder(p, homeDirectory());
}

QString shownPath(const QString& hostPath)
{
    if (!hostPath.startsWith(QLatin1Char('/')))
        return hostPath;
    const QString p = QDir::cleanPath(hostPath);
    const QString home = cleanAbsolute(homeDirectory());
    if (home != QLatin1String("/") && isUnder(p, home))
        return p == home ? QStringLiteral("~") : QStringLiteral("~") + p.mid(home.size());
    const QString root = macRoot();
    if (root != QLatin1String("/") && isUnder(p, root))
        return p == root ? QStringLiteral("/") : p.mid(root.size());
    return p;
}

} // namespace Platform
