#pragma once
#include <QByteArray>

#include <cstdint>
#include <optional>

// Who owns a TCP socket on this machine, as the kernel's socket tables
// (/proc/net/tcp, /proc/net/tcp6) tell it. IPv6 entries count when they hold
// IPv4-mapped addresses.
namespace Platform::TcpSocketOwner {

struct Endpoint {
    uint32_t address = 0; // IPv4, host byte order
    uint16_t port = 0;
};

// The user id of the socket whose local end is `local` and remote end `remote`
// in one table's text; nothing when no line matches.
std::optional<uint32_t> ownerIn(const QByteArray& table, Endpoint local, Endpoint remote);
// The same over the machine's tables.
std::optional<uint32_t> owner(Endpoint local, Endpoint remote);

} // namespace Platform::TcpSocketOwner
