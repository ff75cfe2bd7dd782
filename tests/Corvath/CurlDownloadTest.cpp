/*
 * Runs CurlDownload against the fixture's server and compares four things: the return code, the
 * local file, what the delegate was told and which requests the server saw. A test sets a route,
 * downloads from it and then checks. A resumed file download asks for the length with HEAD and
 * then requests the rest with a Range header that starts at the local length. Routes can misbehave
 * on purpose: cutAt breaks the transfer off, holdAt makes the server wait for releaseHeld(), and
 * sendLength leaves out the length.
 */
#include "NetworkFixture.h"

#include "Corvath/network/CurlDownload.h"

#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Records what a download told it; optionally stops the download once the server holds.
struct Recorder : CurlProgress {
    bool progressOn = true;
    int starts = 0, completions = 0;
    // The kinds in order of arrival. The tests below see 0 for a transfer that broke off and 2 for
    // one that was stopped.
    QList<quint64> errors;
    QList<double> progress;
    // The flag governs progress alone; the other messages are wanted in any case.
    bool answers(Op op) const override { return op != Op::Progress || progressOn; }
    void curlDownloadStart(CurlDownload*) override { ++starts; }
    // Runs inside the progress callback, after the value is recorded, so a test can act on the
    // server in the middle of a transfer.
    std::function<void(double)> onProgress;
    void curlDownload(CurlDownload*, double p, double, double) override
    {
        progress.append(p);
        if (onProgress)
            onProgress(p);
    }
    void curlDownloadCompleted(CurlDownload*) override { ++completions; }
    void curlDownloadWithError(CurlDownload*, quint64 kind) override { errors.append(kind); }
};

// A missing file gives a marker text instead of an empty array, so it cannot pass for an empty
// file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends this helper but
// not the calling test. The file is flushed and closed when f goes out of scope.
void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

TEST_F(NetworkTest, BufferDownloadHandsOutWhatArrived)
{
    server->setRoute("/five", { "hello" });
    server->setRoute("/empty", { "" });
    const auto d = CurlDownload::create();
    // Both out arguments start with values no download here would produce, so a call that leaves
    // them alone can be told from one that writes.
    QByteArray buf("untouched");
    quint32 len = 77;
    EXPECT_EQ(d->downloadToBuffer(server->url(QStringLiteral("/five")), &buf, &len), 0);
    EXPECT_EQ(buf, "hello");
    EXPECT_EQ(len, 5u);
    // The byte after the five received is a terminator, so the buffer can also be read as a C
    // string.
    EXPECT_EQ(buf.constData()[5], '\0');

    // Nothing received, or only an error page: -1 and the out arguments unchanged.
    for (const char* path : { "/empty", "/missing" }) {
        QByteArray b("untouched");
        quint32 l = 77;
        EXPECT_EQ(d->downloadToBuffer(server->url(QString::fromLatin1(path)), &b, &l, 5), -1) << path;
        EXPECT_EQ(b, "untouched");
        EXPECT_EQ(l, 77u);
    }
}

