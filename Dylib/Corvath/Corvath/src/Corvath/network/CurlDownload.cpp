#include "Corvath/network/CurlDownload.h"

#include "Corvath/network/TransferSecurity.h"
#include "Corvath/util/DescriptorWalk.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <curl/curl.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const userAgent = "RozoDIZ/1.0";

std::mutex& poolLock()
{
    static std::mutex lock;
    return lock;
}

QList<CurlDownload*>& poolEntries()
{
    static QList<CurlDownload*> entries;
    return entries;
}

struct BufferSink {
    QByteArray data;
    bool overflow = false;
};

size_t discardHead(char*, size_t size, size_t count, void*) { return size * count; }

size_t writeFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

int xferinfo(void* user, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t upNow)
{
    return download_progress(user, double(total), double(now), double(upTotal), double(upNow));
}

// A file a download made, as the download left it: only such a file is ever
// resumed into, so a download never appends to a file it did not make.
struct MadeFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    bool is(const struct stat& st) const
    {
        return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_dev == device && st.st_ino == inode
            && st.st_size == size && st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }
};

std::mutex& madeLock()
{
    static std::mutex lock;
    return lock;
}

// By local path: one entry for each path downloaded to.
QHash<QString, MadeFile>& madeFiles()
{
    static QHash<QString, MadeFile> files;
    return files;
}

void rememberMade(const QString& path, const struct stat& st)
{
    std::lock_guard lock(madeLock());
    madeFiles().insert(path, MadeFile { st.st_dev, st.st_ino, st.st_size, st.st_mtim });
}

// The folder holding the clean absolute path and its name there: from the
// home or the Mac root through real folders only; a path outside both from its
// folder as it stands.
DescriptorWalk::Folder folderOf(const QString& path, QByteArray* name)
{
    const QString anchor = DescriptorWalk::anchorOf(path);
    if (!anchor.isEmpty())
        return DescriptorWalk::parentBelow(anchor, path, name);
    const QFileInfo info(path);
    *name = QFile::encodeName(info.fileName());
    return DescriptorWalk::Folder(::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The file an earlier download here made and left as it was, opened for
// appending; -1 for anything else (another file, a second name of one, a
// link) and for one longer than the remote file.
int openMadeFile(int dirFd, const QByteArray& name, const QString& path, double length)
{
    MadeFile made;
    {
        std::lock_guard lock(madeLock());
        const auto it = madeFiles().constFind(path);
        // One longer than the remote file is not a part of it.
        if (it == madeFiles().constEnd() || double(it->size) > length)
            return -1;
        made = *it;
    }
    const int fd
        = ::openat(dirFd, name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st { };
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !made.is(st))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An easy handle released when the scope ends.
struct Guarded {
    CURL* curl;
    explicit Guarded(CURL* c)
        : curl(c)
    {
    }
    ~Guarded()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

size_t download_write_buffer_callback(void* data, size_t size, size_t count, void* sinkPtr)
{
    auto* sink = static_cast<BufferSink*>(sinkPtr);
    const size_t n = size * count;
    if (n == 0)
        return 0;
    if (qint64(sink->data.size()) + qint64(n) > CurlDownload::maxBufferSize) {
        sink->overflow = true;
        return 0; // ends the transfer with a write error
    }
    sink->data.append(static_cast<const char*>(data), qsizetype(n));
    return n;
}

int download_progress(void* user, double total, double now, double, double)
{
    QList<std::shared_ptr<CurlDownload>> hits;
    {
        std::lock_guard lock(poolLock());
        for (CurlDownload* d : poolEntries())
            if (d->m_handle == user)
                if (auto keep = d->weak_from_this().lock())
                    hits.append(std::move(keep));
    }
    int abort = 0;
    for (const auto& d : hits) {
        if (d->m_reportProgress)
            d->progressed(total, now);
        abort |= d->steer();
    }
    return abort;
}

CurlDownload::CurlDownload()
{
    TransferSecurity::globalInit();
    std::lock_guard lock(poolLock());
    poolEntries().append(this);
}

CurlDownload::~CurlDownload()
{
    std::lock_guard lock(poolLock());
    poolEntries().removeAll(this);
}

std::shared_ptr<CurlDownload> CurlDownload::create() { return std::shared_ptr<CurlDownload>(new CurlDownload); }

QList<std::shared_ptr<CurlDownload>> CurlDownload::pool()
{
    QList<std::shared_ptr<CurlDownload>> out;
    std::lock_guard lock(poolLock());
    for (CurlDownload* d : poolEntries())
        if (auto keep = d->weak_from_this().lock())
            out.append(std::move(keep));
    return out;
}

std::shared_ptr<CurlProgress> CurlDownload::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate;
}

void CurlDownload::setDelegate(std::shared_ptr<CurlProgress> delegate)
{
    std::lock_guard lock(m_lock);
    m_delegate = std::move(delegate);
}

QString CurlDownload::downloadPath() const
{
    std::lock_guard lock(m_lock);
    return m_downloadPath;
}

qint32 CurlDownload::downloadToBuffer(const QString& url, QByteArray* buf, quint32* len, quint32 timeout)
{
    Guarded h(curl_easy_init());
    if (!h.curl) {
        qWarning("ERROR: could not initialize CURL");
        return -1;
    }
    BufferSink sink;
    const QByteArray u = url.toUtf8();
    if (!TransferSecurity::apply(h.curl))
        return -1;
    curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_LIMIT, 10L);
    curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_TIME, 3L);
    if (timeout != 0)
        curl_easy_setopt(h.curl, CURLOPT_TIMEOUT, long(timeout));
    curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, download_write_buffer_callback);
    curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h.curl, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(h.curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h.curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.curl, CURLOPT_URL, u.constData());
    const CURLcode result = curl_easy_perform(h.curl);
    if (sink.data.isEmpty())
        return -1;
    if (buf)
        *buf = sink.data;
    if (len)
        *len = quint32(sink.data.size());
    return qint32(result);
}

