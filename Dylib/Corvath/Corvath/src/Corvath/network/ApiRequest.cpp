/*
 * Builds form POST and GET requests and runs them through one shared path, on the caller's thread
 * or as a job on a global queue. The public methods prepare a UrlRequest, and bodyOf checks its
 * address, sends it and reduces the response to a body. Failure shows as a null body, and only the
 * queued calls receive error text.
 */
#include "Corvath/network/ApiRequest.h"

#include "Corvath/network/UrlRequest.h"
#include "Platform/Dispatch.h"

namespace {

UrlRequest makeRequest(const QString& url, const QByteArray& method, int timeout)
{
    UrlRequest request;
    request.url = QUrl(url, QUrl::TolerantMode);
    request.method = method;
    request.connectTimeoutSeconds = 3;
    // The session's resource limit caps every request at 10 s.
    request.timeoutSeconds = std::min(timeout, 10);
    return request;
}

QByteArray bodyOf(const UrlRequest& request, QString* error)
{
    if (!request.url.isValid()) {
        if (error)
            *error = QStringLiteral("invalid address");
        return QByteArray();
    }
    const UrlResponse response = sendUrlRequest(request);
    if (error)
        *error = response.error;
    return response.ok ? response.body : QByteArray();
}

UrlRequest postRequest(const QString& url, const QVariantMap& params, const QStringList& order)
{
    UrlRequest request = makeRequest(url, "POST", 60);
    request.body = ApiRequest::formBody(params, order);
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    return request;
}

// Takes both arguments by value and moves them into the job, which may outlive the caller. An
// empty body skips the completion even if the request succeeded, so no caller may wait on it
// unconditionally.
void runAsync(UrlRequest request, ApiRequest::Completion completion)
{
    Platform::Dispatch::global([request = std::move(request), completion = std::move(completion)] {
        QString error;
        const QByteArray body = bodyOf(request, &error);
        if (!body.isEmpty() && completion)
            completion(body, error);
    });
}

} // namespace

QByteArray ApiRequest::formBody(const QVariantMap& params, const QStringList& order)
{
    QStringList keys;
    if (!order.isEmpty()) {
        // Keys that params lacks are skipped; a key listed twice is sent twice.
        for (const QString& k : order)
            if (params.contains(k))
                keys.append(k);
    } else {
        keys = params.keys();
    }
    QByteArray body;
    for (const QString& k : keys) {
        if (!body.isEmpty())
            body += '&';
        // Encoding keeps separators inside values apart from the real ones: a = "x&y" and b = "1"
        // become "a=x%26y&b=1".
        body += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(params.value(k).toString());
    }
    return body;
}

QByteArray ApiRequest::syncPost(const QString& url, const QVariantMap& params, const QStringList& order)
{
    return bodyOf(postRequest(url, params, order), nullptr);
}

void ApiRequest::asyncPost(
    const QString& url, const QVariantMap& params, const QStringList& order, Completion completion)
{
    runAsync(postRequest(url, params, order), std::move(completion));
}

QByteArray ApiRequest::syncGet(const QString& url) { return bodyOf(makeRequest(url, "GET", 60), nullptr); }

void ApiRequest::asyncGet(const QString& url, Completion completion)
{
    runAsync(makeRequest(url, "GET", 10), std::move(completion));
}
