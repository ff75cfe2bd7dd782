#include "RovoRodozoz/Feeds/FeedCache.h"

#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/network/CurlDownload.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RovoRodozoz::FeedCache {

namespace {
// Our files are reached from the home through real folders: a folder of ours
// that became a link refuses, and nothing is removed where it leads.
bool removeOurs(const QString& path)
{
    return DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(path), path) == DescriptorWalk::Outcome::Done;
}
} // namespace

Folder cacheFolder()
{
    Folder folder;
    const QString download = RuntimeStatus::shared().downloadCacheFolder();
    if (download.isEmpty())
        return folder;
    // The download folder is entered through real folders only; something
    // else standing at the cache's name inside it is removed, never followed.
    const Platform::OwnFolder parent(download);
    if (!parent.isOpen())
        return folder;
    const QByteArray name("AdCache");
    struct stat st { };
    if (::fstatat(parent.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
        && !DescriptorWalk::removeEntry(parent.fd(), name))
        return folder;
    // Made or opened in the download folder as held, and held itself from here.
    folder.m_dir = DescriptorWalk::makeFolderIn(parent.fd(), name, 0755);
    if (folder.isOpen())
        folder.m_path = download + QLatin1Char('/') + QLatin1String(name);
    return folder;
}

QString imageName(const QString& md5, const QString& imageUrl)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    static const QRegularExpression ext(QStringLiteral("^[0-9A-Za-z]{1,8}$"));
    if (!hex.match(md5).hasMatch())
        return QString();
    const QString suffix = QFileInfo(QUrl(imageUrl).path()).suffix();
    if (suffix.isEmpty())
        return md5;
    if (!ext.match(suffix).hasMatch())
        return QString();
    return md5 + QLatin1Char('.') + suffix;
}

bool liesInside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    return QFileInfo(clean).path() == QDir::cleanPath(folder) && clean == path;
}

QString imagePath(const QString& folder, const QString& md5, const QString& imageUrl)
{
    const QString name = imageName(md5, imageUrl);
    if (name.isNull())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    return liesInside(folder, path) ? path : QString();
}

QString Folder::imagePath(const QString& md5, const QString& imageUrl) const
{
    return isOpen() ? FeedCache::imagePath(m_path, md5, imageUrl) : QString();
}

QByteArray Folder::nameOf(const QString& path) const
{
    return isOpen() && liesInside(m_path, path) ? QFile::encodeName(QFileInfo(path).fileName()) : QByteArray();
}

bool Folder::holds(const QString& path) const
{
    const QByteArray name = nameOf(path);
    struct stat st { };
    return !name.isEmpty() && ::fstatat(fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

bool Folder::fetchImage(CurlDownload& downloader, const QString& url, const QString& path) const
{
    const QByteArray name = nameOf(path);
    if (name.isEmpty())
        return false;
    const QByteArray part = name + ".part";
    // A part left by an earlier failure is never resumed from or written through.
    if (!DescriptorWalk::removeEntry(fd(), part))
        return false;
    const int file = ::openat(fd(), part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool fetched = downloader.downloadToOpenFile(url, file, 0) == 0;
    const bool closed = ::close(file) == 0;
    if (fetched && closed && ::renameat2(fd(), part.constData(), fd(), name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    ::unlinkat(fd(), part.constData(), 0);
    return false;
}

bool Folder::removeCached(const QString& path) const
{
    const QByteArray name = nameOf(path);
    return !name.isEmpty() && DescriptorWalk::removeEntry(fd(), name);
}

QString feedAddress(const QString& key)
{
    const QString text = Platform::UserDefaults::standard().value(key).toString().trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    return text;
}

QString tempFolder()
{
    const QString hidden = RuntimeStatus::shared().hiddenConfigPath();
    if (hidden.isEmpty())
        return QString();
    const QString folder = hidden + QStringLiteral("/tmp");
    // A link or anything else standing where it should be is refused, never followed.
    const Platform::OwnFolder own(folder);
    if (!own.isOpen() || (own.made() && !GeneralUtility::hide(folder)))
        return QString();
    return folder;
}

bool clearFeedFile(const QString& path) { return removeOurs(path); }

} // namespace RovoRodozoz::FeedCache
