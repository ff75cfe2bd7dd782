#include "Dunmere/model/app/BrowserWorkingCopies.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Tessaly/TessalyDatabase.h"

#include "Platform/FileReplace.h"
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

QLatin1String side(const char* s) { return QLatin1String(s); }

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

bool BrowserWorkingCopies::clearFolder(const QString& folder)
{
    // An empty or relative path would empty whatever folder the process stands in.
    const QString clean = QDir::cleanPath(folder);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || clean == QLatin1String("/"))
        return false;
    QDir dir(clean);
    if (!dir.exists())
        return true;
    bool ok = true;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink())
            ok = QDir(e.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(e.filePath()) && ok;
    }
    return ok;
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
    m_copies.clear();
    if (!m_folder.isEmpty())
        clearFolder(m_folder);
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
    if (it == m_copies.cend())
        return 0;
    // The copy's own log is folded in before it goes back.
    struct stat st { };
    const qint64 copy = ::lstat(QFile::encodeName(it->working).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : 0;
    return it->originalBytes - copy;
}

QString BrowserWorkingCopies::workingPath(const QString& name) const { return m_copies.value(name).working; }
QString BrowserWorkingCopies::originalPath(const QString& name) const { return m_copies.value(name).original; }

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
    if (c.working.isEmpty())
        return;
    for (const char* s : { "", "-wal", "-shm", "-journal" })
        QFile::remove(c.working + side(s));
}

bool BrowserWorkingCopies::copyAt(int dirFd, const QByteArray& name, const QString& working, Kind kind, State* state)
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
        const QByteArray target = QFile::encodeName(working) + suffix;
        // Only the user's own files: another user's file at the browser's name is neither read nor put back over.
        const int to = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user
            ? ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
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

bool BrowserWorkingCopies::make(const QString& name, const QString& original, Kind kind, bool replace)
{
    if (!replace && m_copies.contains(name))
        return true;
    discard(name);
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    // The browser's folder is reached through real folders from the home, or
    // not at all: a profile that links elsewhere is not read.
    QByteArray file;
    const DescriptorWalk::Folder dir = folderOf(original, &file);
    if (!dir.isOpen() || file.isEmpty())
        return false;
    const QString working = QDir(m_folder).filePath(name);
    auto removeWorking = [&working] {
        for (const char* s : { "", "-wal", "-shm", "-journal" })
            QFile::remove(working + side(s));
    };
    // The copy is made of bytes: opening the browser's own database would
    // write into its folder (a new log, a rewritten index).
    State state;
    bool copied = false;
    qint64 originalBytes = 0;
    for (int attempt = 0; attempt < 3 && !copied; ++attempt) {
        removeWorking();
        originalBytes = bytesAt(dir.fd(), file, kind);
        copied = copyAt(dir.fd(), file, working, kind, &state);
    }
    if (copied && kind == Kind::Database) {
        // The copy's log is folded into it here, so the copy stands alone.
        auto db = TessalyDatabase::databaseWithPath(working);
        copied = db->open() && db->checkpoint();
        db->close();
    }
    if (!copied) {
        removeWorking();
        return false;
    }
    m_copies.insert(name, Copy { original, working, kind, state, false, originalBytes });
    return true;
}

bool BrowserWorkingCopies::writeOver(int dirFd, const QByteArray& name, const Copy& copy, QString* message) const
{
    const int source = ::open(QFile::encodeName(copy.working).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        *message = QStringLiteral("The edited copy of %1 cannot be read.").arg(QString::fromUtf8(name));
        return false;
    }
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    const auto fill = [source](int fd) { return FileReplace::copyAll(source, fd); };
    const auto beforeRename = [&] {
        step("written beside");
        if (copy.kind != Kind::Database)
            return true;
        // The browser's log was folded into its file before; an empty log and
        // its index are dropped so nothing of the old file is replayed onto the new.
        const QByteArray wal = QByteArray(name + "-wal");
        struct stat ws { };
        if (::fstatat(dirFd, wal.constData(), &ws, AT_SYMLINK_NOFOLLOW) == 0 && ws.st_size > 0) {
            *message = QStringLiteral("%1 still has unsaved changes of the browser.").arg(QString::fromUtf8(name));
            return false;
        }
        ::unlinkat(dirFd, QByteArray(name + "-shm").constData(), 0);
        step("index dropped");
        ::unlinkat(dirFd, wal.constData(), 0);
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
    if (!dir.isOpen() || entry.isEmpty())
        return { PutBack::Refused, QStringLiteral("The folder of %1 cannot be reached safely.").arg(file) };
    if (stateAt(dir.fd(), entry, copy.kind) != copy.state)
        return { PutBack::Refused,
            QStringLiteral("%1 changed \"%2\" since the scan: scan again to clean it.").arg(browserName, file) };
    const qint64 before = bytesAt(dir.fd(), entry, copy.kind);
    if (copy.kind == Kind::Database) {
        // Only a sound copy goes back, its own log folded in.
        auto edited = TessalyDatabase::databaseWithPath(copy.working);
        const bool sound = edited->open() && edited->integrityCheck() == QLatin1String("ok") && edited->checkpoint();
        edited->close();
        if (!sound)
            return { PutBack::Failed,
                QStringLiteral("The edited copy of \"%1\" is damaged; nothing was changed.").arg(file) };
        // The browser's own file gets every change of its logs folded in first
        // (what the copy holds too), so it is never without them.
        const bool pending = (copy.state.wal.exists && copy.state.wal.size > 0)
            || (copy.state.journal.exists && copy.state.journal.size > 0);
        if (pending) {
            const QString where = DescriptorWalk::locationOf(dir.fd());
            auto own = TessalyDatabase::databaseWithPath(
                where.isEmpty() ? QString() : where + QLatin1Char('/') + QFile::decodeName(entry));
            const bool folded = own->open() && own->checkpoint();
            own->close();
            if (!folded)
                return { PutBack::Failed, QStringLiteral("\"%1\" of %2 could not be opened.").arg(file, browserName) };
        }
        step("log folded");
    }
    QString message;
    if (!writeOver(dir.fd(), entry, copy, &message))
        return { PutBack::Failed, message };
    copy.state = stateAt(dir.fd(), entry, copy.kind);
    copy.changed = false;
    return { PutBack::Done, QString(), before - bytesAt(dir.fd(), entry, copy.kind) };
}
