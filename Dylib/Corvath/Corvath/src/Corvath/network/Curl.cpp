/*
 * Wraps one libcurl easy handle whose options persist between transfers. Setters store libcurl's
 * code in m_result, which GetError turns into text. Each transfer method sets its options and
 * m_mode, then calls perform, which applies the transfer security, sets the address and blocks
 * until the end. Meanwhile WriteCallback uses m_mode to send incoming bytes to m_response or
 * m_file, and progress goes to the registered receiver.
 */
#include "Corvath/network/Curl.h"

#include "Corvath/network/TransferSecurity.h"

#include <QFile>

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

CURL* easy(void* h) { return static_cast<CURL*>(h); }

// Adapts libcurl's integer counters to the double-based ProgressCallback.
int xferinfo(void* object, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    return Curl::ProgressCallback(object, double(dlTotal), double(dlNow), double(ulTotal), double(ulNow));
}

} // namespace

Curl::Curl()
{
    TransferSecurity::globalInit();
    m_handle = curl_easy_init();
    // Without a handle the object still exists, but its transfer methods return false.
    if (m_handle) {
        curl_easy_setopt(easy(m_handle), CURLOPT_WRITEFUNCTION, &Curl::WriteCallback);
        // libcurl keeps this pointer for the life of the handle, so the object must stay at one
        // address; copying is disabled in the class.
        curl_easy_setopt(easy(m_handle), CURLOPT_WRITEDATA, this);
        // Stops libcurl from using signals for timeouts, which would be unsafe in a process with
        // several threads.
        curl_easy_setopt(easy(m_handle), CURLOPT_NOSIGNAL, 1L);
    }
}

Curl::~Curl()
{
    ClearHeaderList();
    if (m_handle)
        curl_easy_cleanup(easy(m_handle));
    if (m_file)
        std::fclose(m_file);
}

void Curl::ClearHeaderList()
{
    if (m_headers) {
        // Detached before it is freed, since libcurl keeps only a pointer to the list and would
        // otherwise read released memory in the next transfer.
        if (m_handle)
            curl_easy_setopt(easy(m_handle), CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(static_cast<curl_slist*>(m_headers));
    }
    m_headers = nullptr;
}

bool Curl::SetPort(qint64 port)
{
    if (port == m_port)
        return true;
    m_port = port;
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_PORT, long(port));
    return m_result == CURLE_OK;
}

bool Curl::SetTimeout(qint32 seconds)
{
    if (seconds < 0)
        return false;
    // Limits the whole transfer, connecting included; 0 means no limit to libcurl.
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_TIMEOUT, long(seconds));
    return m_result == CURLE_OK;
}

bool Curl::SetConnectTimeout(qint32 seconds)
{
    if (seconds < 0)
        return false;
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_CONNECTTIMEOUT, long(seconds));
    return m_result == CURLE_OK;
}

bool Curl::SetUserAgent(const QString& agent)
{
    if (agent.isEmpty())
        return false;
    m_keep[0] = agent.toUtf8();
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_USERAGENT, m_keep[0].constData());
    return m_result == CURLE_OK;
}

bool Curl::SetResumeFrom(qint64 offset)
{
    if (offset < 0)
        return false;
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_RESUME_FROM, long(offset));
    return m_result == CURLE_OK;
}

bool Curl::SetResumeFromLarge(qint64 offset)
{
    if (offset < 0)
        return false;
    // curl_off_t is 64 bits wide, so offsets beyond 2 GB fit even where long has 32 bits.
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    return m_result == CURLE_OK;
}

bool Curl::AddHeader(const QString& name, const QString& value)
{
    if (name.isEmpty() || value.isEmpty())
        return false;
    // A line break would start a header of the caller's choosing.
    const QString line = name + QStringLiteral(": ") + value;
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        return false;
    // The line is copied into the list, so the temporary may go. On failure the old list is
    // untouched, which is why m_headers changes only after the check.
    curl_slist* list = curl_slist_append(static_cast<curl_slist*>(m_headers), line.toUtf8().constData());
    if (!list)
        return false;
    m_headers = list;
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_HTTPHEADER, list);
    return m_result == CURLE_OK;
}

bool Curl::SetCookie(const QString& cookie)
{
    // Only a null string is refused; an empty one is passed on to libcurl.
    if (cookie.isNull())
        return false;
    m_keep[1] = cookie.toUtf8();
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_COOKIE, m_keep[1].constData());
    return m_result == CURLE_OK;
}

bool Curl::SetCookieFile(const QString& path)
{
    if (path.isNull())
        return false;
    m_keep[2] = QFile::encodeName(path);
    m_result = curl_easy_setopt(easy(m_handle), CURLOPT_COOKIEFILE, m_keep[2].constData());
    return m_result == CURLE_OK;
}

