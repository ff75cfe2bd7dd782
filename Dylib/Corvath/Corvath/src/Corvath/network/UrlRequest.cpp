/*
 * Carries out one HTTP request on a fresh libcurl easy handle and blocks until it ends.
 * sendUrlRequest puts a Transfer on its stack and hands its address to both callbacks: writeBody
 * passes pieces to the sink or gathers them in the response, and progress asks the cancel
 * function. Both run on the calling thread inside curl_easy_perform, so the Transfer needs no
 * lock.
 */
#include "Corvath/network/UrlRequest.h"

#include "Corvath/network/TransferSecurity.h"

#include <curl/curl.h>

void UrlRequest::setValue(const QByteArray& value, const QByteArray& header)
{
    // Header names are matched without regard to case, so setting "content-type" after
    // "Content-Type" replaces the value and keeps the first spelling.
    for (auto& h : headers)
        if (h.first.compare(header, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    headers.append({ header, value });
}

namespace {

struct Transfer {
    CURL* curl = nullptr;
    UrlResponse response;
    bool started = false;
    bool sinkStopped = false;
    const std::function<bool(const UrlResponse&, const char*, qint64)>* sink = nullptr;
    const std::function<bool()>* cancel = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* p)
{
    auto* t = static_cast<Transfer*>(p);
    const size_t n = size * count;
    // The response headers are in by the first piece of body, so status and length can be read
    // before the sink sees them.
    if (!t->started) {
        t->started = true;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->response.status);
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            t->response.expectedLength = qint64(length);
    }
    if (t->sink && *t->sink) {
        if (!(*t->sink)(t->response, data, qint64(n))) {
            t->sinkStopped = true;
            // Taking fewer bytes than offered makes libcurl end the transfer with a write error,
            // so the response will not be ok.
            return 0;
        }
        return n;
    }
    t->response.body.append(data, qsizetype(n));
    return n;
}

int progress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(p);
    // A nonzero result makes libcurl abort. The pointer may lead to an empty function, hence the
    // second test.
    return t->cancel && *t->cancel && (*t->cancel)() ? 1 : 0;
}

} // namespace

UrlResponse sendUrlRequest(const UrlRequest& request,
    const std::function<bool(const UrlResponse&, const char*, qint64)>& sink, const std::function<bool()>& cancel)
{
    TransferSecurity::globalInit();
    Transfer t;
    t.sink = &sink;
    t.cancel = &cancel;
    t.curl = curl_easy_init();
    if (!t.curl || !TransferSecurity::apply(t.curl)) {
        if (t.curl)
            curl_easy_cleanup(t.curl);
        t.response.error = QStringLiteral("could not initialize CURL");
        return t.response;
    }
    const QByteArray url = request.url.toEncoded();
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers) {
        // A line break in a header would start another one.
        if (h.first.contains('\n') || h.first.contains('\r') || h.second.contains('\n') || h.second.contains('\r'))
            continue;
        // libcurl copies the text into the list, so the temporary may go at the end of the line.
        headers = curl_slist_append(headers, QByteArray(h.first + ": " + h.second).constData());
    }
    curl_easy_setopt(t.curl, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which matters because transfers run on
    // several threads.
    curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(t.curl, CURLOPT_CONNECTTIMEOUT, long(request.connectTimeoutSeconds));
    if (request.timeoutSeconds > 0)
        curl_easy_setopt(t.curl, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    if (headers)
        curl_easy_setopt(t.curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        curl_easy_setopt(t.curl, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes in it go out whole. libcurl does not copy
        // the body, so the request must stay unchanged until perform returns.
        curl_easy_setopt(t.curl, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        curl_easy_setopt(t.curl, CURLOPT_POSTFIELDS, request.body.constData());
    } else if (request.method == "HEAD") {
        curl_easy_setopt(t.curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
        if (!request.body.isEmpty()) {
            curl_easy_setopt(t.curl, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
            curl_easy_setopt(t.curl, CURLOPT_POSTFIELDS, request.body.constData());
        }
    }
    curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(t.curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(t.curl, CURLOPT_XFERINFODATA, &t);
    // libcurl calls the progress function only when this is switched off.
    curl_easy_setopt(t.curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(t.curl);
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.response.status);
    // libcurl counts a 404 as a successful transfer; here it gives ok false and the error "HTTP
    // status 404".
    t.response.ok = result == CURLE_OK && t.response.status < 400;
    if (!t.response.ok)
        t.response.error = result == CURLE_OK ? QStringLiteral("HTTP status %1").arg(t.response.status)
                                              : QString::fromUtf8(curl_easy_strerror(result));
    // The handle refers to this list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(t.curl);
    return t.response;
}
