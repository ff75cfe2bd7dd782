#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

#include <fcntl.h>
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

// A real folder at path, never a link, ours and private to us: looked at
// first, so no one else's is even opened, then opened and looked at again, its
// mode tightened on the folder itself, so nothing swapped in meanwhile is changed.
static bool isOurPrivateFolder(const QByteArray& path)
{
    struct stat seen { };
    if (::lstat(path.constData(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid())
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    const bool ours = ::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino
        && st.st_uid == ::geteuid() && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours;
}

// Empty only when no private folder can be made at all: then nothing is
// written, rather than into the shared folder.
QString temporaryDirectory()
{
    const QString base = QDir::tempPath();
    const QString usual = base + QStringLiteral("/rovorodozoz-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(usual);
    ::mkdir(native.constData(), 0700);
    if (isOurPrivateFolder(native))
        return usual;
    // Someone else's folder or a link holds the usual name: a fresh folder of
    // our own for the rest of the run, never the shared folder itself.
    static std::mutex lock;
    static QString fresh;
    const std::lock_guard<std::mutex> hold(lock);
    if (fresh.startsWith(usual + QLatin1Char('-')) && isOurPrivateFolder(QFile::encodeName(fresh)))
        return fresh;
    QByteArray made = native + "-XXXXXX";
    if (::mkdtemp(made.data()) && isOurPrivateFolder(made)) {
        fresh = QFile::decodeName(made);
        return fresh;
    }
    return QString();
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