QString Curl::GetError() const { return QString::fromUtf8(curl_easy_strerror(CURLcode(m_result))); }

void Curl::SetCallback(CurlCallback* callback, void* data)
{
    m_callback = callback;
    m_callbackData = data;
}

bool Curl::perform(const QString& url)
{
    // Security settings are applied before every transfer, and if that fails nothing is sent.
    if (!m_handle || !TransferSecurity::apply(m_handle)) {
        m_result = CURLE_FAILED_INIT;
        return false;
    }
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(easy(m_handle), CURLOPT_URL, u.constData());
    m_result = curl_easy_perform(easy(m_handle));
    return m_result == CURLE_OK;
}

// Any earlier file at path is removed before the transfer starts, so a failed download does not
// bring it back. The new file stays open until the next download or the destructor.
bool Curl::DownloadToFile(const QString& url, const QString& path)
{
    if (url.isEmpty() || path.isEmpty() || !m_handle)
        return false;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    const QByteArray local = QFile::encodeName(path);
    ::unlink(local.constData());
    // O_EXCL after the unlink: a link planted in between is refused, never followed.
    const int fd = ::open(local.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    m_file = fd >= 0 ? ::fdopen(fd, "ab+") : nullptr;
    if (!m_file) {
        // fdopen takes over the descriptor only when it succeeds; after a failure it must be
        // closed here.
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    curl_easy_setopt(easy(m_handle), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy(m_handle), CURLOPT_XFERINFOFUNCTION, xferinfo);
    curl_easy_setopt(easy(m_handle), CURLOPT_XFERINFODATA, this);
    // HTTP codes of 400 and above fail the transfer, so an error page is not saved as the file.
    curl_easy_setopt(easy(m_handle), CURLOPT_FAILONERROR, 1L);
    // Must be set before perform, because WriteCallback reads it while data arrives.
    m_mode = 1;
    const bool ok = perform(url);
    // Pushes buffered bytes out, since the stream stays open after the return.
    std::fflush(m_file);
    return ok;
}

bool Curl::Post(const QString& url, const QString& fields)
{
    if (url.isEmpty() || !m_handle)
        return false;
    m_postData = fields.toUtf8();
    curl_easy_setopt(easy(m_handle), CURLOPT_POST, 1L);
    // With an explicit size libcurl does not measure the fields by their terminator.
    curl_easy_setopt(easy(m_handle), CURLOPT_POSTFIELDSIZE, long(m_postData.size()));
    curl_easy_setopt(easy(m_handle), CURLOPT_POSTFIELDS, m_postData.constData());
    m_mode = 2;
    m_response.clear();
    return perform(url);
}

bool Curl::Post(const QString& url, const char* data, quint32 length)
{
    if (!data || length == 0 || url.isEmpty() || !m_handle)
        return false;
    // libcurl does not copy POSTFIELDS, so the bytes are held in a member and the caller's buffer
    // need not outlive the call.
    m_postData = QByteArray(data, qsizetype(length));
    curl_easy_setopt(easy(m_handle), CURLOPT_POST, 1L);
    curl_easy_setopt(easy(m_handle), CURLOPT_POSTFIELDSIZE, long(length));
    curl_easy_setopt(easy(m_handle), CURLOPT_POSTFIELDS, m_postData.constData());
    m_mode = 2;
    m_response.clear();
    return perform(url);
}

bool Curl::Get(const QString& url)
{
    if (url.isEmpty() || !m_handle)
        return false;
    // Switches the handle back to GET if an earlier call left it on POST.
    curl_easy_setopt(easy(m_handle), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy(m_handle), CURLOPT_FOLLOWLOCATION, 1L);
    m_mode = 3;
    m_response.clear();
    return perform(url);
}

// Returning anything but the number of bytes offered makes libcurl end the transfer with a write
// error. That is how a missing file, a short write or an unset mode stops it.
size_t Curl::WriteCallback(char* data, size_t size, size_t count, void* object)
{
    auto* self = static_cast<Curl*>(object);
    const size_t n = size * count;
    switch (self ? self->m_mode : 0) {
    case 2:
    case 3:
        self->m_response.append(data, qsizetype(n));
        return n;
    case 1:
        // fwrite counts items, so the result is multiplied by size to give bytes.
        return self->m_file ? std::fwrite(data, size, count, self->m_file) * size : 0;
    default:
        return 0;
    }
}

int Curl::ProgressCallback(void* object, double dlTotal, double dlNow, double ulTotal, double ulNow)
{
    auto* self = static_cast<Curl*>(object);
    if (self && self->m_callback)
        self->m_callback->OnProgress(self->m_callbackData, dlTotal, dlNow, ulTotal, ulNow);
    // Zero lets the transfer go on; the receiver's return value is dropped, so OnProgress cannot
    // cancel.
    return 0;
}
