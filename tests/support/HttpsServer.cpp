/*
 * Serves canned answers over TLS from one background thread that the constructor starts and the
 * destructor joins. The thread polls the listening socket, handshakes with one client at a time,
 * reads a request, looks its path up among the routes and writes the answer, which a route can
 * have cut short or paused. Routes, the request log and the release flag are shared with the
 * caller's thread under one mutex, while the stop and holding flags are atomic. A paused answer
 * keeps the thread, so further clients wait until releaseHeld() is called.
 */
#include "support/HttpsServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Support {

// Each early return leaves m_port at 0, which is what isListening() tests. Whatever was made by
// then is already in a member, so the destructor frees it.
HttpsServer::HttpsServer(const QString& certFile, const QString& keyFile)
{
    // Writing to a connection the client has dropped would otherwise raise SIGPIPE and end the
    // test process. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        return;
    m_ctx = ctx;
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.toLocal8Bit().constData()) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
        return;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

HttpsServer::~HttpsServer()
{
    // The flag goes up before the release, so an answer leaving its hold sees it and returns
    // without sending the rest.
    m_stop = true;
    releaseHeld();
    if (m_thread.joinable())
        m_thread.join();
    // The thread uses both the socket and the context, so they go only after the join.
    if (m_listen >= 0)
        ::close(m_listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_ctx));
}

QString HttpsServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("https://%1:%2%3").arg(host).arg(m_port).arg(path);
}

void HttpsServer::setRoute(const QByteArray& path, const Route& route)
{
    std::lock_guard lock(m_lock);
    m_routes[path] = route;
}

QList<HttpsServer::Request> HttpsServer::requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

// A release given while nothing is held is kept and lets the next hold pass at once. The flag
// changes under the lock, so a waiter cannot miss it between its check and its sleep.
void HttpsServer::releaseHeld()
{
    {
        std::lock_guard lock(m_lock);
        m_release = true;
    }
    m_released.notify_all();
}

void HttpsServer::serve()
{
    while (!m_stop) {
        pollfd p { m_listen, POLLIN, 0 };
        // The 50 ms limit is how long an idle loop can take to notice m_stop.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // A read that gets nothing for 10 s fails, so a silent client cannot hold the only thread
        // for ever.
        timeval tv { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_ctx));
        SSL_set_fd(ssl, fd);
        // A client that refuses the certificate ends the handshake here.
        if (SSL_accept(ssl) == 1) {
            answer(ssl);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
        ERR_clear_error();
    }
}

static bool sendAll(SSL* ssl, const char* data, qint64 size)
{
    while (size > 0) {
        const int n = SSL_write(ssl, data, int(std::min<qint64>(size, 16384)));
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void HttpsServer::answer(void* handle)
{
    SSL* ssl = static_cast<SSL*>(handle);
    QByteArray in;
    char buf[4096];
    qsizetype headEnd = -1;
    // A connection that closes, times out or sends 1 MiB without a blank line is dropped before
    // anything is recorded.
    while ((headEnd = in.indexOf("\r\n\r\n")) < 0 && in.size() < (1 << 20)) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0)
            return;
        in.append(buf, n);
    }
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = in.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    request.body = in.mid(headEnd + 4);
    const qint64 want = request.headers.value("content-length").toLongLong();
    while (request.body.size() < want) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0)
            break;
        request.body.append(buf, n);
    }
    Route route;
    bool found = false;
    {
        std::lock_guard lock(m_lock);
        m_requests.append(request);
        const QByteArray path = request.path.split('?').first();
        found = m_routes.contains(path);
        // A copy, so setRoute() can replace the route while this answer is still being sent.
        route = m_routes.value(path);
    }
    if (!found) {
        route.status = 404;
        route.body = "not found";
    }

    const qint64 size = route.body.size();
    qint64 from = 0;
    int status = route.status;
    QByteArray head;
    const QByteArray range = request.headers.value("range");
    if (status == 200 && route.ranges && range.startsWith("bytes=") && request.method == "GET") {
        // "bytes=100-" gives 100, and a body of 1000 bytes is then announced as "bytes
        // 100-999/1000".
        from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        if (from >= size) {
            status = 416;
            head += "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
        } else {
            status = 206;
            head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                + QByteArray::number(size) + "\r\n";
        }
    }
    const QByteArray body = status == 416 ? QByteArray() : route.body.mid(from);
    if (route.sendLength || status == 416)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (route.ranges)
        head += "Accept-Ranges: bytes\r\n";
    const QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n" + head + "Connection: close\r\n\r\n";
    if (!sendAll(ssl, out.constData(), out.size()) || request.method == "HEAD")
        return;
    qint64 end = body.size();
    // cutAt counts from the start of the whole body, not of the range. With 1000 bytes, cutAt 600
    // and a range from 400, the header promises 600 bytes and 200 are sent.
    if (route.cutAt >= 0)
        end = std::min(end, std::max<qint64>(0, route.cutAt - from));
    qint64 at = 0;
    // holdAt counts the same way, so a download resumed at or past it runs through without a
    // pause.
    if (route.holdAt >= 0 && route.holdAt - from > 0 && route.holdAt - from < end) {
        at = route.holdAt - from;
        if (!sendAll(ssl, body.constData(), at))
            return;
        std::unique_lock lock(m_lock);
        m_holding = true;
        // Waiting gives up the lock, so the test can still call setRoute() and requests().
        m_released.wait(lock, [this] { return m_release; });
        // Each release is used up by one hold.
        m_release = false;
        m_holding = false;
        if (m_stop)
            return;
    }
    sendAll(ssl, body.constData() + at, end - at);
}

} // namespace Support
