/*
 * Fetches one URL into a local file on a detached thread, with sendUrlRequest doing the transfer.
 * The setters store address and path under m_lock, and run() copies both at its start, so later
 * changes affect only the next download. The sink lambda in run() opens the file at the first
 * piece of body and writes each piece; progress and status go to the listener from that thread.
 * Counters and flags are atomics, so other threads can read them during the transfer.
 */
#include "Corvath/network/Downloader.h"

#include "Corvath/network/UrlRequest.h"

#include <QFile>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

std::shared_ptr<Downloader> Downloader::create() { return std::shared_ptr<Downloader>(new Downloader); }

QString Downloader::downloadFileUrlPath() const
{
    std::lock_guard lock(m_lock);
    return m_url;
}

void Downloader::setDownloadFileUrlPath(const QString& url)
{
    std::lock_guard lock(m_lock);
    m_url = url;
}

QString Downloader::localFilePath() const
{
    std::lock_guard lock(m_lock);
    return m_localPath;
}

void Downloader::setLocalFilePath(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_localPath = path;
}

void Downloader::startToDownload()
{
    // The address is tested first, so an empty one leaves m_running untouched; the exchange then
    // lets a single caller through while a download is running.
    if (downloadFileUrlPath().isEmpty() || m_running.exchange(true))
        return;
    // One thread per download; it holds the downloader until it ends.
    std::thread([self = shared_from_this()] {
        self->run();
        self->m_running = false;
    }).detach();
}

void Downloader::cancelDownload()
{
    if (!m_running)
        return;
    m_threadBreak = true;
}

void Downloader::run()
{
    const QString url = downloadFileUrlPath();
    const QByteArray local = QFile::encodeName(localFilePath());
    m_threadBreak = false;
    m_bytesReceived = 0;
    if (!local.isEmpty())
        ::unlink(local.constData());
    int fd = -1;
    bool cancelled = false;
    auto tell = [this](qint64 status, const QString& error) {
        if (DownloadUpdaterDelegate* l = m_listener; l && l->answers(DownloadUpdaterDelegate::Op::Status))
            l->UpdaterStatus(status, this, error);
    };
    UrlRequest request;
    request.url = QUrl(url);
    request.method = "GET";
    // Zero leaves the whole transfer without a time limit; the connect timeout of the request
    // still holds.
    request.timeoutSeconds = 0;
    const UrlResponse response = sendUrlRequest(
        request,
        [&](const UrlResponse& r, const char* data, qint64 size) {
            // No descriptor yet means this is the first piece, the earliest moment at which status
            // and length are known.
            if (fd < 0) {
                m_bytesReceived = 0;
                m_status = r.status;
                m_expected = r.expectedLength;
                if (r.status >= 400 || local.isEmpty())
                    return false;
                ::unlink(local.constData());
                tell(-3, QString());
                // A link planted at the path is refused, never followed.
                fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
                if (fd < 0)
                    return false;
            }
            // write() may take less than offered: if it takes 10000 of 16384 bytes, the next pass
            // offers the remaining 6384 from offset 10000.
            for (qint64 done = 0; done < size;) {
                const ssize_t n = ::write(fd, data + done, size_t(size - done));
                if (n <= 0)
                    return false;
                done += n;
            }
            m_bytesReceived += quint64(size);
            if (DownloadUpdaterDelegate* l = m_listener; l && l->answers(DownloadUpdaterDelegate::Op::Progress))
                l->downloadProgress(m_bytesReceived, m_expected > 0 ? quint64(m_expected.load()) : 0);
            return !m_threadBreak;
        },
        [&] {
            cancelled = cancelled || m_threadBreak;
            return bool(m_threadBreak);
        });
    if (fd >= 0)
        ::close(fd);
    if (response.ok && !m_threadBreak) {
        m_status = response.status;
        tell(0, QString());
        return;
    }
    // The sink may have written part of the body before the failure or cancellation, so that part
    // is removed before the listener hears of the end.
    if (!local.isEmpty())
        ::unlink(local.constData());
    if (m_threadBreak || cancelled)
        tell(0, QString());
    else
        tell(1, response.error.isEmpty() ? QStringLiteral("download failed") : response.error);
}
