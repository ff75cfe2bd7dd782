#include "Platform/TcpSocketOwner.h"

#include <QFile>
#include <QList>

#include <arpa/inet.h>

namespace Platform::TcpSocketOwner {

namespace {

// The kernel prints each 32-bit word of an address as the integer it holds in
// memory, so the word is in network order once read back as a host integer.
bool parseAddress(const QByteArray& text, Endpoint& out)
{
    const int colon = text.indexOf(':');
    if (colon < 0)
        return false;
    const QByteArray address = text.left(colon);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || port > 0xffff)
        return false;
    out.port = uint16_t(port);
    if (address.size() == 8) {
        const uint word = address.toUInt(&ok, 16);
        out.address = ntohl(word);
        return ok;
    }
    if (address.size() != 32)
        return false;
    uint words[4];
    for (int i = 0; i < 4; ++i) {
        words[i] = address.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    // Only ::ffff:a.b.c.d stands for an IPv4 end.
    if (words[0] != 0 || words[1] != 0 || ntohl(words[2]) != 0xffff)
        return false;
    out.address = ntohl(words[3]);
    return true;
}

bool same(const Endpoint& a, const Endpoint& b) { return a.address == b.address && a.port == b.port; }

} // namespace

std::optional<uint32_t> ownerIn(const QByteArray& table, Endpoint local, Endpoint remote)
{
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        if (fields.size() < 8)
            continue;
        Endpoint l, r;
        if (!parseAddress(fields.at(1), l) || !parseAddress(fields.at(2), r))
            continue;
        if (!same(l, local) || !same(r, remote))
            continue;
        bool ok = false;
        const uint uid = fields.at(7).toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

std::optional<uint32_t> owner(Endpoint local, Endpoint remote)
{
    for (const char* path : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (auto uid = ownerIn(file.readAll(), local, remote))
            return uid;
    }
    return std::nullopt;
}

} // namespace Platform::TcpSocketOwner
