/*
 * Carries one request and one reply over a Unix socket under a single time limit. send checks the
 * socket's path, connects, checks who listens, writes the framed request and reads the framed
 * reply, each step getting only the time the earlier ones left. Reads and writes wait in waitFor
 * and then transfer without blocking, so a silent peer cannot hold them past the deadline.
 * readFrame and writeAll work on a connected descriptor from elsewhere too, and set their own
 * deadline from the timeout they are given.
 */
#include "Platform/HelperTransport.h"

#include "Platform/Dispatch.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::HelperTransport {

using Clock = std::chrono::steady_clock;

// Rounds down, so the last fraction of a millisecond already counts as timed out. Never negative,
// which poll would take as no limit at all.
static int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for the events within the deadline: 1 ready, 0 timed out, -1 error.
static int waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Worked out anew after each signal, so repeated interruptions cannot stretch the wait.
        const int left = msLeft(deadline);
        if (left <= 0)
            return 0;
        pollfd p { fd, events, 0 };
        const int rc = ::poll(&p, 1, left);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return -1;
        if (rc == 0)
            return 0;
        // Also reached when poll reports a hang-up or an error; the caller's next call on the
        // descriptor finds out which.
        return 1;
    }
}

static Status readExact(int fd, char* buf, size_t size, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < size) {
        const int w = waitFor(fd, POLLIN, deadline);
        if (w == 0)
            return Status::TimedOut;
        if (w < 0)
            return Status::Interrupted;
        // MSG_DONTWAIT matters when readFrame is given a blocking descriptor: should nothing be
        // there after the wait, EAGAIN leads back to waitFor and its deadline.
        const ssize_t n = ::recv(fd, buf + done, size - done, MSG_DONTWAIT);
        if (n == 0)
            return Status::Interrupted;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return Status::Interrupted;
        }
        done += size_t(n);
    }
    return Status::Ok;
}

QString socketPath(const QString& service)
{
    return Platform::rooted(QStringLiteral("/var/run/") + service + QStringLiteral(".sock"));
}

bool socketIsTrusted(const QString& path)
{
    // lstat looks at the path itself, so a link to a socket is refused. It cannot tell who will
    // answer; connectTo asks the kernel for that.
    struct stat st { };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISSOCK(st.st_mode) && (st.st_uid == 0 || st.st_uid == ::getuid());
}

QByteArray frame(const QVariantMap& message)
{
    const QByteArray body = PropertyList::toData(message, PropertyList::Format::Binary);
    // A body of 300 bytes gets the head 00 00 01 2C.
    char head[4];
    qToBigEndian(quint32(body.size()), head); // network order, whatever the host
    return QByteArray(head, 4) + body;
}

Status readFrame(int fd, QVariantMap& message, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(qMax(timeoutMs, 1));
    char head[4];
    Status s = readExact(fd, head, 4, deadline);
    if (s != Status::Ok)
        return s;
    const quint32 length = qFromBigEndian<quint32>(head);
    // Checked before the body is allocated, so a bad length cannot ask for more than 64 MiB.
    if (length == 0 || length > kMaxFrame)
        return Status::Malformed;
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    s = readExact(fd, body.data(), length, deadline);
    if (s != Status::Ok)
        return s;
    if (!body.startsWith("bplist00"))
        return Status::Malformed;
    // Starts as Xml so that only a parse that reports Binary passes the check below.
    PropertyList::Format format = PropertyList::Format::Xml;
    const QVariant v = PropertyList::fromData(body, &format);
    if (format != PropertyList::Format::Binary || v.typeId() != QMetaType::QVariantMap)
        return Status::Malformed;
    message = v.toMap();
    return Status::Ok;
}

bool writeAll(int fd, const QByteArray& data, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(qMax(timeoutMs, 1));
    qsizetype done = 0;
    while (done < data.size()) {
        if (waitFor(fd, POLLOUT, deadline) <= 0)
            return false;
        // MSG_NOSIGNAL: a peer that hung up must not end the process with SIGPIPE.
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

namespace {
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

// Connects within the deadline; the listener must be root or ourselves.
static Status connectTo(int fd, const QByteArray& native, Clock::time_point deadline)
{
    // Zeroed first, so the copied path ends in a NUL. The caller must have made sure that the path
    // is shorter than sun_path, as send does.
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // The listener's backlog is full: try again briefly, never past the deadline.
            if (msLeft(deadline) <= 0)
                return Status::TimedOut;
            ::poll(nullptr, 0, qMin(10, msLeft(deadline)));
            continue;
        }
        if (errno == EINPROGRESS) {
            if (waitFor(fd, POLLOUT, deadline) <= 0)
                return Status::TimedOut;
            // Writable only means that the attempt is over; SO_ERROR holds how it ended.
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
                return Status::Invalid;
            break;
        }
        return Status::Invalid;
    }
    // The credentials belong to this very connection, so the check holds even if the path was
    // replaced after socketIsTrusted looked at it.
    ucred peer {};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || (peer.uid != 0 && peer.uid != ::getuid()))
        return Status::Invalid;
    return Status::Ok;
}

Reply send(const QString& socketPath, const QVariantMap& request, int timeoutMs)
{
    Reply r;
    const auto deadline = Clock::now() + std::chrono::milliseconds(qMax(timeoutMs, 1));
    const QByteArray native = QFile::encodeName(socketPath);
    if (native.isEmpty() || size_t(native.size()) >= sizeof(sockaddr_un::sun_path) || !socketIsTrusted(socketPath)) {
        r.status = Status::Invalid;
        return r;
    }
    Fd s;
    s.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) {
        r.status = Status::CannotCreate;
        return r;
    }
    r.status = connectTo(s.fd, native, deadline);
    if (r.status != Status::Ok)
        return r;
    if (!writeAll(s.fd, frame(request), msLeft(deadline))) {
        // writeAll gives a bare false, so the time left decides: none means the deadline passed,
        // some means the peer or the socket failed.
        r.status = msLeft(deadline) > 0 ? Status::Interrupted : Status::TimedOut;
        return r;
    }
    r.status = readFrame(s.fd, r.message, msLeft(deadline));
    if (r.status != Status::Ok)
        r.message.clear();
    return r;
}

void sendAsync(
    const QString& socketPath, const QVariantMap& request, int timeoutMs, std::function<void(const Reply&)> reply)
{
    // Path, request and callback are held by value because the task may run after this call has
    // returned. An empty reply is allowed: the request is still sent.
    Dispatch::global(
        [socketPath, request, timeoutMs, reply = std::move(reply)]() {
            const Reply r = send(socketPath, request, timeoutMs);
            if (reply)
                reply(r);
        },
        Dispatch::Priority::Default);
}

} // namespace Platform::HelperTransport
