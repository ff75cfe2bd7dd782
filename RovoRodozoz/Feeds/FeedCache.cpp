/*
 * Turns MD5 texts and addresses given by a feed into checked entry names, and keeps cached images
 * and feed files under held folders. cacheFolder hands out a Folder; its imagePath builds a path,
 * and holds, fetchImage and removeCached reduce that path to a bare entry name through nameOf
 * before touching the disk. freshFeedFile hands out a FeedFile, which is downloaded into first and
 * then read or cleared. Refusals come back as null strings, false or an object that is not open,
 * so callers test the result.
 */
#include "RovoRodozoz/Feeds/FeedCache.h"

#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/network/CurlDownload.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Metadata.h"
#include "Platform/RegularFile.h"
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
#include <utility>

namespace RovoRodozoz::FeedCache {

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
    // A missing entry makes fstatat fail and skips the removal, and a real folder is kept with the
    // images in it. When the removal fails, the folder is returned unopened.
    if (::fstatat(parent.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
        && !DescriptorWalk::removeEntry(parent.fd(), name))
        return folder;
    // Made or opened in the download folder as held, and held itself from here.
    folder.m_dir = DescriptorWalk::makeFolderIn(parent.fd(), name, 0755);
    // The path is recorded only beside an open descriptor, so a folder that is not open has an
    // empty path.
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
    // Taking the suffix from the URL's path leaves the query out: "/a/pic.tar.gz?v=2" gives "gz",
    // and the name becomes the MD5 text plus ".gz".
    const QString suffix = QFileInfo(QUrl(imageUrl).path()).suffix();
    if (suffix.isEmpty())
        return md5;
    // An odd extension refuses the whole name; it does not fall back to the bare MD5 text as a
    // missing one does.
    if (!ext.match(suffix).hasMatch())
        return QString();
    return md5 + QLatin1Char('.') + suffix;
}

bool liesInside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    // This compares text and does not consult the disk. For the folder "/c/AdCache",
    // "/c/AdCache/x.png" passes, "/c/AdCache/sub/x.png" fails on its parent, and
    // "/c/AdCache/../x.png" fails because cleaning changes it.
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
    // An empty name is the refusal that the three file operations test for, so none of them
    // reaches the disk with a path from elsewhere.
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
    // Closed whether or not the fetch worked, so the descriptor never leaks. A failed close counts
    // as a failed download, since a write error can surface that late.
    const bool closed = ::close(file) == 0;
    // RENAME_NOREPLACE makes the rename fail when the name is already taken; the part file is then
    // unlinked and the caller gets false, even though the download itself succeeded.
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

FeedFile freshFeedFile(const QString& name)
{
    FeedFile file;
    const QString hidden = RuntimeStatus::shared().hiddenConfigPath();
    // The name has to be a single component: with a slash or as "..", openat would reach outside
    // the held folder.
    if (hidden.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return file;
    const QString folder = hidden + QStringLiteral("/tmp");
    // A link or anything else standing where it should be is refused, never followed.
    const Platform::OwnFolder own(folder);
    // The hidden mark is set only on a folder made by this call; one that already existed keeps
    // its attributes. If marking fails, no feed file is made.
    if (!own.isOpen() || (own.made() && !Platform::Metadata::setHiddenOpen(own.fd(), true)))
        return file;
    // The duplicate gives the FeedFile a folder descriptor of its own, which does not depend on
    // the local OwnFolder after this function returns.
    DescriptorWalk::Folder dir(::fcntl(own.fd(), F_DUPFD_CLOEXEC, 0));
    const QByteArray entry = QFile::encodeName(name);
    // A fresh fetch starts from a new file: the old feed is never resumed into.
    if (!dir.isOpen() || !DescriptorWalk::removeEntry(dir.fd(), entry))
        return file;
    // Opened for reading as well as writing, because read() later uses this same descriptor.
    // O_EXCL refuses an entry that appeared after the removal above.
    file.m_fd = ::openat(dir.fd(), entry.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file.isOpen()) {
        file.m_dir = std::move(dir);
        file.m_name = entry;
        file.m_path = folder + QLatin1Char('/') + name;
    }
    return file;
}

FeedFile::~FeedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Leaving -1 behind keeps the moved-from object's destructor from closing the descriptor that now
// belongs here.
FeedFile::FeedFile(FeedFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_name(std::move(other.m_name))
    , m_dir(std::move(other.m_dir))
    , m_fd(std::exchange(other.m_fd, -1))
{
}

FeedFile& FeedFile::operator=(FeedFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is closed before its number is overwritten, or it would leak. The
        // self-check above keeps an object from closing its own file.
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
        m_dir = std::move(other.m_dir);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

qint32 FeedFile::download(CurlDownload& downloader, const QString& url, qint32 progress) const
{
    return isOpen() ? downloader.downloadToOpenFile(url, m_fd, progress) : -1;
}

std::optional<QByteArray> FeedFile::read() const
{
    struct stat st { };
    // The download leaves the shared offset behind what it wrote, so reading has to start with a
    // seek back to 0.
    if (!isOpen() || ::lseek(m_fd, 0, SEEK_SET) != 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return Platform::readOpenFile(m_fd, st.st_size, Platform::kMaxRegularFileRead);
}

bool FeedFile::clear() const { return isOpen() && DescriptorWalk::removeEntry(m_dir.fd(), m_name); }

} // namespace RovoRodozoz::FeedCache
