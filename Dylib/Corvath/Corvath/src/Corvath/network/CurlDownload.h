#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include <sys/types.h>

class CurlDownload;

// What a download tells its delegate, on the downloading thread. Every
// operation is optional: answers() says which ones the delegate takes.
class CurlProgress {
public:
    enum class Op { Start, Progress, Completed, Error };
    virtual ~CurlProgress() = default;
    virtual bool answers(Op) const { return true; }
    virtual void curlDownloadStart(CurlDownload*) { }
    virtual void curlDownload(CurlDownload*, double progress, double speed, double leftTime)
    {
        Q_UNUSED(progress)
        Q_UNUSED(speed)
        Q_UNUSED(leftTime)
    }
    virtual void curlDownloadCompleted(CurlDownload*) { }
    // kind: 1 receive error, 2 aborted (stopped), 0 any other failure.
    virtual void curlDownloadWithError(CurlDownload*, quint64 kind) { Q_UNUSED(kind) }
};

// Fetches one https URL into memory, or into a local file that a later call
// resumes from where an earlier one stopped. Every operation blocks its
// thread until the transfer ends; pause, resume and stop may come from any
// thread and reach the transfer at its next progress call. Peers and host
// names are always verified (TransferSecurity).
class CurlDownload : public std::enable_shared_from_this<CurlDownload> {
public:
    static std::shared_ptr<CurlDownload> create();
    ~CurlDownload();
    CurlDownload(const CurlDownload&) = delete;
    CurlDownload& operator=(const CurlDownload&) = delete;

    // Every live downloader (a snapshot).
    static QList<std::shared_ptr<CurlDownload>> pool();

    // libcurl's result when at least one byte arrived (buf and len then hold
    // it), else -1 with buf and len untouched. timeout 0: none.
    qint32 downloadToBuffer(const QString& url, QByteArray* buf, quint32* len, quint32 timeout = 0xFFFFFFFFu);
    // The remote length in bytes; -1 when the server names none; 0 after three failed probes.
    double getDownloadFileSize(const QString& url);
    // 0 on success, -1 on any failure. When the server gave the remote length,
    // the file an earlier download of this process made at path, left as it
    // was, is resumed from its length; anything else there is never written:
    // a fresh file beside it takes the name with what arrived. The folder is
    // reached from the home or the Mac root through real folders: -1 when one
    // is a link, or when a link stands at path.
    qint32 downloadToFile(const QString& url, const QString& path, qint32 progress);
    // The same into a file the caller opened and keeps (never resumed): 0 when
    // the transfer ended well with bytes in it, -1 otherwise.
    qint32 downloadToOpenFile(const QString& url, int fd, qint32 progress);

    void pauseDownload();
    void resumeDownload();
    bool stopDownload();
    quint64 state() const { return m_state; }
    void postProgress();

    std::shared_ptr<CurlProgress> delegate() const;
    void setDelegate(std::shared_ptr<CurlProgress> delegate);

    double lastProgress() const { return m_lastProgress; }
    double lastLeftTime() const { return m_lastLeftTime; }
    double lastSpeed() const { return m_lastSpeed; }
    double downloadFileLength() const { return m_downloadFileLength; }
    qint64 resumeByte() const { return m_resumeByte; }
    QString downloadPath() const;

    // A memory download holds at most this much.
    static constexpr qint64 maxBufferSize = 64LL * 1024 * 1024;

private:
    CurlDownload();
    friend int download_progress(void* user, double total, double now, double upTotal, double upNow);
    void progressed(double total, double now);
    int steer();
    int transfer(const QString& url, FILE* file, bool resume, qint32 progress, CurlProgress* d);
    qint32 finish(int result, off_t position, CurlProgress* d);

    mutable std::mutex m_lock; // delegate and path
    std::shared_ptr<CurlProgress> m_delegate;
    QString m_downloadPath;
    std::atomic<double> m_lastProgress { 0 };
    std::atomic<double> m_lastLeftTime { 0 };
    std::atomic<double> m_lastSpeed { 0 };
    std::atomic<void*> m_handle { nullptr };
    std::atomic<double> m_downloadFileLength { 0 };
    std::atomic<qint64> m_resumeByte { 0 };
    std::atomic<quint64> m_state { 0 };
    bool m_reportProgress = false;
    // Asked from any thread, carried out by the transfer's own progress call.
    std::atomic<bool> m_abort { false };
    std::atomic<int> m_pauseWanted { 0 }; // 1 pause, 2 resume
};

int download_progress(void* user, double total, double now, double upTotal, double upNow);
size_t download_write_buffer_callback(void* data, size_t size, size_t count, void* sink);
