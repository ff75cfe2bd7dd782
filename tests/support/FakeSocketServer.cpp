/*
 * A background thread listens on the loopback address, reads length-prefixed JSON frames from one
 * client at a time, records their bodies and answers two known names. The test's own thread talks
 * to the same client through the send methods and waits for progress. m_mutex guards the recorded
 * state, and m_changed wakes waiters when it changes. m_writeMutex keeps two writers from mixing
 * their bytes. A byte in the wake pipe stops the thread, which is joined before any descriptor it
 * polls is closed.
 */
#include "support/FakeSocketServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// send may take only part of the data, so this goes on from where it stopped. MSG_NOSIGNAL makes a
// vanished peer an error return instead of a SIGPIPE that would end the test process.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

FakeSocketServer::FakeSocketServer()
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address was zeroed, so the port asked for is 0 and the system picks a free one;
    // getsockname then writes the chosen port into the same struct.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listen, 4) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, so the port and descriptors are set before run() uses them. After an earlier
    // return the port stays 0 and there is no thread to join.
    m_thread = std::thread([this] { run(); });
}

FakeSocketServer::~FakeSocketServer()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        // Nobody reads this byte, so the pipe stays readable: serve() returns because of it, and
        // run() then sees it too and ends.
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    if (m_listen >= 0)
        ::close(m_listen);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

QByteArray FakeSocketServer::frame(const QByteArray& body)
{
    char header[4];
    // A body of 5 bytes gets the header 05 00 00 00; the length does not count the header itself.
    qToLittleEndian<quint32>(quint32(body.size()), header);
    return QByteArray(header, 4) + body;
}

QByteArray FakeSocketServer::messageJson(const QString& name, const QMap<QString, QString>& parms)
{
    QJsonObject object { { QStringLiteral("name"), name } };
    if (!parms.isEmpty()) {
        QJsonObject p;
        for (auto it = parms.cbegin(); it != parms.cend(); ++it)
            p.insert(it.key(), it.value());
        object.insert(QStringLiteral("parms"), p);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void FakeSocketServer::setIdentity(const std::optional<QString>& identity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identity = identity;
}

void FakeSocketServer::setAppFiles(const std::optional<QString>& base64)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_appFiles = base64;
}

QList<QByteArray> FakeSocketServer::bodies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bodies;
}

int FakeSocketServer::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

bool FakeSocketServer::waitFor(const std::function<bool()>& ready)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // ready runs with m_mutex held, so it may read the fields directly but must not call bodies()
    // or connections(), which would lock the same mutex again.
    return m_changed.wait_for(lock, std::chrono::seconds(20), ready);
}

bool FakeSocketServer::waitForBodies(int count)
{
    return waitFor([&] { return m_bodies.size() >= count; });
}

bool FakeSocketServer::waitForConnections(int count)
{
    return waitFor([&] { return m_connections >= count; });
}

bool FakeSocketServer::waitForHangUp()
{
    return waitFor([&] { return m_client < 0; });
}

bool FakeSocketServer::sendRaw(const QByteArray& bytes)
{
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_client;
    }
    // Keeps these bytes whole against an answer from serve(). m_mutex is already released, so a
    // send that blocks on a full socket does not stop others from reading the state.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return fd >= 0 && writeAll(fd, bytes.constData(), size_t(bytes.size()));
}

bool FakeSocketServer::send(const QByteArray& body) { return sendRaw(frame(body)); }

bool FakeSocketServer::sendMessage(const QString& name, const QMap<QString, QString>& parms)
{
    return send(messageJson(name, parms));
}

void FakeSocketServer::hangUp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only shuts the connection down: serve() then sees its end, and run() clears m_client and
    // closes the descriptor.
    if (m_client >= 0)
        ::shutdown(m_client, SHUT_RDWR);
}

void FakeSocketServer::run()
{
    for (;;) {
        pollfd p[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        // After an interrupted poll both revents are still 0, so the loop simply polls again.
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = fd;
            ++m_connections;
        }
        m_changed.notify_all();
        // Runs on this same thread, so the next client is accepted only after serve() returns.
        serve(fd);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = -1;
        }
        {
            // No writer may still hold the number when it is closed.
            std::lock_guard<std::mutex> lock(m_writeMutex);
            ::close(fd);
        }
        m_changed.notify_all();
    }
}

// Reads frames until the client closes (or the server is stopped), answering
// what it knows. A new client waiting on the listening socket ends this one.
void FakeSocketServer::serve(int fd)
{
    QByteArray buffer;
    for (;;) {
        pollfd p[3] = { { fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 }, { m_listen, POLLIN, 0 } };
        if (::poll(p, 3, -1) < 0 && errno != EINTR)
            return;
        // A waiting newcomer is not accepted here; it stays queued on the listening socket for
        // run() to take.
        if (p[1].revents || p[2].revents)
            return;
        if (!p[0].revents)
            continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        buffer.append(chunk, n);
        while (buffer.size() >= 4) {
            const quint32 length = qFromLittleEndian<quint32>(buffer.constData());
            // One recv may bring part of a frame or several. With 9 bytes buffered and a length of
            // 10, 5 is less than 10, so the frame waits for more; at 14 bytes it is taken out.
            if (quint32(buffer.size() - 4) < length)
                break;
            const QByteArray body = buffer.mid(4, length);
            buffer.remove(0, 4 + length);
            // A body that is not a JSON object gives an empty name: it is recorded but gets no
            // answer.
            const QString name = QJsonDocument::fromJson(body).object().value(QStringLiteral("name")).toString();
            std::optional<QByteArray> answer;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bodies.append(body);
                if (name == QLatin1String("ConnectCommand") && m_identity)
                    answer = messageJson(name, { { QStringLiteral("Identity"), *m_identity } });
                if (name == QLatin1String("QueryNeedScanAppFiles")) {
                    QMap<QString, QString> parms;
                    if (m_appFiles)
                        parms.insert(QStringLiteral("appFiles"), *m_appFiles);
                    answer = messageJson(name, parms);
                }
            }
            // Sent before the answer is written, so a test woken by waitForBodies() cannot assume
            // that the client already has its answer.
            m_changed.notify_all();
            if (answer) {
                const QByteArray bytes = frame(*answer);
                std::lock_guard<std::mutex> lock(m_writeMutex);
                writeAll(fd, bytes.constData(), size_t(bytes.size()));
            }
        }
    }
}