TEST_F(NetworkTest, FileDownloadResumesFromTheLocalLength)
{
    const QByteArray whole = bytes(10000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("feed.plist"));
    // An earlier download of ours that broke off after 4096 bytes.
    Support::HttpsServer::Route cut { whole };
    cut.cutAt = 4096;
    server->setRoute("/feed", cut);
    // This part is fetched by a separate CurlDownload object, so resuming below cannot depend on
    // anything remembered in the object that resumes.
    ASSERT_EQ(CurlDownload::create()->downloadToFile(server->url(QStringLiteral("/feed")), path, 0), -1);
    ASSERT_EQ(readAll(path), whole.left(4096));
    // The count taken here lets mid(before) leave out the requests of the first download.
    const auto before = server->requests().size();

    // The server holds at 7000 bytes until progress from there has been reported.
    Support::HttpsServer::Route route { whole };
    route.holdAt = 7000;
    server->setRoute("/feed", route);
    const auto d = CurlDownload::create();
    auto rec = std::make_shared<Recorder>();
    rec->onProgress = [this](double p) {
        // The resume point is 4096 / 10000 = 0.4096. Only a larger value proves that new bytes
        // were reported, and only then is the server let go.
        if (p > 0.4096)
            server->releaseHeld();
    };
    d->setDelegate(rec);
    EXPECT_EQ(d->downloadToFile(server->url(QStringLiteral("/feed")), path, 1), 0);
    EXPECT_EQ(readAll(path), whole);
    EXPECT_EQ(d->resumeByte(), 4096);
    EXPECT_EQ(d->downloadFileLength(), 10000.0);
    EXPECT_EQ(d->downloadPath(), path);
    EXPECT_EQ(d->state(), 0u);
    EXPECT_EQ(rec->starts, 1);
    EXPECT_EQ(rec->completions, 1);
    EXPECT_TRUE(rec->errors.isEmpty());
    const auto requests = server->requests().mid(before);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "HEAD");
    // Offsets count from 0: the file holds bytes 0 to 4095, so 4096 is the first one missing.
    EXPECT_EQ(requests[1].headers.value("range"), "bytes=4096-");
    // Reported from the resume point on, never falling and never 1.0.
    ASSERT_FALSE(rec->progress.isEmpty());
    // The server waits at 7000 of 10000 bytes, which is 0.7. The last 3000 bytes bring no further
    // report; the end is told by curlDownloadCompleted.
    EXPECT_NEAR(rec->progress.last(), 0.7, 1e-9);
    for (qsizetype i = 0; i < rec->progress.size(); ++i) {
        EXPECT_LT(rec->progress[i], 1.0);
        if (i > 0) {
            EXPECT_GE(rec->progress[i], rec->progress[i - 1]);
        }
    }
}

TEST_F(NetworkTest, FileDownloadStartsAfreshWhenItCannotResume)
{
    // No length from the server, or a local file longer than the remote one:
    // the old content does not survive and no range is asked.
    const struct {
        const char* name;
        bool sendLength;
        QByteArray local;
    } cases[] = {
        { "no length", false, "OLD CONTENT THAT MUST GO" },
        { "local longer", true, QByteArray(3000, 'x') },
    };
    for (const auto& c : cases) {
        Support::HttpsServer::Route route { bytes(1000) };
        // Without a length the downloader cannot tell how much of the file is still to come.
        route.sendLength = c.sendLength;
        server->setRoute("/f", route);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        // For the second row the local file has 3000 bytes against 1000 on the server, so there is
        // no rest to ask for.
        write(path, c.local);
        const auto before = server->requests().size();
        const auto d = CurlDownload::create();
        EXPECT_EQ(d->downloadToFile(server->url(QStringLiteral("/f")), path, 0), 0) << c.name;
        EXPECT_EQ(readAll(path), bytes(1000)) << c.name;
        EXPECT_EQ(d->resumeByte(), 0) << c.name;
        const auto requests = server->requests().mid(before);
        // The check covers the length request as well as the transfer itself.
        for (const auto& r : requests) {
            EXPECT_FALSE(r.headers.contains("range")) << c.name;
        }
    }
}

TEST_F(NetworkTest, FailedTransferKeepsWhatArrivedAndTheNextCallResumes)
{
    Support::HttpsServer::Route cut { bytes(8000) };
    cut.cutAt = 3000;
    server->setRoute("/img", cut);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("img"));
    const auto d = CurlDownload::create();
    auto rec = std::make_shared<Recorder>();
    // The recorder declines progress but still takes errors and completions.
    rec->progressOn = false;
    d->setDelegate(rec);
    EXPECT_EQ(d->downloadToFile(server->url(QStringLiteral("/img")), path, 0), -1);
    EXPECT_EQ(rec->errors, QList<quint64> { 0 });
    EXPECT_EQ(rec->completions, 0);
    // The 3000 bytes that arrived stay on disk; they are what the next call builds on.
    EXPECT_EQ(readAll(path), bytes(3000));

    server->setRoute("/img", { bytes(8000) });
    // The same object, address and path again, now with a route that sends everything: only bytes
    // 3000 to 7999 are still needed.
    EXPECT_EQ(d->downloadToFile(server->url(QStringLiteral("/img")), path, 0), 0);
    EXPECT_EQ(readAll(path), bytes(8000));
    EXPECT_EQ(d->resumeByte(), 3000);
    EXPECT_TRUE(rec->progress.isEmpty()); // progress switch 0
}

