#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

// The privileged helper's transport in place of XPC: one Unix-socket connection
// per request to <root>/var/run/<service>.sock. Each way carries one frame: a
// 4-byte length in big-endian byte order, then that many bytes of a binary
// property list holding one dictionary.
namespace Platform::HelperTransport {

enum class Status {
    Ok,
    CannotCreate, // no socket could be made
    Invalid, // nobody listens, or the socket is not one we may trust
    Interrupted, // the peer hung up before a whole frame
    Malformed, // the frame is no dictionary in a binary property list
    TimedOut,
};

struct Reply {
    Status status = Status::Invalid;
    QVariantMap message;
};

// Largest frame either side accepts.
constexpr quint32 kMaxFrame = 64u << 20;

// "<root>/var/run/<service>.sock".
QString socketPath(const QString& service);
// A socket (not a link, not a file) owned by root or by the current user.
bool socketIsTrusted(const QString& path);

// Sends one request and waits at most timeoutMs for the whole exchange.
Reply send(const QString& socketPath, const QVariantMap& request, int timeoutMs);
// The same without waiting; reply is called once on a default-priority global queue.
void sendAsync(
    const QString& socketPath, const QVariantMap& request, int timeoutMs, std::function<void(const Reply&)> reply);

// Framing, shared with stand-in servers.
QByteArray frame(const QVariantMap& message);
Status readFrame(int fd, QVariantMap& message, int timeoutMs);
bool writeAll(int fd, const QByteArray& data, int timeoutMs);

} // namespace Platform::HelperTransport
