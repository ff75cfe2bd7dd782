#pragma once
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class Downloader;

// A downloader's listener, called on the download's own thread.
// Status: -3 the destination is being chosen, 0 finished or cancelled, 1 failed (error set).
class DownloadUpdaterDelegate {
public:
    enum class Op { Status, Progress };
    virtual ~DownloadUpdaterDelegate() = default;
    virtual bool answers(Op) const { return true; }
    virtual void UpdaterStatus(qint64 status, Downloader* download, const QString& error) = 0;
    // total is 0 when the response names no length.
    virtual void downloadProgress(quint64 received, quint64 total)
    {
        Q_UNUSED(received)
        Q_UNUSED(total)
    }
};

// Downloads one file over verified https on a thread of its own, reporting to
// its listener. The file goes to localFilePath, which is emptied first; a
// failed download leaves no file behind.
class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    static std::shared_ptr<Downloader> create();

    void startToDownload();
    void cancelDownload();

    QString downloadFileUrlPath() const;
    void setDownloadFileUrlPath(const QString& url);
    QString localFilePath() const;
    void setLocalFilePath(const QString& path);
    // Not held: the listener must outlive the download or be set to null first.
    DownloadUpdaterDelegate* listener() const { return m_listener; }
    void setListener(DownloadUpdaterDelegate* listener) { m_listener = listener; }
    // The HTTP status and expected length of the last response (-1 unknown).
    long responseStatus() const { return m_status; }
    qint64 expectedLength() const { return m_expected; }
    quint64 bytesReceived() const { return m_bytesReceived; }
    bool isDownloading() const { return m_running; }

private:
    Downloader() = default;
    void run();

    mutable std::mutex m_lock;
    QString m_url;
    QString m_localPath;
    std::atomic<DownloadUpdaterDelegate*> m_listener { nullptr };
    std::atomic<long> m_status { 0 };
    std::atomic<qint64> m_expected { -1 };
    std::atomic<quint64> m_bytesReceived { 0 };
    std::atomic<bool> m_threadBreak { false };
    std::atomic<bool> m_running { false };
};
