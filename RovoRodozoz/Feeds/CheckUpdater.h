#pragma once
#include "RovoRodozoz/Config/AdModel.h"
#include "RovoRodozoz/Config/UpdateInfo.h"
#include "RovoRodozoz/Feeds/FeedCache.h"

#include "Corvath/network/CurlDownload.h"

#include <memory>
#include <mutex>
#include <optional>

namespace RovoRodozoz {

// How the update check reports; every operation is optional. Called on the checking thread.
class CheckUpdaterListener {
public:
    virtual ~CheckUpdaterListener() = default;
    // -1 the feed could not be fetched (info null), 0 nothing newer to offer, 1 a newer build.
    virtual void updaterStatus(qint64 status, const UpdateInfo* info, bool isManual)
    {
        Q_UNUSED(status)
        Q_UNUSED(info)
        Q_UNUSED(isManual)
    }
    // YES when the minimum-version warning was shown; the attempt then reports nothing.
    virtual bool updateSoftworeLimit() { return false; }
    virtual void updateAds(const QList<AdModel>& ads) { Q_UNUSED(ads) }
    virtual void updatePlan() { }
    virtual void updateNewAdd() { }
    virtual void updateSpecial() { }
    virtual void updateDefineApps() { }
};

// Fetches the update feed, stores its product, tips and banners (images cached)
// and tells the listener whether a newer build is offered. The address is the
// setting "Upgrade_URL_1"; without one a check ends as a failed one, quietly.
class CheckUpdater : public CurlProgress, public std::enable_shared_from_this<CheckUpdater> {
public:
    // Failed fetches are tried this many times in all, 1 s apart.
    static constexpr int maxAttempts = 3;

    static std::shared_ptr<CheckUpdater> create();

    void setListener(std::shared_ptr<CheckUpdaterListener> listener);
    bool isManual() const { return m_isManual; }
    void setIsManual(bool manual) { m_isManual = manual; }

    // One check on the calling thread; retries go to a global queue.
    void checkUpdate();
    // The feed at path into an UpdateInfo, storing what it carries.
    UpdateInfo parsePlistContent(const QString& path);

    QString updateFileLocalPath() const { return m_updateFileLocalPath; }

    void curlDownloadCompleted(CurlDownload* download) override;
    void curlDownloadWithError(CurlDownload* download, quint64 kind) override;
    bool answers(Op op) const override { return op == Op::Completed || op == Op::Error; }

private:
    CheckUpdater();
    void attempt(int number);
    void report(qint64 status, const UpdateInfo* info);
    UpdateInfo parseFeed(const std::optional<QByteArray>& data);
    QList<AdModel> replaceBanners(const QList<AdModel>& current, const QVariantList& entries);
    std::shared_ptr<CheckUpdaterListener> listener() const;

    QString m_updateXMLName;
    QString m_updateFileLocalPath;
    QString m_updateFileUrlPath;
    FeedCache::FeedFile m_feedFile;
    mutable std::mutex m_lock;
    std::shared_ptr<CheckUpdaterListener> m_listener;
    bool m_isManual = false;
    std::shared_ptr<CurlDownload> m_updateDownload;
    std::shared_ptr<CurlDownload> m_curlDownload;
    int m_attempt = 0;
};

} // namespace RovoRodozoz
