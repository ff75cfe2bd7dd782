/*
 * Exchanges JSON messages with a server over TCP, each framed by a four-byte little-endian length.
 * sendData connects first when no connection is open; connectServer accepts the server only if the
 * current user owns its socket, then starts a receive thread for that connection. The thread hands
 * messages to the delegate until the socket is shut or a read fails. Sender and receiver each hold
 * the connection by shared pointer. Sending locks m_sendMutex before m_mutex, and that order must
 * be kept.
 */
#include "RovoRodozoz/PageKit/SocketClient.h"

#include "Dedeziduzi/Json2Model.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RovoRodozoz {

using Platform::TcpSocketOwner::Endpoint;

// One open socket. The descriptor is closed when the last holder lets go, so a
// sender or the receive thread never finds its number reused under it.
struct SocketClient::Connection {
    // Takes over the descriptor; nobody else may close it.
    explicit Connection(int descriptor)
        : fd(descriptor)
    {
    }
    ~Connection() { ::close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Wakes a blocked read or write; the socket stays until released.
    void shut()
    {
        // open is cleared before the shutdown, so a thread woken by it already sees the connection
        // as closed. The exchange lets only the first of several callers shut the socket down.
        if (open.exchange(false))
            ::shutdown(fd, SHUT_RDWR);
    }

    const int fd;
    std::atomic<bool> open { true };
};

namespace {

// Each piece goes on from the first byte the system has not moved; a timeout or
// an error ends the frame. step moves at most a piece and answers as recv/send.
template <typename Byte, typename Step> bool moveFull(Byte* data, size_t size, Step step)
{
    // If a 4-byte header arrives as 1 byte and then 3, the first step leaves data one further on
    // and size at 3, and the second ends the loop. A size of 0 succeeds without a system call, as
    // for an empty body. A result of 0 from recv means the peer has closed its side.
    while (size > 0) {
        const ssize_t n = step(data, std::min<size_t>(size, SocketClient::kPieceSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readFull(int fd, char* data, size_t size)
{
    return moveFull(data, size, [fd](char* at, size_t piece) { return ::recv(fd, at, piece, 0); });
}

bool writeFull(int fd, const char* data, size_t size)
{
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error; otherwise SIGPIPE would by
    // default end the process.
    return moveFull(data, size, [fd](const char* at, size_t piece) { return ::send(fd, at, piece, MSG_NOSIGNAL); });
}

std::optional<uint32_t> kernelOwner(Endpoint server, Endpoint client)
{
    return Platform::TcpSocketOwner::owner(server, client);
}

// Gives the peer's or our own end of the socket, with address and port in host byte order.
// Anything but IPv4 is refused.
bool endpoint(int fd, bool peer, Endpoint& out)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0 || address.sin_family != AF_INET)
        return false;
    out.address = ntohl(address.sin_addr.s_addr);
    out.port = ntohs(address.sin_port);
    return true;
}

} // namespace

SocketClient& SocketClient::shared()
{
    static SocketClient client;
    return client;
}

SocketClient::SocketClient()
    : SocketClient(QStringLiteral("0.0.0.0"), 13145)
{
}

SocketClient::SocketClient(const QString& host, int port)
    : m_host(host)
    , m_port(port)
    , m_ownerLookup(kernelOwner)
{
}

// The delegate goes first, so no message reaches it during the teardown, and closing then wakes a
// blocked read. The threads are joined without m_mutex, because a receive thread takes it in
// closeConnection on its way out and would otherwise never finish. A thread cannot join itself,
// hence the detach.
SocketClient::~SocketClient()
{
    setDelegate(nullptr);
    closeConnect();
    std::vector<Receiver> receivers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receivers.swap(m_receivers);
    }
    for (Receiver& receiver : receivers) {
        if (receiver.thread.get_id() == std::this_thread::get_id())
            receiver.thread.detach();
        else if (receiver.thread.joinable())
            receiver.thread.join();
    }
}

QString SocketClient::host() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_host;
}

void SocketClient::setHost(const QString& host)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_host = host;
}

int SocketClient::port() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

void SocketClient::setPort(int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = port;
}

bool SocketClient::isConnect() const
{
    const auto c = connection();
    return c && c->open;
}

// The returned copy keeps the descriptor open while the caller uses it, even if the connection is
// dropped meanwhile.
std::shared_ptr<SocketClient::Connection> SocketClient::connection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connection;
}

void SocketClient::setDelegate(Delegate* delegate)
{
    // Waits for a serverMessage call running on the receive thread. The recursive lock lets the
    // delegate change itself from within that call.
    std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
    m_delegate = delegate;
}

void SocketClient::releaseDelegate(Delegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
    // Clears only its own registration, so a delegate going away late does not remove its
    // successor.
    if (m_delegate == delegate)
        m_delegate = nullptr;
}

void SocketClient::setOwnerLookup(OwnerLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ownerLookup = lookup ? std::move(lookup) : OwnerLookup(kernelOwner);
}

