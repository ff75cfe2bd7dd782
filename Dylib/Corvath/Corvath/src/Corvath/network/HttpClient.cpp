/*
 * Runs a blocking request through sendUrlRequest and reduces the answer to its body, so callers
 * cannot tell an empty reply from a failure.
 */
#include "Corvath/network/HttpClient.h"

QByteArray HttpClient::execute(const UrlRequest& request)
{
    if (request.method.isEmpty() || !request.url.isValid())
        return QByteArray();
    const UrlResponse response = sendUrlRequest(request);
    if (!response.ok || response.body.isEmpty())
        return QByteArray();
    return response.body;
}

QByteArray HttpClient::executeGet(UrlRequest request)
{
    request.method = "GET";
    return execute(request);
}

QByteArray HttpClient::executePost(UrlRequest request)
{
    request.method = "POST";
    // setValue replaces a Content-Type the caller has set, whatever its letter case.
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    return execute(request);
}