TEST_F(NetworkTest, EmptyFileIsNoSuccess)
{
    server->setRoute("/nothing", { "" });
    QTemporaryDir dir;
    const auto d = CurlDownload::create();
    auto rec = std::make_shared<Recorder>();
    d->setDelegate(rec);
    EXPECT_EQ(d->downloadToFile(server->url(QStringLiteral("/nothing")), dir.filePath(QStringLiteral("n")), 1), -1);
    // The delegate hears of a completed transfer although the call returns -1, so completion alone
    // does not mean that a usable file is there.
    EXPECT_EQ(rec->completions, 1);
}

TEST_F(NetworkTest, StopFromAnotherThreadAbortsTheTransfer)
{
    Support::HttpsServer::Route held { bytes(50000) };
    held.holdAt = 20000;
    server->setRoute("/slow", held);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slow"));
    const auto d = CurlDownload::create();
    auto rec = std::make_shared<Recorder>();
    d->setDelegate(rec);
    // Starts at neither 0 nor -1, so a result that was never written would show.
    qint32 result = 1;
    std::thread worker([&] { result = d->downloadToFile(server->url(QStringLiteral("/slow")), path, 1); });
    // Waits until the server has sent its 20000 bytes and stands still; from then on the transfer
    // cannot finish by itself while the calls below are made.
    while (!server->isHolding())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(d->state(), 1u);
    d->pauseDownload();
    // The state is 1 while a transfer runs, 2 while it is paused and 0 when idle.
    EXPECT_EQ(d->state(), 2u);
    // The download is resumed before the stop, so the stop meets a running transfer and not a
    // paused one.
    d->resumeDownload();
    EXPECT_TRUE(d->stopDownload());
    // Joining comes before releaseHeld() on purpose: the worker must end while the server still
    // holds, which shows that the stop ended it and not the arrival of data. It also makes result
    // ready to read.
    worker.join();
    server->releaseHeld();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rec->errors, QList<quint64> { 2 });
    EXPECT_EQ(d->state(), 0u);
    // Only an upper bound can be given: the server sent no more than 20000 bytes, and how many
    // were written before the stop depends on timing.
    EXPECT_LE(readAll(path).size(), 20000);
}

// A link at the name is refused wherever the path lies: outside the home and
// the Mac root too, and after a broken-off download there, whose file was
// swapped for the link.
TEST_F(NetworkTest, DownloadNeverFollowsALinkAtTheLocalPath)
{
    server->setRoute("/f", { "payload" });
    Support::HttpsServer::Route cut { bytes(8000) };
    cut.cutAt = 3000;
    server->setRoute("/cut", cut);
    const struct {
        const char* label;
        bool macTree;
        bool brokenOff;
    } cases[] = {
        { "system root", false, false },
        { "outside the Mac tree", true, false },
        { "outside the Mac tree, after a broken-off download", true, true },
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so rows without it run in the ordinary surroundings.
        std::unique_ptr<MacTree> tree(c.macTree ? new MacTree : nullptr);
        QTemporaryDir dir, elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("victim"));
        write(target, "keep me");
        const QString link = dir.filePath(QStringLiteral("link"));
        // First leaves a real partial file under this name, then removes it so that a link can
        // take its place. What is remembered of the partial file must not open the way through the
        // link.
        if (c.brokenOff) {
            const auto d = CurlDownload::create();
            ASSERT_EQ(d->downloadToFile(server->url(QStringLiteral("/cut")), link, 0), -1) << c.label;
            ASSERT_EQ(readAll(link), bytes(3000)) << c.label;
            ASSERT_TRUE(QFile::remove(link));
        }
        ASSERT_TRUE(QFile::link(target, link)) << c.label;
        // "/cut" would return -1 even without a link, so for that route the checks below carry the
        // weight: the target, the link and the folder must be unchanged.
        for (const char* route : { "/f", "/cut" })
            EXPECT_EQ(CurlDownload::create()->downloadToFile(server->url(QLatin1String(route)), link, 0), -1)
                << c.label << route;
        EXPECT_EQ(readAll(target), "keep me") << c.label;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.label;
        // Hidden and system entries are listed too, so a temporary file with a leading dot would
        // also be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("link") })
            << c.label << ": nothing left beside it";
    }
}

