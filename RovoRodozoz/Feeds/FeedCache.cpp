#include "RovoRodozoz/Feeds/FeedCache.h"

#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/network/CurlDownload.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace RovoRodozoz::FeedCache {

namespace {
bool removeBelowFolder(const QString& folder, const QString& path)
{
    if (!liesInside(folder, path))
        return false;
    return DescriptorWalk::removeBelow(folder, path) == DescriptorWalk::Outcome::Done;
}
} // namespace

QString cacheFolder()
{
    const QString download = RuntimeStatus::shared().downloadCacheFolder();
    if (download.isEmpty())
        return QString();
    const QString folder = download + QStringLiteral("/AdCache");
    const QFileInfo info(folder);
    if ((info.exists() || info.isSymLink()) && (!info.isDir() || info.isSymLink())) {
        if (DescriptorWalk::removeBelow(download, folder) != DescriptorWalk::Outcome::Done)
            return QString();
    }
    if (!QFileInfo(folder).isDir() && GeneralUtility::mkdir(folder, true).isNull())
        return QString();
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
    if (DescriptorWalk::renameBelow(folder, part, folder, path) != DescriptorWalk::Outcome::Done) {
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
    if (!QFileInfo(folder).isDir() && GeneralUtility::mkHideDir(folder, true).isNull())
        return QString();
    return folder;
}

bool clearFeedFile(const QString& path)
{
    return DescriptorWalk::removeBelow(QFileInfo(path).path(), path) == DescriptorWalk::Outcome::Done;
}

} // namespace RovoRodozoz::FeedCache
