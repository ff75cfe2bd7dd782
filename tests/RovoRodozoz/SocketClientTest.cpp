/*
 * Tests the socket client over the loopback address against a fake server. A frame is a four-byte
 * little-endian length followed by a JSON body; the client must send frames whole from several
 * threads and put them together again from pieces. What it receives goes to the delegate on its
 * own receive thread, so the recorder locks and the tests wait. A frame it cannot accept ends the
 * connection, and the next send opens a new one. It also turns away a server that belongs to
 * another user.
 */
#include "RovoRodozoz/PageKit/SocketClient.h"

#include "Dedeziduzi/Json2Model.h"
#include "support/FakeSocketServer.h"

#include <QtEndian>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace RovoRodozoz;

namespace {

// Records what the client hands over, on the receive thread; `onMessage` runs there too.
class Recorder : public SocketClient::Delegate {
public:
    void serverMessage(const Message& message) override
    {
        // Runs outside the lock and before the message is recorded. Once waitForCount() has seen a
        // message, its callback has therefore finished.
        if (onMessage)
            onMessage(message);
        std::lock_guard<std::mutex> lock(mutex);
        names.append(message.name);
        parms.append(message.parms);
        changed.notify_all();
    }
    bool waitForCount(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return names.size() >= count; });
    }
    QStringList received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }

    // Set it before the client connects, since the receive thread reads it without the lock.
    std::function<void(const Message&)> onMessage;
    std::mutex mutex;
    std::condition_variable changed;
    QStringList names;
    QList<QMap<QString, QString>> parms;
};

// Makes a message whose JSON is exactly bodySize bytes long. It measures the message with an empty
// value and fills the rest with x, which takes one byte each and needs no escaping: if the bare
// message took 40 bytes, a size of 4096 would add 4056. The size must not be below the bare
// length.
Message pad(const QString& name, qsizetype bodySize)
{
    Message m { name, { { QStringLiteral("v"), QString() } } };
    const qsizetype bare = Json2Model::getJSONByObject(m).size();
    m.parms[QStringLiteral("v")] = QString(bodySize - bare, QLatin1Char('x'));
    return m;
}

// Waits for the client to see the connection gone (the server's side has closed it).
bool waitDisconnected(SocketClient& client)
{
    // The client offers nothing to wait on here, so its state is polled about once a millisecond,
    // 20000 times at most. The state is read again afterwards because the loop may have ended by
    // running out.
    for (int i = 0; i < 20000 && client.isConnect(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !client.isConnect();
}

} // namespace

TEST(SocketClient, FramesGoOutWholeAndInOrderFromManySenders)
{
    FakeSocketServer server;
    SocketClient client(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(client.connectServer());

    // Bodies around the piece size and a large one arrive exactly as sent.
    const QList<qsizetype> sizes { 4095, 4096, 4097, 3 * 4096 + 1, 300000 };
    for (qsizetype size : sizes)
        ASSERT_TRUE(client.sendData(pad(QStringLiteral("Size"), size)));
    ASSERT_TRUE(server.waitForBodies(int(sizes.size())));
    for (int i = 0; i < sizes.size(); ++i) {
        const QByteArray body = server.bodies().at(i);
        EXPECT_EQ(body.size(), sizes.at(i));
        EXPECT_EQ(body, Json2Model::getJSONByObject(pad(QStringLiteral("Size"), sizes.at(i))));
    }

    // Four threads sending large frames at once: every frame arrives whole.
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&client, t] {
            // Each thread has its own length as well as its own name: T2 sends 20002 bytes. A body
            // mixed from two senders would fail to parse or have the wrong size.
            for (int i = 0; i < 10; ++i)
                client.sendData(pad(QStringLiteral("T%1").arg(t), 20000 + t));
        });
    for (auto& s : senders)
        s.join();
    ASSERT_TRUE(server.waitForBodies(int(sizes.size()) + 40));
    // The server keeps the bodies since its start, so the five from the first part are skipped.
    const QList<QByteArray> bodies = server.bodies().mid(sizes.size());
    QMap<QString, int> perSender;
    for (const QByteArray& body : bodies) {
        const auto m = Json2Model::getObjectByJSON(body);
        ASSERT_TRUE(m) << body.left(80).constData();
        EXPECT_EQ(body.size(), 20000 + m->name.mid(1).toInt());
        ++perSender[m->name];
    }
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(perSender.value(QStringLiteral("T%1").arg(t)), 10);
}

