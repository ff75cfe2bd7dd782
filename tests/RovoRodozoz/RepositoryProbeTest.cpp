/*
 * Runs the upgrade check against a local HTTPS server and looks at what it leaves behind. Each
 * test stores a repository address in the user defaults, calls checkUpgrade, and reads lastUpdata
 * and logLines straight afterwards, so the check has to be finished when the call returns. The
 * fixture supplies the certificate authority, a fixed clock and separate settings. The cases cover
 * a good answer, addresses that must cause no request, malformed or refused answers, and a
 * certificate for another host.
 */
#include "RovoRodozoz/Shell/Upgrade.h"

#include "Corvath/network/TransferSecurity.h"
#include "Platform/UserDefaults.h"
#include "support/HttpsServer.h"
#include "support/MacTree.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Support::HttpsServer;

namespace {
// The certificates are made once for the suite. The CA file, the clock and the address live in
// objects that outlast a test, so SetUp and TearDown must install and remove them in pairs.
class RepositoryProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certs = std::make_unique<Support::TestCertificates>(); }
    static void TearDownTestSuite() { certs.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(certs->isValid()) << certs->error().toStdString();
        TransferSecurity::setCAFile(certs->caFile());
        // Today is fixed at noon on 1 June 2026, so that the dates in the commit messages fall on
        // a known side of it.
        Upgrade::shared().setClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the setting is cleared
        // while this test's own home still exists.
        Platform::UserDefaults::standard().setValue(Upgrade::repositorySetting(), QVariant());
        TransferSecurity::setCAFile(QString());
        Upgrade::shared().setClock({});
    }
    static void setRoot(const QString& url)
    {
        Platform::UserDefaults::standard().setValue(Upgrade::repositorySetting(), url);
    }
    // Two commits, the wanted one first. The second has no commit object, so code that reads a
    // message from each entry must cope with its absence.
    static QByteArray commits(const QByteArray& message)
    {
        return "[{\"sha\":\"0f0e\",\"commit\":{\"message\":\"" + message + "\"}},{\"sha\":\"older\"}]";
    }
    // The doubled backslash puts a JSON escape into the body, so the parsed content has line
    // breaks in the middle and at its end.
    static QByteArray readme() { return "{\"content\":\"IyBSZWFk\\nbWU=\\n\"}"; }
    static inline std::unique_ptr<Support::TestCertificates> certs;
    // Settings live in this test's own home, not in one other test processes share.
    MacTree tree;
};
} // namespace

TEST_F(RepositoryProbe, ReadsNewestCommitThenReadmeAndComparesWithToday)
{
    HttpsServer server(certs->serverCert(), certs->serverKey());
    ASSERT_TRUE(server.isListening());
    // Against the fixed 1 June 2026, 20260101 lies in the past and logs "1", while 20261231 lies
    // ahead and logs "0".
    const struct {
        const char* message;
        const char* older;
    } cases[] = { { "20260101", "1" }, { "20261231", "0" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        server.setRoute("/repos/rrz/commits", { commits(c.message) });
        server.setRoute("/repos/rrz/readme", { readme() });
        setRoot(server.url(QStringLiteral("/repos/rrz")));
        Upgrade::shared().checkUpgrade();
        EXPECT_EQ(Upgrade::shared().lastUpdata(), QLatin1String(c.message));
        // The list must hold exactly these two lines in the second pass too, so each check
        // replaces the earlier lines instead of adding to them.
        EXPECT_EQ(Upgrade::shared().logLines(), (QStringList { QLatin1String(c.message), QLatin1String(c.older) }));
    }
    const QList<HttpsServer::Request> asked = server.requests();
    // Two passes with two requests each: the commits first, then the readme.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].path, QByteArray("/repos/rrz/commits"));
    EXPECT_EQ(asked[1].path, QByteArray("/repos/rrz/readme"));
    EXPECT_EQ(asked[0].method, QByteArray("GET"));
}

TEST_F(RepositoryProbe, AsksNothingWithoutAnHttpsSettingAndSurvivesHostilePeers)
{
    HttpsServer server(certs->serverCert(), certs->serverKey());
    ASSERT_TRUE(server.isListening());
    server.setRoute("/r/commits", { commits("20260101") });
    server.setRoute("/r/readme", { readme() });
    // No setting, and addresses that are no https: nothing is asked.
    const QString plain = server.url(QStringLiteral("/r")).replace(QLatin1String("https:"), QLatin1String("http:"));
    for (const QString& root : { QString(), QStringLiteral("   "), plain, QStringLiteral("file:///etc") }) {
        setRoot(root);
        Upgrade::shared().checkUpgrade();
        EXPECT_TRUE(Upgrade::shared().lastUpdata().isEmpty()) << root.toStdString();
    }
    // This has to come before the cases below, which do reach the server and add to its list of
    // requests.
    EXPECT_TRUE(server.requests().isEmpty());

    // Answers of the wrong shape or size, or a refused status, leave nothing behind.
    const QByteArray huge = "[" + QByteArray(5 * 1024 * 1024, ' ') + "]";
    // In turn: an object where a list is expected, a list whose entry is no object, an empty list,
    // text that is no JSON, and a list padded with 5 MiB of blanks.
    const QByteArray hostile[] = { "{\"sha\":\"x\"}", "[\"text\"]", "[]", "not json", huge };
    for (const QByteArray& body : hostile) {
        server.setRoute("/r/commits", { body });
        setRoot(server.url(QStringLiteral("/r")));
        Upgrade::shared().checkUpgrade();
        EXPECT_TRUE(Upgrade::shared().lastUpdata().isEmpty()) << body.left(20).toStdString();
        EXPECT_TRUE(Upgrade::shared().logLines().isEmpty());
    }
    // The body is a good commit list, so only the status 500 can account for the empty result.
    HttpsServer::Route refused { commits("20260101") };
    refused.status = 500;
    server.setRoute("/r/commits", refused);
    Upgrade::shared().checkUpgrade();
    EXPECT_TRUE(Upgrade::shared().lastUpdata().isEmpty());
}

TEST_F(RepositoryProbe, RefusesAServerCertifiedForAnotherHost)
{
    HttpsServer wrong(certs->wrongHostCert(), certs->wrongHostKey());
    ASSERT_TRUE(wrong.isListening());
    // Both routes hold good answers, so an empty result cannot be blamed on the content.
    wrong.setRoute("/r/commits", { commits("20260101") });
    wrong.setRoute("/r/readme", { readme() });
    setRoot(wrong.url(QStringLiteral("/r")));
    Upgrade::shared().checkUpgrade();
    EXPECT_TRUE(Upgrade::shared().lastUpdata().isEmpty());
    EXPECT_TRUE(Upgrade::shared().logLines().isEmpty());
}
