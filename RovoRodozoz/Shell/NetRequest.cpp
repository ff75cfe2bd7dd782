/*
 * Sends one GET and turns its outcome into delegate calls, all made before requestURL returns. The
 * status comes first when there is one, then either the parsed data or one error text. The
 * delegate is a plain pointer and is not owned, so it must outlive the call; when it is null the
 * answer is dropped.
 */
#include "RovoRodozoz/Shell/NetRequest.h"

#include "Corvath/network/UrlRequest.h"

#include <QJsonDocument>

namespace RovoRodozoz {

NetRequest::NetRequest(const QString& identifier, NetRequestDelegate* delegate)
    : m_delegate(delegate)
    , m_identifer(identifier)
{
}

void NetRequest::requestURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        if (m_delegate)
            m_delegate->netRequestError(m_identifer, QStringLiteral("not an https address"));
        return;
    }
    UrlRequest request;
    request.url = url;
    request.method = "GET";
    request.timeoutSeconds = kTimeoutSeconds;
    request.connectTimeoutSeconds = kTimeoutSeconds;
    // Never an answer kept from an earlier ask.
    request.setValue("no-cache", "Cache-Control");
    request.setValue("application/json", "Accept");

    m_receiveData.clear();
    bool reported = false;
    bool tooLarge = false;
    const UrlResponse response = sendUrlRequest(request, [&](const UrlResponse& head, const char* data, qint64 size) {
        if (!reported) {
            reported = true;
            m_receiveData.clear();
            if (m_delegate)
                m_delegate->netRequestCode(m_identifer, head.status);
        }
        // Checked before appending, so the buffer never exceeds 4,194,304 bytes: a body of exactly
        // that size passes, one byte more is refused.
        if (m_receiveData.size() + size > kMaxBody) {
            tooLarge = true;
            return false;
        }
        m_receiveData.append(data, size);
        return true;
    });
    if (!m_delegate)
        return;
    // If the callback above never ran, the status is still due and is reported here; a status of 0
    // is not passed on.
    if (!reported && response.status != 0)
        m_delegate->netRequestCode(m_identifer, response.status);
    // Tested before ok, so an answer refused for its size is reported as that and not as a general
    // failure.
    if (tooLarge) {
        m_delegate->netRequestError(m_identifer, QStringLiteral("answer too large"));
        return;
    }
    if (!response.ok) {
        m_delegate->netRequestError(
            m_identifer, response.error.isEmpty() ? QStringLiteral("request failed") : response.error);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_receiveData, &error);
    // An empty body ends here too, since it is not valid JSON.
    if (error.error != QJsonParseError::NoError) {
        m_delegate->netRequestError(m_identifer, error.errorString());
        return;
    }
    m_delegate->netRequestData(m_identifer, document.toVariant());
}

} // namespace RovoRodozoz