double CurlDownload::getDownloadFileSize(const QString& url)
{
    const QByteArray u = url.toUtf8();
    for (int attempt = 0; attempt < 3; ++attempt) {
        Guarded h(curl_easy_init());
        if (h.curl && TransferSecurity::apply(h.curl)) {
            curl_easy_setopt(h.curl, CURLOPT_URL, u.constData());
            curl_easy_setopt(h.curl, CURLOPT_HEADER, 1L);
            curl_easy_setopt(h.curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(h.curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT, 15L);
            curl_easy_setopt(h.curl, CURLOPT_USERAGENT, userAgent);
            // The head is read and dropped, never printed.
            curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, discardHead);
            curl_off_t length = -1;
            if (curl_easy_perform(h.curl) == CURLE_OK
                && curl_easy_getinfo(h.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                return double(length);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return 0;
}

qint32 CurlDownload::downloadToFile(const QString& url, const QString& path, qint32 progress)
{
    // The delegate may let go of this downloader from inside its calls.
    const auto keep = shared_from_this();
    {
        std::lock_guard lock(m_lock);
        m_downloadPath = path;
    }
    m_downloadFileLength = getDownloadFileSize(url);
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QByteArray name;
    DescriptorWalk::Folder dir = path.isEmpty() ? DescriptorWalk::Folder() : folderOf(clean, &name);
    if (name.isEmpty())
        dir = DescriptorWalk::Folder();
    const double length = m_downloadFileLength;
    // Resumed only into the file an earlier download made here; anything else
    // at the name is never written: a fresh file beside it takes the name at
    // the end. A link at the name is refused.
    int fd = dir.isOpen() && length > 0 ? openMadeFile(dir.fd(), name, clean, length) : -1;
    const bool resume = fd >= 0;
    const QByteArray fresh = "." + name + ".download";
    struct stat at { };
    const bool linked
        = dir.isOpen() && ::fstatat(dir.fd(), name.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(at.st_mode);
    if (!resume && dir.isOpen() && !linked) {
        ::unlinkat(dir.fd(), fresh.constData(), 0);
        fd = ::openat(dir.fd(), fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    FILE* file = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 && !resume)
            ::unlinkat(dir.fd(), fresh.constData(), 0);
        qWarning() << "ERROR: cannot open" << path << "for writing";
        return -1;
    }
    struct stat st { };
    m_resumeByte = resume && ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    const auto d = delegate();
    int result = transfer(url, file, resume, progress, d.get());
    const bool flushed = std::fflush(file) == 0;
    const off_t position = ::lseek(fd, 0, SEEK_END);
    const bool stated = ::fstat(fd, &st) == 0;
    std::fclose(file);
    // The fresh file takes the name with what arrived, so a later call resumes
    // after it; when nothing came, what stood there is left as it was.
    bool placed = resume;
    if (!resume && (result == CURLE_OK || position > 0)) {
        placed = flushed && ::renameat(dir.fd(), fresh.constData(), dir.fd(), name.constData()) == 0;
        if (!placed && result == CURLE_OK)
            result = CURLE_WRITE_ERROR;
    }
    if (!resume && !placed)
        ::unlinkat(dir.fd(), fresh.constData(), 0);
    if (placed && stated)
        rememberMade(clean, st);

    return finish(result, position, d.get());
}

qint32 CurlDownload::downloadToOpenFile(const QString& url, int fd, qint32 progress)
{
    const auto keep = shared_from_this();
    m_downloadFileLength = 0;
    // A descriptor of its own, so the caller's stays open after the stream closes.
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    FILE* file = own >= 0 ? ::fdopen(own, "ab") : nullptr;
    if (!file) {
        if (own >= 0)
            ::close(own);
        return -1;
    }
    m_resumeByte = 0;
    const auto d = delegate();
    int result = transfer(url, file, false, progress, d.get());
    if (std::fflush(file) != 0 && result == CURLE_OK)
        result = CURLE_WRITE_ERROR;
    std::fclose(file);
    return finish(result, ::lseek(fd, 0, SEEK_END), d.get());
}

// The transfer into file, told to d as it starts; libcurl's result.
int CurlDownload::transfer(const QString& url, FILE* file, bool resume, qint32 progress, CurlProgress* d)
{
    m_lastProgress = 0;
    m_abort = false;
    m_pauseWanted = 0;
    m_reportProgress = progress > 0;
    if (d && d->answers(CurlProgress::Op::Start))
        d->curlDownloadStart(this);
    Guarded h(curl_easy_init());
    if (!h.curl) {
        qWarning("ERROR: could not initialize CURL");
        return CURLE_FAILED_INIT;
    }
    const QByteArray u = url.toUtf8();
    CURLcode result = CURLE_FAILED_INIT;
    if (TransferSecurity::apply(h.curl)) {
        curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_LIMIT, 10L);
        curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_TIME, 3L);
        if (resume)
            curl_easy_setopt(h.curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(m_resumeByte.load()));
        curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, file);
        // Always installed: stop and pause reach the transfer through it; the
        // delegate hears of progress only when asked for.
        curl_easy_setopt(h.curl, CURLOPT_XFERINFOFUNCTION, xferinfo);
        curl_easy_setopt(h.curl, CURLOPT_XFERINFODATA, static_cast<void*>(h.curl));
        curl_easy_setopt(h.curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h.curl, CURLOPT_USERAGENT, userAgent);
        curl_easy_setopt(h.curl, CURLOPT_FOLLOWLOCATION, 1L);
        // An error page is never taken for the file.
        curl_easy_setopt(h.curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h.curl, CURLOPT_URL, u.constData());
        m_handle = h.curl;
        m_state = 1;
        result = m_abort ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(h.curl);
        m_handle = nullptr;
        m_state = 0;
    }
    return result;
}

// What the delegate hears once the transfer ended; 0 when it ended well with bytes in the file.
qint32 CurlDownload::finish(int result, off_t position, CurlProgress* d)
{
    if (result == CURLE_OK) {
        if (d && d->answers(CurlProgress::Op::Completed))
            d->curlDownloadCompleted(this);
        return position > 0 ? 0 : -1;
    }
    const quint64 kind = result == CURLE_RECV_ERROR ? 1 : result == CURLE_ABORTED_BY_CALLBACK ? 2 : 0;
    if (d && d->answers(CurlProgress::Op::Error))
        d->curlDownloadWithError(this, kind);
    return -1;
}

void CurlDownload::progressed(double total, double now)
{
    if (m_downloadFileLength <= 0)
        m_downloadFileLength = total;
    curl_off_t speed = 0;
    if (void* h = m_handle;
        h && curl_easy_getinfo(static_cast<CURL*>(h), CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK)
        m_lastSpeed = double(speed);
    const double length = m_downloadFileLength;
    if (m_lastSpeed != 0)
        m_lastLeftTime = (length - now - double(m_resumeByte)) / m_lastSpeed;
    if (total != 0 && length != 0) {
        const double p = (double(m_resumeByte) + now) / length;
        if (p < 1.0 && p > m_lastProgress)
            m_lastProgress = p;
    }
    postProgress();
}

// On the transfer's thread: carries out what other threads asked for.
int CurlDownload::steer()
{
    if (m_abort)
        return 1;
    CURL* h = static_cast<CURL*>(m_handle.load());
    const int want = m_pauseWanted.exchange(0);
    if (h && want == 1)
        curl_easy_pause(h, CURLPAUSE_RECV);
    else if (h && want == 2)
        curl_easy_pause(h, CURLPAUSE_CONT);
    return 0;
}

void CurlDownload::postProgress()
{
    const auto d = delegate();
    if (d && d->answers(CurlProgress::Op::Progress))
        d->curlDownload(this, m_lastProgress, m_lastSpeed, m_lastLeftTime);
}

void CurlDownload::pauseDownload()
{
    if (!m_handle)
        return;
    m_pauseWanted = 1;
    m_state = 2;
}

void CurlDownload::resumeDownload()
{
    if (!m_handle)
        return;
    m_pauseWanted = 2;
    m_state = 1;
}

bool CurlDownload::stopDownload()
{
    // The handle belongs to the transfer's thread: the transfer ends at its
    // next progress call (aborted, kind 2) and releases it there.
    if (m_handle)
        m_abort = true;
    m_state = 0;
    return true;
}
