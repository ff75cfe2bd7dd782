/*
 * Runs the page host against a fake socket server in the same process and checks the messages that
 * pass both ways. A client becomes the application's after the identity exchange, a junk query
 * comes back through the system-junk delegate, and a removal notice goes up to the server. The two
 * tests that build a host hold a Fresh, because the server ports and the shared objects outlive a
 * single test. Answers come in on another thread, so each check on them follows a wait.
 */
#include "Marrowfield/TextCall.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SocketClient.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/PageKit/SystemJunkSocketDelegate.h"

#include "Dedeziduzi/Json2Model.h"
#include "Dedeziduzi/MonitorApplication.h"
#include "Platform/Dispatch.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"
#include "support/FakeSocketServer.h"
#include "support/MacTree.h"

#include <QCoreApplication>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// Notes the two calls that one answer makes. A single mutex guards both lists of facts, since the
// calls come from another thread than the test's.
class JunkEar : public SystemJunkSocketDelegate {
public:
    void parseAppFile(const std::optional<QStringList>& appFiles) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A nullopt is stored as an entry of its own, so the test can tell "no list" from "an
        // empty list".
        answers.append(appFiles);
        changed.notify_all();
    }
    void setSocketDelegate(QObject* h) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        host = h;
        ++hostCalls;
        changed.notify_all();
    }
    // Both calls of an answer have come.
    bool waitForAnswers(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked before sleeping, so calls that came earlier count at once. The
        // count is a total since construction: a second answer is awaited with 2, not 1. After 20
        // seconds the result is false.
        return changed.wait_for(
            lock, std::chrono::seconds(20), [&] { return answers.size() >= count && hostCalls >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    QList<std::optional<QStringList>> answers;
    QObject* host = nullptr;
    int hostCalls = 0;
};

QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// Brackets a test that uses the shared objects. Declare it before the host and the client's
// listeners, so that its destructor runs after theirs.
struct Fresh {
    Fresh()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    ~Fresh()
    {
        // The order matters: the connection closes first so that no more messages come in, then
        // background work is waited for, then the events it posted are delivered. The shared
        // objects go last, as late work or events could still reach for them.
        SocketClient::shared().closeConnect();
        // The ports are static, so the range a test has set would otherwise stay for the next one.
        ContentViewController::setServerPorts(
            ContentViewController::kServerFirstPort, ContentViewController::kServerLastPort);
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
};

} // namespace

TEST(ServerMessages, AppFilesDecodeOnlyAsAnArchiveOfTexts)
{
    const QStringList files { QStringLiteral(R"({"appPath":"/Applications/A.app"})"), QStringLiteral("second") };
    // Built by hand as a property list, since archivedStrings() takes texts alone and this root
    // array must mix the text "a" with the number 7.
    QVariantMap notTexts { { QStringLiteral("$archiver"), QStringLiteral("RovoRodozozKeyedArchiver") },
        { QStringLiteral("$top"),
            QVariantMap { { QStringLiteral("root"), QVariantList { QStringLiteral("a"), 7 } } } } };
    // Whatever fails to decode gives nullopt, while an archive of no texts gives an empty list.
    // One array element of the wrong kind spoils the whole answer; it is not skipped.
    struct Case {
        const char* what;
        QString text;
        std::optional<QStringList> expected;
    } cases[] = {
        { "texts", base64(Platform::KeyedArchive::archivedStrings(files)), files },
        { "no texts", base64(Platform::KeyedArchive::archivedStrings({})), QStringList() },
        { "empty", QString(), std::nullopt },
        { "bad Base64", QStringLiteral("!!not*base64"), std::nullopt },
        { "Base64 with a non-ASCII letter", base64("abc") + QChar(0xe9), std::nullopt },
        { "not an archive", base64("garbage bytes"), std::nullopt },
        { "an object, not an array",
            base64(Platform::KeyedArchive::archivedData(Platform::KeyedArchive::object(QStringLiteral("AppFile")))),
            std::nullopt },
        { "an array holding a number",
            base64(Platform::PropertyList::toData(notTexts, Platform::PropertyList::Format::Binary)), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ContentViewController::decodeAppFiles(c.text), c.expected);
    }
}

TEST(ServerMessages, ThePageHostConnectsIdentifiesAndCarriesBothWays)
{
    MacTree t;
    Fresh fresh;
    FakeSocketServer server;
    server.setIdentity(QStringLiteral("com.zidezozi.Dadu-Zeredad"));
    const QStringList files { QStringLiteral("one"), QStringLiteral("two") };
    server.setAppFiles(base64(Platform::KeyedArchive::archivedStrings(files)));
    JunkEar ear;
    RuntimeStatus::shared().setSystemJunkDelegate(&ear);
    // First and last port are the same, so the sweep has this one server to try. It must be set
    // before the host is built, as the host starts connecting by itself.
    ContentViewController::setServerPorts(server.port(), server.port());
    {
        ContentViewController host;
        ASSERT_TRUE(server.waitForBodies(1));
        const auto first = Json2Model::getObjectByJSON(server.bodies().at(0));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name, QStringLiteral("ConnectCommand"));
        EXPECT_EQ(first->parms.value(QStringLiteral("Identity")), QStringLiteral("com.zidezozi.Dadu-Zeredad"));
        // The server's answer makes the client the application's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return RuntimeStatus::shared().client() == host.client(); }, 20000));

        // The junk scan's query comes back to the system-junk delegate, with the host to notify.
        RuntimeStatus::shared().client()->sendData(Message { QStringLiteral("QueryNeedScanAppFiles"), {} });
        // The first total to wait for; the query after the answer without "appFiles" waits for 2.
        ASSERT_TRUE(ear.waitForAnswers(1));
        EXPECT_EQ(ear.answers.at(0), files);
        EXPECT_EQ(ear.host, &host);
        // An answer without "appFiles" hands over nothing.
        server.setAppFiles(std::nullopt);
        RuntimeStatus::shared().client()->sendData(Message { QStringLiteral("QueryNeedScanAppFiles"), {} });
        ASSERT_TRUE(ear.waitForAnswers(2));
        EXPECT_EQ(ear.answers.at(1), std::nullopt);

        // A removal notice names the application and clears it from the monitor.
        MonitorApplication::shared().addForceRemovedApp(QStringLiteral("/Applications/Gone.app"));
        // The pages send it upward by name.
        EXPECT_TRUE(
            TextCall::send(&host, "sendServerRemovedApp", { QVariant(QStringLiteral("/Applications/Gone.app")) }));
        host.sendServerRemovedApp(QString());
        ASSERT_TRUE(server.waitForBodies(4));
        // Bodies are counted from the start of the server: the ConnectCommand is 0 and the two
        // queries are 1 and 2, so the first removal notice is 3.
        const auto removal = Json2Model::getObjectByJSON(server.bodies().at(3));
        EXPECT_EQ(removal->name, QStringLiteral("RemoveApp"));
        EXPECT_EQ(removal->parms.value(QStringLiteral("singlePath")), QStringLiteral("/Applications/Gone.app"));
        EXPECT_FALSE(
            MonitorApplication::shared().forceRemovedApps().contains(QStringLiteral("/Applications/Gone.app")));
    }
    // The ear is destroyed before Fresh releases RuntimeStatus, so the pointer to it is taken back
    // here.
    RuntimeStatus::shared().setSystemJunkDelegate(nullptr);
}

TEST(ServerMessages, AnotherApplicationsIdentityIsNotTakenAndTheSweepRetries)
{
    MacTree t;
    Fresh fresh;
    // No server at first: the sweep finds nobody and tries again.
    int port;
    {
        // The probe takes a port and gives it up again at the end of the block, which leaves a
        // port number with nobody listening.
        FakeSocketServer probe;
        port = probe.port();
    }
    JunkEar ear;
    RuntimeStatus::shared().setSystemJunkDelegate(&ear);
    ContentViewController::setServerPorts(port, port);
    ContentViewController host;
    // The host has a client object even while nobody answers, so the missing connection shows in
    // isConnect() and not in a null client.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.client() != nullptr; }, 20000));
    EXPECT_FALSE(host.client()->isConnect());

    FakeSocketServer server;
    server.setIdentity(QStringLiteral("com.example.Other"));
    // The host is not rebuilt. It can reach the new server only if a later round of the sweep
    // reads the changed ports.
    ContentViewController::setServerPorts(server.port(), server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies().size() >= 1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.client()->isConnect(); }, 20000));
    // The identity answer came before the query's answer: by then the client must
    // still not be the application's.
    host.client()->sendData(Message { QStringLiteral("QueryNeedScanAppFiles"), {} });
    // The ear hears the answer although this client is not made the application's, so the wait
    // does not depend on the very thing that is checked next.
    ASSERT_TRUE(ear.waitForAnswers(1));
    EXPECT_EQ(RuntimeStatus::shared().client(), nullptr);
    RuntimeStatus::shared().setSystemJunkDelegate(nullptr);
}