TEST(SocketClient, ReadsFramesWholeAcrossPiecesAndSkipsWhatIsNoMessage)
{
    FakeSocketServer server;
    // Declared before the client, and so destroyed after it: the receive thread may call the
    // delegate as long as the client lives.
    Recorder recorder;
    SocketClient client(QStringLiteral("127.0.0.1"), server.port());
    client.setDelegate(&recorder);
    ASSERT_TRUE(client.connectServer());
    ASSERT_TRUE(server.waitForConnections(1));

    // A frame split inside its length and inside its body.
    const QByteArray big = FakeSocketServer::frame(Json2Model::getJSONByObject(pad(QStringLiteral("Big"), 9000)));
    // The first piece holds two of the four length bytes. The second holds the other two and 4998
    // bytes of the body, and the third the last 4002 of the 9000.
    ASSERT_TRUE(server.sendRaw(big.left(2)));
    ASSERT_TRUE(server.sendRaw(big.mid(2, 5000)));
    ASSERT_TRUE(server.sendRaw(big.mid(5002)));
    // Bodies that are not a message are ignored; the connection stays.
    for (const char* junk : { "", "not json", "[1,2]", R"({"name":7})", R"({"name":"x","parms":{"a":1}})",
             R"({"name":"x","parms":"text"})" })
        ASSERT_TRUE(server.send(QByteArray(junk)));
    ASSERT_TRUE(server.sendMessage(QStringLiteral("AppNotResponse")));
    ASSERT_TRUE(server.sendMessage(QStringLiteral("Hello"), { { QStringLiteral("k"), QStringLiteral("v") } }));
    // Frames on one connection are read in order. When "Hello" has come, the junk sent before it
    // has been read too, and a count of exactly three names shows that none of it was handed over.
    ASSERT_TRUE(recorder.waitForCount(3));
    EXPECT_EQ(recorder.received(),
        (QStringList { QStringLiteral("Big"), QStringLiteral("AppNotResponse"), QStringLiteral("Hello") }));
    EXPECT_GT(recorder.parms.at(0).value(QStringLiteral("v")).size(), 8900);
    EXPECT_EQ(recorder.parms.at(2).value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(client.isConnect());
}

TEST(SocketClient, HostileOrBrokenFramesCloseTheConnection)
{
    // Gives just the four length bytes, lowest first: 100 becomes 64 00 00 00 in hex.
    auto length = [](quint32 n) {
        char header[4];
        qToLittleEndian<quint32>(n, header);
        return QByteArray(header, 4);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        // A frame cut short looks like one still on its way, so there the server has to hang up.
        // In the other cases the client must close by itself.
        bool hangUp;
    } cases[] = {
        { "length beyond the cap", length(SocketClient::kMaxFrame + 1), false },
        { "largest length", length(0xffffffffu), false },
        { "body cut short", length(100) + QByteArray(10, '{'), true },
        { "length cut short", QByteArray(2, '\1'), true },
        { "server says quit", FakeSocketServer::frame(FakeSocketServer::messageJson(QStringLiteral("quit"), {})),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSocketServer server;
        Recorder recorder;
        SocketClient client(QStringLiteral("127.0.0.1"), server.port());
        client.setDelegate(&recorder);
        ASSERT_TRUE(client.connectServer());
        ASSERT_TRUE(server.waitForConnections(1));
        ASSERT_TRUE(server.sendRaw(c.bytes));
        if (c.hangUp)
            server.hangUp();
        EXPECT_TRUE(waitDisconnected(client));
        EXPECT_TRUE(server.waitForHangUp());
        // Even "quit" is not handed over, though it is a well-formed message: the client acts on
        // it itself.
        EXPECT_TRUE(recorder.received().isEmpty());

        // The next send reconnects to the same host and port.
        EXPECT_TRUE(client.sendData(Message { QStringLiteral("RemoveApp"), {} }));
        EXPECT_TRUE(server.waitForBodies(1));
        // Counted since the server's start: the first connection and the one that sendData() has
        // opened.
        EXPECT_EQ(server.connections(), 2);
    }
}

TEST(SocketClient, OnlyAServerOfOurOwnUserIsTalkedTo)
{
    FakeSocketServer server;
    const uint32_t me = uint32_t(::geteuid());
    // With a null lookup the client uses its own way of finding the owner. An owner that cannot be
    // found is refused just like a wrong one.
    struct Case {
        const char* what;
        SocketClient::OwnerLookup lookup;
        bool accepted;
    } cases[] = {
        { "another user", [me](auto, auto) { return std::optional<uint32_t>(me + 1); }, false },
        { "owner unknown", [](auto, auto) { return std::optional<uint32_t>(); }, false },
        { "the kernel's table", nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SocketClient client(QStringLiteral("127.0.0.1"), server.port());
        client.setOwnerLookup(c.lookup);
        EXPECT_EQ(client.connectServer(), c.accepted);
        EXPECT_EQ(client.isConnect(), c.accepted);
        // sendData() connects by itself when there is no connection, so the refusal has to hold on
        // this path too and not just in connectServer().
        EXPECT_EQ(client.sendData(Message { QStringLiteral("ConnectCommand"), {} }), c.accepted);
    }
    // Nothing reached a server that was refused.
    ASSERT_TRUE(server.waitForBodies(1));
    EXPECT_EQ(server.bodies().size(), 1);

    // Port 0 has no listener and the other host is no address. Both fail with a plain false,
    // whether through connectServer() or through sendData().
    SocketClient nobody(QStringLiteral("127.0.0.1"), 0);
    EXPECT_FALSE(nobody.connectServer());
    SocketClient badHost(QStringLiteral("not-an-address"), server.port());
    EXPECT_FALSE(badHost.sendData(Message { QStringLiteral("x"), {} }));
}

TEST(SocketClient, TheReceiveThreadMayCloseReconnectAndSendFromItsOwnCallback)
{
    FakeSocketServer server;
    Recorder recorder;
    // Held by pointer so that the test can destroy the client at a chosen moment, while it is
    // connected and the recorder and server still live.
    auto client = std::make_unique<SocketClient>(QStringLiteral("127.0.0.1"), server.port());
    SocketClient* c = client.get();
    // This runs on the receive thread. A closeConnect() that waited for that thread to end would
    // wait for itself here, and the send after it must open a second connection from the same
    // place.
    recorder.onMessage = [c](const Message& m) {
        if (m.name == QLatin1String("Reconnect")) {
            c->closeConnect();
            c->sendData(Message { QStringLiteral("Again"), {} });
        }
    };
    client->setDelegate(&recorder);
    ASSERT_TRUE(client->connectServer());
    ASSERT_TRUE(server.waitForConnections(1));
    ASSERT_TRUE(server.sendMessage(QStringLiteral("Reconnect")));
    ASSERT_TRUE(server.waitForBodies(1));
    EXPECT_EQ(Json2Model::getObjectByJSON(server.bodies().at(0))->name, QStringLiteral("Again"));
    EXPECT_EQ(server.connections(), 2);

    // The new receive thread delivers, and the client goes while connected.
    ASSERT_TRUE(server.sendMessage(QStringLiteral("After")));
    // The old thread records "Reconnect" once its callback returns, and the new one records
    // "After". Either may come first, so the count is checked and not the order.
    ASSERT_TRUE(recorder.waitForCount(2));
    // Destroys the client with its connection open: the destructor has to end the receive thread
    // and close the socket, which the server then sees.
    client.reset();
    EXPECT_TRUE(server.waitForHangUp());
}
