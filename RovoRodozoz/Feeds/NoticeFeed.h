#pragma once
#include "RovoRodozoz/Config/Advert.h"
#include "RovoRodozoz/Feeds/FeedCache.h"

#include "Corvath/network/CurlDownload.h"

#include <functional>
#include <memory>
#include <mutex>

namespace RovoRodozoz {

// The notice feed ("notify.plist"): fetched from the setting "Notify_URL"
// (nothing is fetched without one) and mapped onto the stored adverts, their
// images cached by MD5 text. Runs on the calling thread; the one interface
// step, showing the start advert, goes to the main queue.
class NoticeFeed : public CurlProgress, public std::enable_shared_from_this<NoticeFeed> {
public:
    // Failed fetches are tried this many times in all, 0.5 s apart.
    static constexpr int maxAttempts = 3;

    static std::shared_ptr<NoticeFeed> create();

    // Called on the main queue when a fetch leaves the start advert with an image.
    void setShowStartAdvert(std::function<void(const Advert&)> show);

    // One fetch and mapping; false when no address is set.
    bool fetch();
    // Maps the feed file at path onto the stored adverts and saves them.
    void mapFeed(const QString& path);
    // The same for a feed's content.
    void mapFeedData(const QByteArray& data);
    // Fills one advert from one advert dictionary.
    void fillModelByDict(const QVariantMap& dict, Advert& ad, const FeedCache::Folder& cacheFolder);

    QString notiLocalPath() const { return m_notiLocalPath; }

    bool answers(Op op) const override { return op != Op::Start; }
    void curlDownload(CurlDownload* download, double progress, double speed, double leftTime) override;
    void curlDownloadCompleted(CurlDownload* download) override;
    void curlDownloadWithError(CurlDownload* download, quint64 kind) override;

private:
    NoticeFeed() = default;
    bool attempt(int number);

    std::mutex m_lock; // the show callback
    std::function<void(const Advert&)> m_show;
    QString m_notiLocalPath;
    FeedCache::FeedFile m_feedFile;
    std::shared_ptr<CurlDownload> m_notiDownload;
    std::shared_ptr<CurlDownload> m_fileDownload;
    int m_attempt = 0;
};

} // namespace RovoRodozoz
