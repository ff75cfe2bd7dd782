#pragma once
#include "Dedeziduzi/Message.h"
#include "Platform/TcpSocketOwner.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace RovoRodozoz {

// The connection to the local server: one TCP connection on this machine,
// frames of a 4-byte little-endian length and a JSON message each way, and a
// receive thread that hands every message to the delegate.
//
// Only a server of our own user is talked to: after connecting, the server's
// end of the connection must belong to this user in the kernel's socket table.
// Frames above kMaxFrame are neither sent nor read (reading one closes the
// connection). A frame is always written whole by one sender at a time; a
// write that fails or stalls closes the connection rather than leave the stream
// misframed. The receive thread never waits for itself: a connection it ends
// is only shut, and threads are joined when the client goes.
class SocketClient {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Every message but "quit", on the receive thread.
        virtual void serverMessage(const Message& message) = 0;
    };
    // The user id owning the server's end of a connection, nothing when unknown.
    using OwnerLookup = std::function<std::optional<uint32_t>(
        Platform::TcpSocketOwner::Endpoint server, Platform::TcpSocketOwner::Endpoint client)>;

    static constexpr quint32 kMaxFrame = 16u * 1024 * 1024;
    static constexpr int kPieceSize = 4096;
    // A send that makes no progress for this long closes the connection.
    static constexpr int kSendTimeoutMs = 5000;

    // The application's one client.
    static SocketClient& shared();
    SocketClient(); // "0.0.0.0", port 13145
    SocketClient(const QString& host, int port);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    QString host() const;
    void setHost(const QString& host);
    int port() const;
    void setPort(int port);
    bool isConnect() const;

    // Connects to the host (127.0.0.1 when empty) and port, replacing any open
    // connection, and starts the receive thread; false when refused or foreign.
    bool connectServer();
    // Sends one frame, connecting first once when not connected; false when it did not go out whole.
    bool sendData(const Message& message);
    void quit();
    void closeConnect();
    // Blocking (true) or non-blocking socket; false without a connection.
    bool setBlock(bool block);

    // The delegate is not owned; once setDelegate returns, the one replaced is no longer called.
    void setDelegate(Delegate* delegate);
    // Clears the delegate when it is this one.
    void releaseDelegate(Delegate* delegate);
    void setOwnerLookup(OwnerLookup lookup);

private:
    struct Connection;
    struct Receiver {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::shared_ptr<Connection> connection() const;
    void recvData(const std::shared_ptr<Connection>& connection);
    void handleMessage(const std::shared_ptr<Connection>& connection, const QByteArray& text);
    void closeConnection(const std::shared_ptr<Connection>& connection);
    void reapFinishedReceivers();

    mutable std::mutex m_mutex; // host, port, connection, receivers, owner lookup
    std::mutex m_sendMutex; // one frame at a time
    std::recursive_mutex m_delegateMutex; // held while the delegate is called
    QString m_host;
    int m_port = 0;
    std::shared_ptr<Connection> m_connection;
    std::vector<Receiver> m_receivers;
    OwnerLookup m_ownerLookup;
    Delegate* m_delegate = nullptr;
};

} // namespace RovoRodozoz
