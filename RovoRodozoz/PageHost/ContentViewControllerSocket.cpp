/*
 * Looks for a server by trying a range of ports on a background worker, then handles the messages
 * that arrive. A sweep that finds nothing queues itself again after two seconds; the chain ends
 * when a connection succeeds or the host has withdrawn from the shared SocketSweep. The first
 * sweep stores the client in m_client, which the message handlers and stopSocket read later.
 * startSocket must run before stopSocket or connectSocket, because it creates the SocketSweep they
 * use.
 */
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SystemJunkSocketDelegate.h"

#include "Dedeziduzi/MonitorApplication.h"
#include "Platform/Dispatch.h"
#include "Platform/KeyedArchive.h"
#include "Zazediz/Zazediz.h"

namespace RovoRodozoz {

namespace {
const QString kIdentity = QStringLiteral("com.zidezozi.Dadu-Zeredad");
// A sweep reads these on a worker while setServerPorts may write them from another thread. The
// upper bound is read again at each step of the loop.
std::atomic<int> g_firstPort { ContentViewController::kServerFirstPort };
std::atomic<int> g_lastPort { ContentViewController::kServerLastPort };
}

// Shared by the host and its sweep; the host clears `host` when it goes, under the
// mutex, so a sweep in progress finishes before the host is torn down.
struct ContentViewController::SocketSweep {
    std::mutex mutex;
    ContentViewController* host = nullptr;
};

void ContentViewController::setServerPorts(int first, int last)
{
    g_firstPort = first;
    g_lastPort = last;
}

void ContentViewController::startSocket()
{
    // The queued work holds its own reference, so the mutex stays valid even if the host goes
    // first.
    m_socketSweep = std::make_shared<SocketSweep>();
    m_socketSweep->host = this;
    Platform::Dispatch::global([sweep = m_socketSweep] { runSocketSweep(sweep); });
}

void ContentViewController::stopSocket()
{
    {
        std::lock_guard<std::mutex> lock(m_socketSweep->mutex);
        m_socketSweep->host = nullptr;
    }
    // The client is still null if no sweep got far enough to take it, and then there is no
    // delegate to release.
    if (SocketClient* client = m_client.load())
        client->releaseDelegate(this);
}

// The first pass runs on the caller's thread and blocks it; only the retries move to a worker.
void ContentViewController::connectSocket() { runSocketSweep(m_socketSweep); }

void ContentViewController::runSocketSweep(const std::shared_ptr<SocketSweep>& sweep)
{
    {
        std::lock_guard<std::mutex> lock(sweep->mutex);
        ContentViewController* host = sweep->host;
        if (!host)
            return;
        SocketClient* client = host->m_client.load();
        if (!client) {
            client = &SocketClient::shared();
            client->setHost(QStringLiteral("0.0.0.0"));
            client->setPort(0);
            host->m_client = client;
        }
        // Both ends are included: 5000 to 5002 tries three ports. A first port above the last
        // tries none and goes straight to the wait.
        for (int port = g_firstPort; port <= g_lastPort; ++port) {
            client->setPort(port);
            const bool connected = client->connectServer();
            client->setDelegate(host);
            if (connected) {
                client->sendData(
                    Message { QStringLiteral("ConnectCommand"), { { QStringLiteral("Identity"), kIdentity } } });
                Zazediz::shared().writeInfoLog(QStringLiteral("socket client send first message"));
                // Returning here skips the retry below, so a successful connection ends the chain.
                return;
            }
        }
    }
    // The wait runs on the main queue's clock so no global worker sleeps through it.
    Platform::Dispatch::after(2000, [sweep] { Platform::Dispatch::global([sweep] { runSocketSweep(sweep); }); });
}

std::optional<QStringList> ContentViewController::decodeAppFiles(const QString& base64)
{
    if (base64.isEmpty())
        return std::nullopt;
    for (const QChar c : base64) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // The abort option makes one bad character fail the whole input instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return Platform::KeyedArchive::unarchiveStrings(*decoded);
}

void ContentViewController::serverMessage(const Message& message)
{
    // This is checked before the name, so a message of any kind that carries the identity records
    // the client.
    if (message.parms.value(QStringLiteral("Identity")) == kIdentity)
        RuntimeStatus::shared().setClient(m_client.load());
    if (message.name != QLatin1String("QueryNeedScanAppFiles"))
        return;
    const std::optional<QStringList> appFiles = decodeAppFiles(message.parms.value(QStringLiteral("appFiles")));
    RuntimeStatus::shared().withSystemJunkDelegate([&](SystemJunkSocketDelegate& delegate) {
        if (delegate.answers(SystemJunkSocketDelegate::Operation::ParseAppFile))
            delegate.parseAppFile(appFiles);
        if (delegate.answers(SystemJunkSocketDelegate::Operation::SetSocketDelegate))
            delegate.setSocketDelegate(this);
    });
}

void ContentViewController::sendServerRemovedApp(const QString& appPath)
{
    // This comes before the checks below, so the entry is cleared even when there is no client to
    // tell.
    MonitorApplication::shared().clearForceRemovedApp({ appPath });
    SocketClient* client = m_client.load();
    if (appPath.isEmpty() || !client)
        return;
    client->sendData(Message { QStringLiteral("RemoveApp"), { { QStringLiteral("singlePath"), appPath } } });
}

} // namespace RovoRodozoz
