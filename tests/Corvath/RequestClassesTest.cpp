/*
 * Runs the network front ends against local HTTPS servers and checks both what they return and
 * what the servers received. The first test sends one address through each front end, first with a
 * trusted server and then under conditions that must fail, and compares request counts to see that
 * nothing got through. The others cover reuse of one handle, form encoding, completions, and
 * downloads that end well or break off. Downloads report through a listener that the test thread
 * blocks on, so its fields are shared under a mutex. The certificate authority is set statically,
 * so it must be in place before a fetch starts.
 */
#include "NetworkFixture.h"

#include "Corvath/network/ApiRequest.h"
#include "Corvath/network/Curl.h"
#include "Corvath/network/CurlDownload.h"
#include "Corvath/network/Downloader.h"
#include "Corvath/network/HttpClient.h"
#include "Platform/Dispatch.h"

#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

namespace {

// Every front end of the library, asked for the same address; true when it
// got the body.
QList<QPair<const char*, bool>> fetchWithEach(const QString& url, const QString& dir)
{
    // A served route must answer exactly "secret" for the body checks to hold. The probe only
    // needs a size above zero, and the file download is judged by its return code alone.
    QList<QPair<const char*, bool>> out;
    const auto d = CurlDownload::create();
    QByteArray buf;
    quint32 len = 0;
    out.append({ "CurlDownload buffer", d->downloadToBuffer(url, &buf, &len, 10) == 0 && buf == "secret" });
    out.append({ "CurlDownload probe", d->getDownloadFileSize(url) > 0 });
    const QString file = dir + QStringLiteral("/dl");
    out.append({ "CurlDownload file", d->downloadToFile(url, file, 0) == 0 });
    Curl curl;
    out.append({ "Curl Get", curl.Get(url) && curl.GetRespons() == "secret" });
    UrlRequest request;
    request.url = QUrl(url);
    out.append({ "HttpClient", HttpClient::executeGet(request) == "secret" });
    out.append({ "ApiRequest", ApiRequest::syncGet(url) == "secret" });
    return out;
}

// Collects a download's callbacks for the waiting test. It must outlive the transfer, since the
// downloader is given only its address.
struct Listener : DownloadUpdaterDelegate {
    std::mutex lock;
    std::condition_variable changed;
    QList<qint64> statuses;
    QList<quint64> totals;
    QString error;
    void UpdaterStatus(qint64 status, Downloader*, const QString& e) override
    {
        std::lock_guard l(lock);
        statuses.append(status);
        // Overwritten with each status, so after the end it holds the text that came with the
        // final one.
        error = e;
        changed.notify_all();
    }
    void downloadProgress(quint64, quint64 total) override
    {
        std::lock_guard l(lock);
        totals.append(total);
    }
    // Waits for the final status (0 or 1).
    void waitForEnd()
    {
        std::unique_lock l(lock);
        // Negative statuses are interim: -3 wakes the wait, fails the test and sleeps again, while
        // 0 or 1 ends it. An end reported before the wait began is seen at once.
        changed.wait(l, [this] { return !statuses.isEmpty() && statuses.last() >= 0; });
    }
};

} // namespace

TEST_F(NetworkTest, EveryFrontEndRefusesAPeerItCannotVerify)
{
    server->setRoute("/feed", { "secret" });
    QTemporaryDir dir;
    // The trusted server works with every front end.
    for (const auto& [name, ok] : fetchWithEach(server->url(QStringLiteral("/feed")), dir.path()))
        EXPECT_TRUE(ok) << name;

    Support::HttpsServer wrongHost(certs->wrongHostCert(), certs->wrongHostKey());
    wrongHost.setRoute("/feed", { "secret" });
    const struct {
        const char* name;
        QString url;
        QString caFile;
    } cases[] = {
        { "certificate for another host", wrongHost.url(QStringLiteral("/feed")), certs->caFile() },
        { "authority not trusted", server->url(QStringLiteral("/feed")), certs->strangerCaFile() },
        { "system store only", server->url(QStringLiteral("/feed")), QString() },
        { "plain http", QStringLiteral("http://127.0.0.1:%1/feed").arg(server->port()), certs->caFile() },
    };
    for (const auto& c : cases) {
        TransferSecurity::setCAFile(c.caFile);
        // Both servers are summed because the cases point at either one. An unchanged sum shows
        // that the refusal came before a request was taken, not merely that the body was dropped.
        const auto served = server->requests().size() + wrongHost.requests().size();
        for (const auto& [name, ok] : fetchWithEach(c.url, dir.path()))
            EXPECT_FALSE(ok) << c.name << ": " << name;
        EXPECT_EQ(server->requests().size() + wrongHost.requests().size(), served) << c.name;
    }
}

