#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Support {

// A small HTTPS server on 127.0.0.1 for download tests: one connection at a
// time, one request per connection, answers from a table of routes. It
// answers HEAD, GET (with "Range: bytes=N-") and POST, and records every
// request it read.
class HttpsServer {
public:
    struct Route {
        QByteArray body;
        int status = 200;
        bool sendLength = true; // without it the body ends when the connection closes
        bool ranges = true; // honours "Range: bytes=N-"
        qint64 cutAt = -1; // closes after this many body bytes, the full length promised
        qint64 holdAt = -1; // waits after this many body bytes until releaseHeld()
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    HttpsServer(const QString& certFile, const QString& keyFile);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port><path>", or with another host name.
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;

    void setRoute(const QByteArray& path, const Route& route);
    QList<Request> requests() const;
    // Lets a held answer go on.
    void releaseHeld();
    // True once a held answer is waiting.
    bool isHolding() const { return m_holding; }

private:
    void serve();
    void answer(void* ssl);

    void* m_ctx = nullptr;
    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_holding { false };
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    bool m_release = false;
    QMap<QByteArray, Route> m_routes;
    QList<Request> m_requests;
};

} // namespace Support