// The caller holds m_mutex. Joining under it cannot deadlock, since done is set after recvData has
// returned and the thread no longer needs that lock. Threads still running stay listed for a later
// call or the destructor.
void SocketClient::reapFinishedReceivers()
{
    for (auto it = m_receivers.begin(); it != m_receivers.end();) {
        if (it->done->load() && it->thread.get_id() != std::this_thread::get_id()) {
            it->thread.join();
            it = m_receivers.erase(it);
        } else {
            ++it;
        }
    }
}

bool SocketClient::connectServer()
{
    // Must come before the lock: closeConnect takes m_mutex too, and that mutex is not recursive.
    closeConnect();
    std::lock_guard<std::mutex> lock(m_mutex);
    reapFinishedReceivers();
    if (m_port <= 0 || m_port > 0xffff)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(m_port));
    // Only dotted IPv4 addresses pass inet_pton; a name such as "localhost" makes the call return
    // false.
    const QByteArray host = m_host.isEmpty() ? QByteArrayLiteral("127.0.0.1") : m_host.toLatin1();
    if (::inet_pton(AF_INET, host.constData(), &address.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // From here on, each early return closes the descriptor through this object.
    auto connection = std::make_shared<Connection>(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // Whoever listens on the port is only our server when our own user runs it.
    Endpoint server, client;
    if (!endpoint(fd, true, server) || !endpoint(fd, false, client))
        return false;
    // Runs with m_mutex held, so a lookup must not call back into methods that take it. An unknown
    // owner is refused like a foreign one.
    const std::optional<uint32_t> owner = m_ownerLookup(server, client);
    if (!owner || *owner != uint32_t(::geteuid()))
        return false;
    // Splits milliseconds into seconds and microseconds: 2500 would give 2 and 500000. Only
    // sending is timed; a read waits until data comes or the socket is shut.
    timeval timeout { kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

    m_connection = connection;
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_receivers.push_back({ std::thread([this, connection, done] {
                               recvData(connection);
                               done->store(true);
                           }),
        done });
    return true;
}

bool SocketClient::sendData(const Message& message)
{
    const QByteArray body = Json2Model::getJSONByObject(message);
    if (body.isEmpty() || quint32(body.size()) > kMaxFrame)
        return false;
    // Held over header and body, so frames from two threads never mix. A body of 300 bytes is
    // announced as 2C 01 00 00.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    auto c = connection();
    if (!c || !c->open) {
        if (!connectServer())
            return false;
        c = connection();
        if (!c)
            return false;
    }
    char header[4];
    qToLittleEndian<quint32>(quint32(body.size()), header);
    if (!writeFull(c->fd, header, sizeof header) || !writeFull(c->fd, body.constData(), size_t(body.size()))) {
        // Part of the frame may already be out, and the server would take the next frame's bytes
        // for the rest of it, so the connection cannot be used again.
        closeConnection(c);
        return false;
    }
    return true;
}

void SocketClient::quit() { sendData(Message { QStringLiteral("quit"), {} }); }

void SocketClient::closeConnection(const std::shared_ptr<Connection>& c)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A receive thread ending late may hold an older connection; the comparison keeps it from
        // dropping the newer one.
        if (m_connection == c)
            m_connection.reset();
    }
    c->shut();
}

void SocketClient::closeConnect()
{
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        c.swap(m_connection);
    }
    if (c)
        c->shut();
}

bool SocketClient::setBlock(bool block)
{
    const auto c = connection();
    if (!c)
        return false;
    const int flags = ::fcntl(c->fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Changes only the non-blocking flag and keeps the others.
    return ::fcntl(c->fd, F_SETFL, block ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

void SocketClient::recvData(const std::shared_ptr<Connection>& c)
{
    while (c->open) {
        char header[4];
        if (!readFull(c->fd, header, sizeof header))
            break;
        const quint32 length = qFromLittleEndian<quint32>(header);
        // Checked before the buffer is made, so a bad length cannot cause a huge allocation. The
        // stream has no marker to find the next frame by, so reading ends here.
        if (length > kMaxFrame)
            break;
        QByteArray body(qsizetype(length), Qt::Uninitialized);
        if (!readFull(c->fd, body.data(), length))
            break;
        // A message read completely after the connection was shut is dropped.
        if (!c->open)
            break;
        handleMessage(c, body);
    }
    closeConnection(c);
}

void SocketClient::handleMessage(const std::shared_ptr<Connection>& c, const QByteArray& text)
{
    if (text.isEmpty())
        return;
    const std::optional<Message> message = Json2Model::getObjectByJSON(text);
    // Text that does not decode is skipped and the connection stays open.
    if (!message)
        return;
    if (message->name == QLatin1String("quit")) {
        closeConnection(c);
        return;
    }
    // The delegate is called on the receive thread, with the lock held so that it cannot be
    // replaced during the call.
    std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
    if (m_delegate)
        m_delegate->serverMessage(*message);
}

} // namespace RovoRodozoz
