/*
 * Fetches the notice feed and merges it into the stored adverts, which are then saved. fetch
 * starts attempt 1, which sets up a new file and download; the completion callback reads the file
 * and passes it to mapFeedData, while the error callback clears it and queues the next attempt.
 * mapFeedData goes through the fixed and the timed adverts and leaves the fields and image of each
 * to fillModelByDict. The feed file, the download and the attempt number are replaced on each
 * attempt, so the callbacks first check which download is calling.
 */
#include "RovoRodozoz/Feeds/NoticeFeed.h"

#include "RovoRodozoz/Feeds/FeedCache.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Platform/Dispatch.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>
#include <QSet>

namespace RovoRodozoz {

namespace {
const QString kAddressKey = QStringLiteral("Notify_URL");

// A stored advert whose key left the feed.
void clearAdvert(Advert& ad, const FeedCache::Folder& folder)
{
    ad.url = QString();
    // The image is removed while its path is still known; clearing the path first would leave the
    // file behind. identify and preCount keep their stored values.
    if (folder.holds(ad.adImagePath))
        folder.removeCached(ad.adImagePath);
    ad.adImagePath = QString();
    ad.adImageMd5 = QString();
    ad.closeWindow = false;
    ad.countDown = 0;
}
} // namespace

// The constructor is private, which rules out make_shared. Shared ownership is required, since
// attempt and the retry call shared_from_this.
std::shared_ptr<NoticeFeed> NoticeFeed::create() { return std::shared_ptr<NoticeFeed>(new NoticeFeed()); }

void NoticeFeed::setShowStartAdvert(std::function<void(const Advert&)> show)
{
    std::lock_guard g(m_lock);
    m_show = std::move(show);
}

// True says that a download was started, not that it succeeded or was mapped.
bool NoticeFeed::fetch() { return attempt(1); }

bool NoticeFeed::attempt(int number)
{
    const QString address = FeedCache::feedAddress(kAddressKey);
    if (address.isEmpty())
        return false;
    // Every act on the feed goes to the file made here, in the folder held from here.
    m_feedFile = FeedCache::freshFeedFile(QStringLiteral("notify.plist"));
    if (!m_feedFile.isOpen())
        return false;
    m_notiLocalPath = m_feedFile.path();
    m_attempt = number;
    m_notiDownload = CurlDownload::create();
    m_notiDownload->setDelegate(shared_from_this());
    // The local reference makes sure the delegate is taken off the download started here, even if
    // the member has come to hold another one.
    const auto download = m_notiDownload;
    m_feedFile.download(*download, address, 1);
    download->setDelegate(nullptr);
    return true;
}

void NoticeFeed::curlDownload(CurlDownload*, double progress, double, double) { qInfo("Progress is: %.2f", progress); }

void NoticeFeed::curlDownloadCompleted(CurlDownload* download)
{
    if (!download || download != m_notiDownload.get())
        return;
    // A file that cannot be read leaves the stored adverts untouched.
    if (const auto data = m_feedFile.read())
        mapFeedData(*data);
}

void NoticeFeed::curlDownloadWithError(CurlDownload* download, quint64 kind)
{
    Q_UNUSED(kind)
    if (!download || download != m_notiDownload.get() || !m_feedFile.isOpen())
        return;
    // With maxAttempts at 3, failures of attempts 1 and 2 queue another and the third ends the
    // series. A failed file that cannot be removed ends it at once.
    if (!m_feedFile.clear() || m_attempt >= maxAttempts)
        return;
    // Held until the bounded retries are over, whoever made the fetch.
    const auto self = shared_from_this();
    const int next = m_attempt + 1;
    Platform::Dispatch::after(
        500, [self, next] { self->attempt(next); }, false);
}

void NoticeFeed::mapFeed(const QString& path)
{
    // The feed lies in our own folder: read there, never through a link.
    const auto data = Platform::OwnFolder::readFile(path);
    mapFeedData(data ? *data : QByteArray());
}

void NoticeFeed::mapFeedData(const QByteArray& data)
{
    // Content that is no dictionary becomes an empty map and is treated as a feed without keys:
    // the fixed adverts are cleared and the timed ones dropped.
    const QVariantMap root = Platform::PropertyList::fromData(data).toMap();
    RuntimeStatus& rs = RuntimeStatus::shared();
    AdvertModel model = rs.advertConfig();
    const FeedCache::Folder folder = FeedCache::cacheFolder();

    // The rows hold references into model, so filling a row's advert changes the model saved at
    // the end.
    const struct {
        const char* key;
        std::optional<Advert>& ad;
        qint64 identify;
    } fixed[] = { { "init", model.initAd, -1 }, { "destory", model.destoryAd, -2 },
        { "uninstalled", model.uninstalledAd, -3 } };
    for (const auto& f : fixed) {
        const QString key = QString::fromLatin1(f.key);
        // Made even when the feed lacks the key, so that clearAdvert has an advert to work on.
        if (!f.ad)
            f.ad = Advert();
        if (!root.contains(key)) {
            clearAdvert(*f.ad, folder);
            continue;
        }
        f.ad->identify = f.identify;
        fillModelByDict(root.value(key).toMap(), *f.ad, folder);
        if (f.identify == -1 && folder.holds(f.ad->adImagePath)) {
            std::function<void(const Advert&)> show;
            {
                // The callback is copied under the lock and called outside it, so it may itself
                // call setShowStartAdvert without deadlock. The advert is captured by value
                // because it is shown after this function may have returned.
                std::lock_guard g(m_lock);
                show = m_show;
            }
            if (show)
                Platform::Dispatch::main([show, ad = *f.ad] { show(ad); });
        }
    }

    if (!root.contains(QStringLiteral("timelimit"))) {
        model.timelimitAds.clear();
    } else {
        const QVariantMap limited = root.value(QStringLiteral("timelimit")).toMap();
        // A missing "timelimit" empties the list, but one that is present and empty, or no
        // dictionary, leaves the stored list as it was.
        if (!limited.isEmpty()) {
            QSet<qint64> ids;
            for (auto it = limited.cbegin(); it != limited.cend(); ++it) {
                // The key is the advert's number: " 12 " gives 12, and text that is no number
                // gives 0.
                const qint64 id = it.key().trimmed().toLongLong();
                ids.insert(id);
                auto found = std::find_if(model.timelimitAds.begin(), model.timelimitAds.end(),
                    [id](const Advert& a) { return a.identify == id; });
                if (found == model.timelimitAds.end()) {
                    Advert fresh;
                    fresh.identify = id;
                    model.timelimitAds.append(fresh);
                    // Appending may move the list's storage, so the iterator is taken anew.
                    found = model.timelimitAds.end() - 1;
                }
                fillModelByDict(it.value().toMap(), *found, folder);
            }
            // With 3 and 5 stored and 5 and 8 in the feed, 5 is updated, 8 is added and 3 is
            // dropped here.
            model.timelimitAds.removeIf([&ids](const Advert& a) { return !ids.contains(a.identify); });
        }
    }
    rs.setAdvertConfig(model);
    model.synchronized(rs.advertConfigPath());
}

void NoticeFeed::fillModelByDict(const QVariantMap& dict, Advert& ad, const FeedCache::Folder& cacheFolder)
{
    // A missing "precount" resets the count to 0, whereas a missing "adurl" keeps the stored
    // address.
    ad.preCount = dict.value(QStringLiteral("precount")).toLongLong();
    if (dict.contains(QStringLiteral("adurl")))
        ad.url = dict.value(QStringLiteral("adurl")).toString();
    const QString image = dict.value(QStringLiteral("adimage")).toString();
    const QString md5 = dict.value(QStringLiteral("imageMD5")).toString();
    if (dict.contains(QStringLiteral("adimage")) && !image.isEmpty() && !md5.isEmpty()) {
        // A name that is no MD5 text, or a path out of the cache, is never written.
        const QString path = cacheFolder.imagePath(md5, image);
        if (path.isNull()) {
            ad.adImagePath = QString();
        } else if (cacheFolder.holds(path)) {
            // The name comes from the MD5 text, so an image already cached under it is reused
            // without a fetch.
            ad.adImagePath = path;
        } else {
            if (!m_fileDownload)
                m_fileDownload = CurlDownload::create();
            // The path is stored only after the file has its final name; a failed fetch leaves it
            // null.
            ad.adImagePath = cacheFolder.fetchImage(*m_fileDownload, image, path) ? path : QString();
        }
    } else {
        if (cacheFolder.holds(ad.adImagePath))
            cacheFolder.removeCached(ad.adImagePath);
        ad.adImagePath = QString();
    }
    ad.adImageMd5 = dict.contains(QStringLiteral("imageMD5")) ? md5 : QString();
    ad.closeWindow = dict.value(QStringLiteral("CloseWindow")).toBool();
    ad.countDown = dict.value(QStringLiteral("Countdown")).toInt();
}

} // namespace RovoRodozoz
