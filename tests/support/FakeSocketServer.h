#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// A stand-in for the local server: a thread of the test process listening on
// 127.0.0.1 at a port the system picks, speaking the frame of the protocol (a
// 4-byte little-endian length and a JSON message). One client at a time; a new
// one replaces the old. It answers "ConnectCommand" with the identity it is
// told and "QueryNeedScanAppFiles" with the "appFiles" text it is told.
// Hostile frames go out through sendRaw and sendLength.
class FakeSocketServer {
public:
    FakeSocketServer();
    ~FakeSocketServer();
    FakeSocketServer(const FakeSocketServer&) = delete;
    FakeSocketServer& operator=(const FakeSocketServer&) = delete;

    int port() const { return m_port; }

    // The identity sent back on "ConnectCommand" (none: no answer).
    void setIdentity(const std::optional<QString>& identity);
    // "appFiles" of the answer to "QueryNeedScanAppFiles" (none: the answer has no "appFiles").
    void setAppFiles(const std::optional<QString>& base64);

    // Bodies received, in order.
    QList<QByteArray> bodies() const;
    // Waits until that many bodies came (false after a generous time: a failure, not a pace).
    bool waitForBodies(int count);
    // Waits until the current client has gone (its side closed) or none is connected.
    bool waitForHangUp();
    int connections() const;
    bool waitForConnections(int count);

    // To the current client: a frame of this body; a message; raw bytes; a bare length.
    bool send(const QByteArray& body);
    bool sendMessage(const QString& name, const QMap<QString, QString>& parms = {});
    bool sendRaw(const QByteArray& bytes);
    // Closes the current client's connection.
    void hangUp();

    static QByteArray frame(const QByteArray& body);
    static QByteArray messageJson(const QString& name, const QMap<QString, QString>& parms);

private:
    void run();
    void serve(int fd);
    bool waitFor(const std::function<bool()>& ready);

    int m_listen = -1;
    int m_wake[2] = { -1, -1 };
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::mutex m_writeMutex;
    int m_client = -1;
    int m_connections = 0;
    QList<QByteArray> m_bodies;
    std::optional<QString> m_identity;
    std::optional<QString> m_appFiles;
};
