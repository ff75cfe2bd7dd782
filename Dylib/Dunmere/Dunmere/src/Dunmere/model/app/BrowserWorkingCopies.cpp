#include "Dunmere/model/app/BrowserWorkingCopies.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Tessaly/TessalyDatabase.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace FileReplace = Platform::FileReplace;

std::atomic<BrowserWorkingCopies::StepHook> g_hook { nullptr };

// Where a browser's files are looked for: below the home, no link on the way.
DescriptorWalk::Folder folderOf(const QString& original, QByteArray* name)
{
    return DescriptorWalk::parentBelow(QDir::cleanPath(Platform::homeDirectory()), QDir::cleanPath(original), name);
}

QByteArray putBackName(const QByteArray& name) { return QByteArray("." + name + ".putback"); }

// Opens name of dirFd for reading as it is: no link followed, no wait on a
// pipe, no access time written where the system lets us.
int openForCopy(int dirFd, const QByteArray& name)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(dirFd, name.constData(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::openat(dirFd, name.constData(), flags);
    return fd;
}

} // namespace

void BrowserWorkingCopies::setStepHook(StepHook hook) { g_hook = hook; }

void BrowserWorkingCopies::step(const char* name)
{
    if (StepHook hook = g_hook.load())
        hook(name);
}

