#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// An HTTP request as the request classes hand it over: method, address,
// headers, body and timeouts.
struct UrlRequest {
    QUrl url;
    QByteArray method; // empty: none set
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutSeconds = 60; // the whole request
    int connectTimeoutSeconds = 15;
    bool followRedirects = true;
    void setValue(const QByteArray& value, const QByteArray& header);
};

// What came back: the status, the expected length (-1 unknown), the body
// (when no sink took it) and libcurl's error text when it failed.
struct UrlResponse {
    long status = 0;
    qint64 expectedLength = -1;
    QByteArray body;
    QString error;
    bool ok = false;
};

// Sends a request over verified https and waits for the answer. sink, when
// given, takes the body piece by piece (the first call comes with the
// response) and returns false to end the transfer; cancel is asked between
// pieces and while waiting.
UrlResponse sendUrlRequest(const UrlRequest& request,
    const std::function<bool(const UrlResponse& response, const char* data, qint64 size)>& sink = nullptr,
    const std::function<bool()>& cancel = nullptr);
