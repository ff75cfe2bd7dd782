#include "RovoRodozoz/Feeds/FeedCache.h"

#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/network/CurlDownload.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

namespace RovoRodozoz::FeedCache {

namespace {
// Our files are reached from the home through real folders: a folder of ours
// that became a link refuses, and nothing is removed where it leads.
bool removeOurs(const QString& path)
{
    return DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(path), path) == DescriptorWalk::Outcome::Done;
}

bool removeBelowFolder(const QString& folder, const QString& path)
{
    return liesInside(folder, path) && removeOurs(path);
}
} // namespace

QString cacheFolder()
{
    const QString download = RuntimeStatus::shared().downloadCacheFolder();
    if (download.isEmpty())
        return QString();
    // The download folder is entered through real folders only; something
    // else standing at the cache's name inside it is removed, never followed.
    const Platform::OwnFolder parent(download);
    if (!parent.isOpen())
        return QString();
    const QByteArray name("AdCache");
    struct stat st { };
    if (::fstatat(parent.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
        && !DescriptorWalk::removeEntry(parent.fd(), name))
        return QString();
    const QString folder = download + QLatin1Char('/') + QLatin1String(name);
    return Platform::OwnFolder(folder).isOpen() ? folder : QString();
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

bool fetchImage(CurlDownload& downloader, const QString& url, const QString& folder, const QString& path)
{
    if (!liesInside(folder, path))
        return false;
    const QString part = path + QStringLiteral(".part");
    // A part left by an earlier failure must not be resumed from.
    if (!removeBelowFolder(folder, part))
        return false;
    if (downloader.downloadToFile(url, part, 0) != 0) {
        removeBelowFolder(folder, part);
        return false;
    }
    const QString anchor = DescriptorWalk::anchorOf(path);
    if (DescriptorWalk::renameBelow(anchor, part, anchor, path) != DescriptorWalk::Outcome::Done) {
        removeBelowFolder(folder, part);
        return false;
    }
    return true;
}

bool removeCached(const QString& folder, const QString& path) { return removeBelowFolder(folder, path); }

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
