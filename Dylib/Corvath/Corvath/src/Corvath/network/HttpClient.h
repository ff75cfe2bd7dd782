#pragma once
#include "Corvath/network/UrlRequest.h"

// Synchronous requests: the body, or null for no request method, an empty
// body or any failure.
class HttpClient {
public:
    static QByteArray execute(const UrlRequest& request);
    static QByteArray executeGet(UrlRequest request);
    static QByteArray executePost(UrlRequest request);
};
