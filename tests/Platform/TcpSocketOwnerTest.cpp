/*
 * Looks up which user owns one end of a TCP connection in text laid out like the kernel's
 * /proc/net/tcp and tcp6 tables. Each case hands a table and two endpoints to ownerIn, which must
 * match both the local and the remote end before it gives the uid.
 */
#include "Platform/TcpSocketOwner.h"

#include <gtest/gtest.h>

using Platform::TcpSocketOwner::Endpoint;
using Platform::TcpSocketOwner::ownerIn;

namespace {
// 127.0.0.1:10090 is the server's end, 127.0.0.1:40000 the client's.
const Endpoint kServer { 0x7f000001, 10090 };
const Endpoint kClient { 0x7f000001, 40000 };

const char kTcp[] = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
                    "   0: 0100007F:276A 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1\n"
                    "   1: 0100007F:9C40 0100007F:276A 01 00000000:00000000 00:00000000 00000000     0        0 2 1\n"
                    "   2: 0100007F:276A 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1234        0 3 1\n";
const char kTcp6[]
    = "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
      "tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0000000000000000FFFF00000100007F:276A 0000000000000000FFFF00000100007F:9C40 01 00000000:00000000 "
      "00:00000000 00000000  4321        0 4 1\n"
      "   1: 00000000000000000000000001000000:276A 00000000000000000000000001000000:9C40 01 00000000:00000000 "
      "00:00000000 00000000  999        0 5 1\n";
}

TEST(TcpSocketOwner, FindsTheUserOfTheExactConnectionEnd)
{
    struct Case {
        const char* table;
        Endpoint local, remote;
        // Uid 0 is a real answer, root, so "nobody found" needs a separate empty value.
        std::optional<uint32_t> owner;
    } cases[] = {
        // The server's end of this connection, not the listener or our own end.
        { kTcp, kServer, kClient, 1234u },
        { kTcp, kClient, kServer, 0u },
        // Another client port or another address: nobody.
        { kTcp, kServer, { 0x7f000001, 40001 }, std::nullopt },
        { kTcp, { 0x7f000002, 10090 }, kClient, std::nullopt },
        // IPv4-mapped IPv6 entries count; a plain IPv6 loopback does not.
        { kTcp6, kServer, kClient, 4321u },
        { kTcp6, { 0, 10090 }, { 0, 40000 }, std::nullopt },
        // Garbage lines are skipped.
        { "header\nnot a line\n 0: zz:qq 0100007F:9C40 01 x x x nobody\n", kServer, kClient, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.port);
        EXPECT_EQ(ownerIn(QByteArray(c.table), c.local, c.remote), c.owner);
    }
}