TEST_F(NetworkTest, CurlRequests)
{
    server->setRoute("/a", { "first" });
    server->setRoute("/b", { "second" });
    server->setRoute("/post", { "done" });
    Curl curl;
    EXPECT_EQ(curl.port(), 80);
    EXPECT_TRUE(curl.SetPort(80));
    EXPECT_FALSE(curl.AddHeader(QStringLiteral("X-Key"), QString()));
    // A line break in the value would start a second header, so the value is refused whole; the
    // x-evil check below confirms that nothing of it was sent.
    EXPECT_FALSE(curl.AddHeader(QStringLiteral("X-Key"), QStringLiteral("a\r\nX-Evil: 1")));
    EXPECT_TRUE(curl.AddHeader(QStringLiteral("X-Key"), QStringLiteral("v")));
    EXPECT_FALSE(curl.SetTimeout(-1));
    EXPECT_FALSE(curl.SetUserAgent(QString()));
    EXPECT_TRUE(curl.SetUserAgent(QStringLiteral("agent/1")));

    EXPECT_TRUE(curl.Get(server->url(QStringLiteral("/a"))));
    EXPECT_EQ(curl.GetRespons(), "first");
    // The same handle again: the answer must be "second", not "firstsecond".
    EXPECT_TRUE(curl.Get(server->url(QStringLiteral("/b"))));
    EXPECT_STREQ(curl.GetResponsPtr(), "second");
    EXPECT_TRUE(curl.Post(server->url(QStringLiteral("/post")), QStringLiteral("x=1&y=2")));
    EXPECT_EQ(curl.GetRespons(), "done");
    EXPECT_FALSE(curl.Post(server->url(QStringLiteral("/post")), nullptr, 4));
    EXPECT_FALSE(curl.Get(QStringLiteral("http://127.0.0.1:%1/a").arg(server->port())));
    EXPECT_FALSE(curl.GetError().isEmpty());

    const auto requests = server->requests();
    // Two gets and one post. The post with a null body and the plain http get must not add a
    // fourth; the indexing below relies on the count.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].headers.value("x-key"), "v");
    EXPECT_EQ(requests[0].headers.value("user-agent"), "agent/1");
    EXPECT_FALSE(requests[0].headers.contains("x-evil"));
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].body, "x=1&y=2");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new body on purpose: written over without truncation, the file would read
    // "firstontent".
    old.write("old content");
    old.close();
    struct Count : CurlCallback {
        int calls = 0;
        // Returns a nonzero value from the first call on, and the download must still succeed, so
        // the result does not abort a transfer.
        int OnProgress(void*, double, double, double, double) override { return ++calls; }
    } count;
    Curl file;
    file.SetCallback(&count, nullptr);
    EXPECT_TRUE(file.DownloadToFile(server->url(QStringLiteral("/a")), path));
    QFile got(path);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "first");
    EXPECT_GT(count.calls, 0);
}

TEST_F(NetworkTest, ApiRequestFormAndCompletions)
{
    // The second argument picks the keys to send: a is not listed and c has no value, which leaves
    // b. An empty list, as below, keeps every key.
    EXPECT_EQ(ApiRequest::formBody({ { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 } },
                  { QStringLiteral("b"), QStringLiteral("c") }),
        "b=2");
    EXPECT_EQ(
        ApiRequest::formBody({ { QStringLiteral("a"), 1 }, { QStringLiteral("b"), QStringLiteral("x&c=3") } }, {}),
        "a=1&b=x%26c%3D3");

    server->setRoute("/api", { "answer" });
    EXPECT_EQ(
        ApiRequest::syncPost(server->url(QStringLiteral("/api")), { { QStringLiteral("k"), QStringLiteral("v") } }, {}),
        "answer");
    EXPECT_EQ(server->requests().last().body, "k=v");
    EXPECT_EQ(server->requests().last().headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(ApiRequest::syncGet(server->url(QStringLiteral("/missing"))).isNull());

    std::atomic<int> called { 0 };
    QByteArray got;
    // A failed request does not call its completion, so the count ends at 1 rather than 2.
    ApiRequest::asyncGet(server->url(QStringLiteral("/missing")), [&](const QByteArray&, const QString&) { ++called; });
    ApiRequest::asyncGet(server->url(QStringLiteral("/api")), [&](const QByteArray& body, const QString&) {
        got = body;
        ++called;
    });
    // The completions write to locals by reference, so they must have finished before the checks
    // and before the test returns.
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(got, "answer");
}

TEST_F(NetworkTest, DownloaderReportsAndLeavesNoFileOnFailure)
{
    Support::HttpsServer::Route noLength { bytes(3000) };
    noLength.sendLength = false;
    server->setRoute("/pkg", noLength);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pkg"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    Listener ok;
    auto d = Downloader::create();
    d->setDownloadFileUrlPath(server->url(QStringLiteral("/pkg")));
    d->setLocalFilePath(path);
    d->setListener(&ok);
    d->startToDownload();
    ok.waitForEnd();
    EXPECT_EQ(ok.statuses, (QList<qint64> { -3, 0 }));
    ASSERT_FALSE(ok.totals.isEmpty());
    EXPECT_EQ(ok.totals.last(), 0u); // no length given
    QFile got(path);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), bytes(3000));
    got.close();

    Support::HttpsServer::Route cut { bytes(5000) };
    cut.cutAt = 1000;
    server->setRoute("/cut", cut);
    Listener failed;
    d->setDownloadFileUrlPath(server->url(QStringLiteral("/cut")));
    d->setListener(&failed);
    // Having seen the final status is not taken to mean the downloader is idle, so the restart
    // waits for that separately.
    while (d->isDownloading())
        std::this_thread::yield();
    d->startToDownload();
    failed.waitForEnd();
    EXPECT_EQ(failed.statuses.last(), 1);
    EXPECT_FALSE(failed.error.isEmpty());
    // The path held the 3000 bytes of the first download; after the cut neither those nor the
    // partial new body may remain.
    EXPECT_FALSE(QFile::exists(path));
    // The listener is destroyed before the downloader that points to it, so the transfer has to be
    // over by then.
    while (d->isDownloading())
        std::this_thread::yield();
}