bool BrowserWorkingCopies::removeFolder(int baseFd, const QByteArray& name)
{
    if (baseFd < 0 || name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return false;
    struct stat st { };
    if (::fstatat(baseFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return DescriptorWalk::removeEntry(baseFd, name);
}

bool BrowserWorkingCopies::renew(int baseFd, const QByteArray& name)
{
    m_copies.clear();
    m_dir = DescriptorWalk::Folder();
    // What an earlier run or anyone else left there goes: a link as a link.
    if (!removeFolder(baseFd, name) || ::mkdirat(baseFd, name.constData(), 0700) != 0)
        return false;
    DescriptorWalk::Folder dir(::openat(baseFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    // Only the folder we made: ours, and no one else's to enter or change.
    if (!dir.isOpen() || ::fstat(dir.fd(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0)
        return false;
    m_dir = std::move(dir);
    return true;
}

bool BrowserWorkingCopies::isReachableFolder(const QString& folder)
{
    QByteArray name;
    const DescriptorWalk::Folder parent = folderOf(folder, &name);
    struct stat st { };
    return parent.isOpen() && !name.isEmpty() && ::fstatat(parent.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode);
}

void BrowserWorkingCopies::removeStalePutBack(const QString& original)
{
    QByteArray name;
    const DescriptorWalk::Folder dir = folderOf(original, &name);
    if (!dir.isOpen() || name.isEmpty())
        return;
    const QByteArray temp = putBackName(name);
    struct stat st { };
    if (::fstatat(dir.fd(), temp.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        ::unlinkat(dir.fd(), temp.constData(), 0);
}

void BrowserWorkingCopies::clear()
{
    for (auto it = m_copies.cbegin(); it != m_copies.cend(); ++it)
        removeWorking(it->working);
    m_copies.clear();
    m_dir = DescriptorWalk::Folder();
}

void BrowserWorkingCopies::removeWorking(const QByteArray& working) const
{
    if (!m_dir.isOpen() || working.isEmpty())
        return;
    for (const char* s : { "", "-wal", "-shm", "-journal", ".before" })
        ::unlinkat(m_dir.fd(), QByteArray(working + s).constData(), 0);
}

BrowserWorkingCopies::Signature BrowserWorkingCopies::signatureAt(int dirFd, const QByteArray& name)
{
    Signature s;
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

BrowserWorkingCopies::State BrowserWorkingCopies::stateAt(int dirFd, const QByteArray& name, Kind kind)
{
    State s;
    s.main = signatureAt(dirFd, name);
    if (kind == Kind::Database) {
        s.wal = signatureAt(dirFd, name + "-wal");
        s.journal = signatureAt(dirFd, name + "-journal");
    }
    return s;
}

qint64 BrowserWorkingCopies::bytesAt(int dirFd, const QByteArray& name, Kind kind)
{
    qint64 sum = 0;
    for (const char* suffix : { "", "-wal", "-shm", "-journal" }) {
        struct stat st { };
        if (::fstatat(dirFd, QByteArray(name + suffix).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode) && st.st_nlink == 1)
            sum += qint64(st.st_blocks) * 512;
        if (kind != Kind::Database)
            break;
    }
    return sum;
}

qint64 BrowserWorkingCopies::putBackFrees(const QString& name) const
{
    const auto it = m_copies.constFind(name);
    if (it == m_copies.cend() || !m_dir.isOpen())
        return 0;
    // The copy's own log is folded in before it goes back.
    struct stat st { };
    const qint64 copy = ::fstatat(m_dir.fd(), it->working.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        ? qint64(st.st_blocks) * 512
        : 0;
    return it->originalBytes - copy;
}

QString BrowserWorkingCopies::originalPath(const QString& name) const { return m_copies.value(name).original; }

std::unique_ptr<TessalyDatabase> BrowserWorkingCopies::openDatabase(const QString& name) const
{
    const auto it = m_copies.constFind(name);
    if (it == m_copies.cend() || !m_dir.isOpen())
        return nullptr;
    return TessalyDatabase::databaseInFolder(m_dir.fd(), QFile::decodeName(it->working));
}

std::optional<QByteArray> BrowserWorkingCopies::read(const QString& name) const
{
    const auto it = m_copies.constFind(name);
    if (it == m_copies.cend() || !m_dir.isOpen())
        return std::nullopt;
    const int fd = ::openat(m_dir.fd(), it->working.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(buffer, n);
    }
}

bool BrowserWorkingCopies::write(const QString& name, const QByteArray& data) const
{
    const auto it = m_copies.constFind(name);
    return it != m_copies.cend() && m_dir.isOpen() && FileReplace::replaceEntryWith(m_dir.fd(), it->working, data);
}

void BrowserWorkingCopies::markChanged(const QString& name)
{
    auto it = m_copies.find(name);
    if (it != m_copies.end())
        it->changed = true;
}

bool BrowserWorkingCopies::isChanged(const QString& name) const { return m_copies.value(name).changed; }

void BrowserWorkingCopies::discard(const QString& name)
{
    const Copy c = m_copies.take(name);
    removeWorking(c.working);
}

bool BrowserWorkingCopies::copyAt(
    int dirFd, const QByteArray& name, const QByteArray& working, Kind kind, State* state) const
{
    const State before = stateAt(dirFd, name, kind);
    if (!before.main.exists)
        return false;
    // The file and the logs SQLite keeps its unsaved state in; the index
    // ("-shm") is rebuilt from the log and not needed.
    QList<QByteArray> suffixes { QByteArray() };
    if (before.wal.exists)
        suffixes.append(QByteArrayLiteral("-wal"));
    if (before.journal.exists)
        suffixes.append(QByteArrayLiteral("-journal"));
    const uint user = Platform::userId();
    for (const QByteArray& suffix : std::as_const(suffixes)) {
        const int from = openForCopy(dirFd, name + suffix);
        if (from < 0)
            return false;
        struct stat st { };
        const QByteArray target = working + suffix;
        // Only the user's own files: another user's file at the browser's name is neither read nor put back over.
        const int to = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user
            ? ::openat(m_dir.fd(), target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
            : -1;
        bool ok = to >= 0 && FileReplace::copyAll(from, to);
        ::close(from);
        if (to >= 0)
            ok = ::close(to) == 0 && ok;
        if (!ok)
            return false;
    }
    // A browser that wrote meanwhile may have left a torn copy: not this one.
    if (stateAt(dirFd, name, kind) != before)
        return false;
    *state = before;
    return true;
}

namespace {

// The state the browser's file and its pending log hold together: the copy
// folded in, kept before any edit, for a put-back that must drop the log.
QByteArray beforeName(const QByteArray& working) { return working + ".before"; }

bool pendingLog(
    const BrowserWorkingCopies::Kind kind, qint64 walSize, bool walExists, qint64 journalSize, bool journalExists)
{
    return kind == BrowserWorkingCopies::Kind::Database
        && ((walExists && walSize > 0) || (journalExists && journalSize > 0));
}

bool copyWithin(int dirFd, const QByteArray& from, const QByteArray& to)
{
    const int in = ::openat(dirFd, from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::openat(dirFd, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0 && FileReplace::copyAll(in, out);
    ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    return ok;
}

} // namespace

bool BrowserWorkingCopies::make(const QString& name, const QString& original, Kind kind, bool replace)
{
    if (!replace && m_copies.contains(name))
        return true;
    discard(name);
    const QByteArray working = QFile::encodeName(name);
    if (!m_dir.isOpen() || working.isEmpty() || working.contains('/') || working.startsWith('.'))
        return false;
    // The browser's folder is reached through real folders from the home, or
    // not at all: a profile that links elsewhere is not read.
    QByteArray file;
    const DescriptorWalk::Folder dir = folderOf(original, &file);
    if (!dir.isOpen() || file.isEmpty())
        return false;
    // The copy is made of bytes: opening the browser's own database would
    // write into its folder (a new log, a rewritten index).
    State state;
    bool copied = false;
    qint64 originalBytes = 0;
    for (int attempt = 0; attempt < 3 && !copied; ++attempt) {
        removeWorking(working);
        originalBytes = bytesAt(dir.fd(), file, kind);
        copied = copyAt(dir.fd(), file, working, kind, &state);
    }
    if (copied && kind == Kind::Database) {
        // The copy's log is folded into it here, in our folder, so the copy stands alone.
        auto db = TessalyDatabase::databaseInFolder(m_dir.fd(), name);
        copied = db->open() && db->checkpoint();
        db->close();
        // What the browser's file and its log hold together, for the put-back.
        if (copied && pendingLog(kind, state.wal.size, state.wal.exists, state.journal.size, state.journal.exists))
            copied = copyWithin(m_dir.fd(), working, beforeName(working));
    }
    if (!copied) {
        removeWorking(working);
        return false;
    }
    m_copies.insert(name, Copy { original, working, kind, state, false, originalBytes });
    return true;
}

bool BrowserWorkingCopies::writeOver(int dirFd, const QByteArray& name, const QByteArray& working, bool dropLog,
    const State& logs, QString* message) const
{
    const int source = ::openat(m_dir.fd(), working.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st { };
    if (source >= 0 && (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(source);
        *message = QStringLiteral("The edited copy of %1 cannot be read.").arg(QString::fromUtf8(name));
        return false;
    }
    if (source < 0) {
        *message = QStringLiteral("The edited copy of %1 cannot be read.").arg(QString::fromUtf8(name));
        return false;
    }
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    const auto fill = [source](int fd) { return FileReplace::copyAll(source, fd); };
    const auto beforeRename = [&] {
        step("written beside");
        if (!dropLog)
            return true;
        // The browser's file holds what its logs held (folded in our copy and
        // put back first), or its logs are empty: the logs and the index go,
        // so nothing of the old file is replayed onto the new. Any other log
        // is the browser's unsaved work.
        const QByteArray wal = QByteArray(name + "-wal");
        const QByteArray journal = QByteArray(name + "-journal");
        const auto settled = [dirFd](const QByteArray& side, const Signature& copied) {
            const Signature now = signatureAt(dirFd, side);
            struct stat ws { };
            const bool empty = ::fstatat(dirFd, side.constData(), &ws, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(ws.st_mode)
                && ws.st_size == 0;
            return !now.exists || empty || (copied.exists && now == copied);
        };
        if (!settled(wal, logs.wal) || !settled(journal, logs.journal)) {
            *message = QStringLiteral("%1 still has unsaved changes of the browser.").arg(QString::fromUtf8(name));
            return false;
        }
        ::unlinkat(dirFd, QByteArray(name + "-shm").constData(), 0);
        step("index dropped");
        ::unlinkat(dirFd, wal.constData(), 0);
        ::unlinkat(dirFd, journal.constData(), 0);
        step("log dropped");
        return true;
    };
    switch (FileReplace::replaceEntry(dirFd, name, fill, beforeRename, putBackName(name))) {
    case FileReplace::Outcome::Done:
        step("renamed");
        return true;
    case FileReplace::Outcome::NotCreated:
        *message = QStringLiteral("%1 cannot be written beside the browser's file.").arg(QString::fromUtf8(name));
        return false;
    case FileReplace::Outcome::NotWritten:
        *message = QStringLiteral("%1 could not be written in full.").arg(QString::fromUtf8(name));
        return false;
    case FileReplace::Outcome::Stopped:
        return false; // the message is set
    case FileReplace::Outcome::NotRenamed:
        *message = QStringLiteral("%1 could not be replaced.").arg(QString::fromUtf8(name));
        return false;
    }
    return false;
}

bool BrowserWorkingCopies::isAsCopied(const QString& name) const
{
    const auto it = m_copies.constFind(name);
    if (it == m_copies.cend())
        return false;
    QByteArray entry;
    const DescriptorWalk::Folder dir = folderOf(it->original, &entry);
    return dir.isOpen() && !entry.isEmpty() && stateAt(dir.fd(), entry, it->kind) == it->state;
}

BrowserWorkingCopies::Result BrowserWorkingCopies::putBack(
    const QString& name, const QString& browserName, const std::function<bool()>& running)
{
    auto it = m_copies.find(name);
    if (it == m_copies.end() || !it->changed)
        return {};
    Copy& copy = *it;
    const QString file = QFileInfo(copy.original).fileName();
    if (running && running())
        return { PutBack::Refused, QStringLiteral("%1 is running: quit %1 to clean its data.").arg(browserName) };
    // Every check before anything of the browser's is opened.
    QByteArray entry;
    const DescriptorWalk::Folder dir = folderOf(copy.original, &entry);
    if (!dir.isOpen() || entry.isEmpty() || !m_dir.isOpen())
        return { PutBack::Refused, QStringLiteral("The folder of %1 cannot be reached safely.").arg(file) };
    if (stateAt(dir.fd(), entry, copy.kind) != copy.state)
        return { PutBack::Refused,
            QStringLiteral("%1 changed \"%2\" since the scan: scan again to clean it.").arg(browserName, file) };
    step("checked");
    const qint64 before = bytesAt(dir.fd(), entry, copy.kind);
    const bool pending = pendingLog(
        copy.kind, copy.state.wal.size, copy.state.wal.exists, copy.state.journal.size, copy.state.journal.exists);
    QString message;
    if (copy.kind == Kind::Database) {
        // Only a sound copy goes back, its own log folded in.
        auto edited = TessalyDatabase::databaseInFolder(m_dir.fd(), name);
        const bool sound = edited->open() && edited->integrityCheck() == QLatin1String("ok") && edited->checkpoint();
        edited->close();
        if (!sound)
            return { PutBack::Failed,
                QStringLiteral("The edited copy of \"%1\" is damaged; nothing was changed.").arg(file) };
        // The browser's log is never folded in its own file: the file first
        // becomes what it and its log held together, folded in our copy, so
        // dropping the log next takes nothing from it. Replaying that log onto
        // it writes the same pages again.
        if (pending && !writeOver(dir.fd(), entry, beforeName(copy.working), false, {}, &message))
            return { PutBack::Failed, message };
        step("log folded");
    }
    if (!writeOver(dir.fd(), entry, copy.working, copy.kind == Kind::Database, copy.state, &message))
        return { PutBack::Failed, message };
    ::unlinkat(m_dir.fd(), beforeName(copy.working).constData(), 0);
    copy.state = stateAt(dir.fd(), entry, copy.kind);
    copy.changed = false;
    return { PutBack::Done, QString(), before - bytesAt(dir.fd(), entry, copy.kind) };
}