// A file the downloader did not make is never written: not a second name of a
// document (shorter or longer than the remote file), not a file of the same
// name left there. The download takes the name with a file of its own.
TEST_F(NetworkTest, DownloadNeverWritesIntoAFileItDidNotMake)
{
    const QByteArray remote = bytes(1000);
    server->setRoute("/f", { remote });
    const struct {
        const char* label;
        // The 12 bytes of "Dear reader," are shorter than the remote 1000, so by length alone the
        // file would look like a download to resume at byte 12.
        QByteArray document;
        bool hardLink;
    } cases[] = {
        { "hard link, shorter", "Dear reader,", true },
        { "hard link, longer", QByteArray(3000, 'd'), true },
        { "file left there", "Dear reader,", false },
    };
    for (const auto& c : cases) {
        QTemporaryDir dir, documents;
        const QString document = documents.filePath(QStringLiteral("Letter.txt"));
        const QString path = dir.filePath(QStringLiteral("f"));
        write(c.hardLink ? document : path, c.document);
        if (c.hardLink) {
            // Both names now lead to one file, so a write through path would show in document.
            ASSERT_EQ(::link(QFile::encodeName(document).constData(), QFile::encodeName(path).constData()), 0);
        }
        const auto before = server->requests().size();
        EXPECT_EQ(CurlDownload::create()->downloadToFile(server->url(QStringLiteral("/f")), path, 0), 0) << c.label;
        EXPECT_EQ(readAll(path), remote) << c.label;
        if (c.hardLink) {
            // The document keeps its content while path holds the remote data: the two names no
            // longer share a file.
            EXPECT_EQ(readAll(document), c.document) << c.label;
        }
        // A range request would mean that foreign bytes were taken for the start of the download.
        for (const auto& r : server->requests().mid(before))
            EXPECT_FALSE(r.headers.contains("range")) << c.label;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("f") })
            << c.label << ": nothing left beside it";
    }

    // A folder of ours on the way that is a link: refused, never followed.
    MacTree tree;
    const QString letter = tree.file(QStringLiteral("~/Documents/notify.plist"), "the user's own");
    // The tmp folder now leads to the folder of the letter, so tmp/notify.plist would reach the
    // letter itself if the link were followed.
    tree.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/tmp"), QFileInfo(letter).path());
    EXPECT_EQ(CurlDownload::create()->downloadToFile(server->url(QStringLiteral("/f")),
                  tree.path(QStringLiteral("~/Library/Application Support/RovoRodozoz/tmp/notify.plist")), 0),
        -1);
    EXPECT_EQ(readAll(letter), "the user's own");
}

TEST_F(NetworkTest, PoolHoldsLiveDownloadersOnly)
{
    // Counted first because other downloaders may be alive; the checks compare against this
    // number.
    const auto before = CurlDownload::pool().size();
    auto a = CurlDownload::create();
    {
        // Leaves the pool when the block ends, so being listed there does not keep a downloader
        // alive.
        auto b = CurlDownload::create();
        EXPECT_EQ(CurlDownload::pool().size(), before + 2);
    }
    EXPECT_EQ(CurlDownload::pool().size(), before + 1);
    EXPECT_TRUE(CurlDownload::pool().contains(a));
}

TEST_F(NetworkTest, SizeProbeReportsTheLengthOrNone)
{
    Support::HttpsServer::Route noLength { bytes(10) };
    noLength.sendLength = false;
    server->setRoute("/len", { bytes(1234) });
    server->setRoute("/nolen", noLength);
    const auto d = CurlDownload::create();
    EXPECT_EQ(d->getDownloadFileSize(server->url(QStringLiteral("/len"))), 1234.0);
    // Two answers tell the failures apart: -1 for a reply without a length, 0 for a path the
    // server does not have.
    EXPECT_EQ(d->getDownloadFileSize(server->url(QStringLiteral("/nolen"))), -1.0);
    EXPECT_EQ(d->getDownloadFileSize(server->url(QStringLiteral("/missing"))), 0.0);
}
