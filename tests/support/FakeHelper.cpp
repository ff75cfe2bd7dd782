/*
 * Answers the helper's socket from a single thread, one request per connection. For each, serve()
 * reads a frame, runs the test's hook, records the request, and then acts out the chosen fault,
 * sends a preset reply or lets carryOut() do the work on the tree. The setters and getters share
 * their state with that thread under m_mutex. The destructor wakes the thread through a pipe and
 * joins it before closing the descriptors it polls.
 */
#include "support/FakeHelper.h"

#include "Platform/HelperTransport.h"
#include "Platform/Metadata.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace HT = Platform::HelperTransport;

QByteArray native(const QString& p) { return QFile::encodeName(p); }

bool lexists(const QString& p)
{
    // lstat looks at the entry itself, so a dangling link counts as existing.
    struct stat st { };
    return ::lstat(native(p).constData(), &st) == 0;
}

// A nonzero return stops nftw, so the first entry that cannot be removed ends the walk.
int removeEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path) == 0 ? 0 : -1; }

// Depth first, links removed as links.
bool removeAll(const QString& p)
{
    if (!lexists(p))
        return true;
    ::nftw(native(p).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    // The walk's own result is ignored; what counts is whether the path is gone.
    return !lexists(p);
}

// Root passes folders without write or search rights; a user running the tests
// gets the same by opening the folders for the moment (and only those it owns).
class AsRoot {
public:
    explicit AsRoot(const QStringList& folders)
    {
        if (::geteuid() == 0)
            return;
        for (const QString& f : folders) {
            struct stat st { };
            const QByteArray n = native(f);
            // A folder with mode 0555 becomes 0755 here and 0555 is kept for later. One listed
            // twice is recorded once, because the second look finds it already open.
            if (::lstat(n.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                && (st.st_mode & S_IRWXU) != S_IRWXU && ::chmod(n.constData(), st.st_mode | S_IRWXU) == 0)
                m_restore.push_back({ n, st.st_mode & 07777 });
        }
    }
    ~AsRoot()
    {
        // Backwards, because a parent is listed before its child: the child's mode is restored
        // while the parent can still be searched.
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            ::chmod(it->first.constData(), it->second);
    }

private:
    std::vector<std::pair<QByteArray, mode_t>> m_restore;
};

QString parentOf(const QString& p) { return QFileInfo(p).absolutePath(); }

} // namespace

FakeHelper::UserRights::UserRights()
{
    if (::geteuid() != 0)
        return;
    // Per thread: the helper's thread keeps root's rights.
    ::setfsgid(65534);
    ::setfsuid(65534);
    m_active = true;
}

FakeHelper::UserRights::~UserRights()
{
    // Only an object that really dropped root's rights takes them back.
    if (!m_active)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}

FakeHelper::FakeHelper(const QString& service)
    : m_socketPath(HT::socketPath(service))
{
    // Each early return leaves m_listen at -1 and starts no thread, which is how isListening()
    // tells failure.
    if (Platform::rootIsSystem() || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    const QByteArray n = native(m_socketPath);
    sockaddr_un addr {};
    // The path needs room for its terminating null too, so one exactly as long as sun_path is
    // refused.
    if (size_t(n.size()) >= sizeof addr.sun_path)
        return;
    // bind() fails on a path that exists, so a leftover socket has to go first.
    QDir().mkpath(parentOf(m_socketPath));
    ::unlink(n.constData());
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, n.constData(), size_t(n.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    // Anyone may connect, as to the real helper.
    ::chmod(n.constData(), 0666);
    // Set before the thread starts, since run() polls it without a lock.
    m_listen = fd;
    m_thread = std::thread([this] { run(); });
}

FakeHelper::~FakeHelper()
{
    if (m_thread.joinable()) {
        const char stop = 1;
        // Nobody reads this byte, so the pipe stays readable: a stalled serve() returns because of
        // it, and run() then sees it as well and ends.
        [[maybe_unused]] const auto n = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(native(m_socketPath).constData());
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void FakeHelper::setFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

void FakeHelper::refuse(int command)
{
    std::lock_guard lock(m_mutex);
    m_refused.insert(command);
}

void FakeHelper::setReply(int command, const QVariantMap& reply)
{
    std::lock_guard lock(m_mutex);
    m_replies.insert(command, reply);
}

void FakeHelper::setVersion(const QString& version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void FakeHelper::setOnRequest(std::function<void(const QVariantMap&)> hook)
{
    std::lock_guard lock(m_mutex);
    m_onRequest = std::move(hook);
}

QList<QVariantMap> FakeHelper::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<int> FakeHelper::commands() const
{
    QList<int> out;
    // requests() locks and hands back a copy; holding m_mutex here as well would deadlock.
    for (const QVariantMap& r : requests())
        out << r.value(QStringLiteral("command")).toInt();
    return out;
}

void FakeHelper::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeHelper::run()
{
    for (;;) {
        pollfd p[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        // An interrupted poll goes on with revents still zero and simply polls again.
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        if (p[1].revents)
            return;
        if (p[0].revents & POLLIN) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // Served to the end before the next accept, so further clients wait in the listen
                // queue.
                serve(fd);
                ::close(fd);
            }
        }
    }
}

void FakeHelper::serve(int fd)
{
    QVariantMap req;
    if (HT::readFrame(fd, req, 5000) != HT::Status::Ok)
        return;
    std::function<void(const QVariantMap&)> onRequest;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the hook runs unlocked and may call the setters or requests(). What it
        // sets already applies to this request, which is not yet recorded at that moment.
        onRequest = m_onRequest;
    }
    if (onRequest)
        onRequest(req);
    Fault fault;
    QVariantMap reply;
    bool decided = false;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before any answer goes out, so a client that has its reply will find its
        // request in the list.
        m_requests << req;
        fault = m_fault;
        const int command = req.value(QStringLiteral("command")).toInt();
        // A preset reply wins over a refusal of the same command.
        if (m_replies.contains(command)) {
            reply = m_replies.value(command);
            decided = true;
        } else if (m_refused.contains(command)) {
            reply.insert(QStringLiteral("result"), false);
            decided = true;
        }
    }
    // The length goes ahead of the body as four big-endian bytes: 100 becomes 00 00 00 64.
    auto head = [](quint32 length) {
        char h[4];
        qToBigEndian(length, h);
        return QByteArray(h, 4);
    };
    // A fault wins over preset replies too, and its return skips carryOut(), leaving the tree
    // untouched.
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Garbage:
        HT::writeAll(fd, QByteArrayLiteral("garbage, no frame at all"), 1000);
        return;
    case Fault::ShortLength:
        HT::writeAll(fd, head(100) + QByteArrayLiteral("bplist00"), 1000);
        return;
    case Fault::NonDictionary: {
        const QByteArray body
            = Platform::PropertyList::toData(QVariantList { true, 1 }, Platform::PropertyList::Format::Binary);
        HT::writeAll(fd, head(quint32(body.size())) + body, 1000);
        return;
    }
    case Fault::MissingResult:
        HT::writeAll(fd, HT::frame({ { QStringLiteral("object"), QStringLiteral("2.0") } }), 1000);
        return;
    case Fault::HangUp:
        return;
    case Fault::Stall: {
        // Until the client gives up or the helper ends.
        pollfd p[2] = { { fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        char c;
        // recv gives 0 once the client has closed, which ends the loop; stray bytes are read and
        // dropped.
        while (::poll(p, 2, -1) >= 0 && !p[1].revents && ::recv(fd, &c, 1, MSG_DONTWAIT) != 0) { }
        return;
    }
    case Fault::Oversize:
        HT::writeAll(fd, head(0xFFFFFFFFu) + QByteArrayLiteral("bplist00"), 1000);
        return;
    }
    if (!decided)
        reply = carryOut(req);
    HT::writeAll(fd, HT::frame(reply), 5000);
}

QVariantMap FakeHelper::carryOut(const QVariantMap& req)
{
    auto text = [&req](const char* k) { return req.value(QLatin1String(k)).toString(); };
    auto flag = [&req](const char* k) { return req.value(QLatin1String(k)).toBool(); };
    auto number = [&req](const char* k) { return req.value(QLatin1String(k)).toLongLong(); };
    const QString path = text("path"), to = text("topath");
    QVariantMap reply;
    bool ok = false;
    QString object;
    // Both paths are checked before anything is touched, so a bad target also stops the command;
    // empty ones are skipped.
    for (const QString& p : { path, to }) {
        if (!p.isEmpty() && (Platform::rootIsSystem() || !Platform::isInsideMacTree(p)))
            return { { QStringLiteral("result"), false } };
    }
    const QStringList touched { parentOf(path), path, to.isEmpty() ? QString() : parentOf(to) };
    // Lives until the function returns, so the folders stay open for the whole command.
    AsRoot root(touched);
    switch (int(number("command"))) {
    case 1:
        ok = true;
        break;
    case 2:
        ok = true;
        object = m_version;
        break;
    case 3:
    case 4:
        // Follows links, so a dangling one is reported as absent, unlike with lexists().
        ok = QFileInfo::exists(path);
        break;
    case 5:
    case 6: {
        if (lexists(path) && !flag("replace"))
            break;
        QFile f(path);
        ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.close();
        if (ok && number("command") == 6)
            ok = Platform::Metadata::setHidden(path, true);
        object = path;
        break;
    }
    case 7:
    case 8:
        ok = QDir().mkpath(path) && (number("command") == 7 || Platform::Metadata::setHidden(path, true));
        object = path;
        break;
    case 9:
        // A path that is already gone counts as success.
        ok = removeAll(path);
        break;
    case 10:
    case 11: {
        // The old target must go first: rename fails on a folder with contents, and cp would copy
        // into an existing folder instead of replacing it.
        if (lexists(to) && (!flag("replace") || !removeAll(to)))
            break;
        if (number("command") == 10) {
            ok = ::rename(native(path).constData(), native(to).constData()) == 0;
        } else {
            ok = Platform::runTool(QStringLiteral("cp"), { QStringLiteral("-RP"), path, to }).ok();
            // The copy belongs to the caller where that can be done.
            Platform::runTool(QStringLiteral("chown"),
                { QStringLiteral("-Rh"), QStringLiteral("%1:%2").arg(number("uid")).arg(number("gid")), to });
        }
        object = to;
        break;
    }
    case 12:
    case 13:
        ok = Platform::Metadata::setHidden(path, number("command") == 12);
        break;
    case 14:
        ok = ::chmod(native(path).constData(), mode_t(number("mode"))) == 0;
        break;
    case 15:
        ok = ::chown(native(path).constData(), uid_t(number("uid")), gid_t(number("gid"))) == 0;
        break;
    case 16:
        // Only an absolute program path is run; "a&|&b" becomes the two arguments a and b.
        ok = text("launch").startsWith(QLatin1Char('/'))
            && Platform::runTool(text("launch"), text("cmd").split(QStringLiteral("&|&"))).ok();
        break;
    case 17: {
        QJsonObject listing;
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            flag("hasSubPath") ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QFileInfo fi = it.nextFileInfo();
            // Links are listed with size 0, as is every entry when sizes were not asked for.
            listing.insert(fi.filePath(), flag("size") ? double(fi.isSymLink() ? 0 : fi.size()) : 0.0);
        }
        ok = true;
        object = QString::fromUtf8(QJsonDocument(listing).toJson(QJsonDocument::Compact));
        break;
    }
    default:
        break;
    }
    reply.insert(QStringLiteral("result"), ok);
    // An object set before a step failed is dropped here, so a failure carries the result alone.
    if (ok && !object.isNull())
        reply.insert(QStringLiteral("object"), object);
    return reply;
}
