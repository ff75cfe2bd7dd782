/*
 * Applies one set of TLS, protocol and redirect options to a libcurl handle, plus an optional CA
 * file shared by the process under settingsLock. A changed path reaches only handles set up
 * afterwards.
 */
#include "Corvath/network/TransferSecurity.h"

#include <curl/curl.h>

#include <mutex>

namespace {
std::mutex settingsLock;
QString& caPath()
{
    static QString path;
    return path;
}
} // namespace

void TransferSecurity::setCAFile(const QString& path)
{
    std::lock_guard lock(settingsLock);
    caPath() = path;
}

QString TransferSecurity::caFile()
{
    std::lock_guard lock(settingsLock);
    return caPath();
}

void TransferSecurity::globalInit()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the set-up has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool TransferSecurity::apply(void* handle)
{
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl)
        return false;
    // The chain stops at the first refused option, and the CA file is then skipped too.
    bool ok = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    const QByteArray ca = caFile().toLocal8Bit();
    // libcurl copies the string, so ca may end with this function.
    if (ok && !ca.isEmpty())
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData()) == CURLE_OK;
    return ok;
}
