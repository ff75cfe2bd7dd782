#include "Dunmere/model/app/BrowserWorkingCopies.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Tessaly/TessalyDatabase.h"

#include "Platform/FileReplace.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace FileReplace = Platform::FileReplace;

std::atomic<BrowserWorkingCopies::StepHook> g_hook { nullptr };

QLatin1String side(const char* s) { return QLatin1String(s); }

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

void BrowserWorkingCopies::clear()
{
    m_copies.clear();
    if (!m_folder.isEmpty())
        clearFolder(m_folder);
}

BrowserWorkingCopies::Signature BrowserWorkingCopies::signatureOf(const QString& path)
{
    Signature s;
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

BrowserWorkingCopies::State BrowserWorkingCopies::stateOf(const QString& path, Kind kind)
{
    State s;
    s.main = signatureOf(path);
    if (kind == Kind::Database) {
        s.wal = signatureOf(path + side("-wal"));
        s.journal = signatureOf(path + side("-journal"));
    }
    return s;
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

bool BrowserWorkingCopies::make(const QString& name, const QString& original, Kind kind, bool replace)
{
    if (!replace && m_copies.contains(name))
        return true;
    discard(name);
    if (m_folder.isEmpty() || !QFileInfo(original).isFile() || !QDir().mkpath(m_folder))
        return false;
    const QString working = QDir(m_folder).filePath(name);
    for (const char* s : { "", "-wal", "-shm", "-journal" })
        QFile::remove(working + side(s));
    // The state is taken before the copy: a write during the copy then shows as
    // a change, and the copy is never put back over it.
    const State before = stateOf(original, kind);
    const bool copied
        = kind == Kind::Database ? TessalyDatabase::backupDatabase(original, working) : QFile::copy(original, working);
    if (!copied) {
        QFile::remove(working);
        return false;
    }
    m_copies.insert(name, Copy { original, working, kind, before, false });
    return true;
}

bool BrowserWorkingCopies::writeOver(const Copy& copy, QString* message) const
{
    QByteArray name;
    const DescriptorWalk::Folder dir = DescriptorWalk::parentBelow(Platform::homeDirectory(), copy.original, &name);
    if (!dir.isOpen() || name.isEmpty()) {
        *message
            = QStringLiteral("The folder of %1 cannot be reached safely.").arg(QFileInfo(copy.original).fileName());
        return false;
    }
    QFile source(copy.working);
    if (!source.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("The edited copy of %1 cannot be read.").arg(QString::fromUtf8(name));
        return false;
    }
    const auto fill = [&](int fd) {
        bool ok = true;
        while (ok && !source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            ok = !chunk.isEmpty() && FileReplace::writeAll(fd, chunk.constData(), chunk.size());
        }
        return ok;
    };
    const auto beforeRename = [&] {
        step("written beside");
        if (copy.kind != Kind::Database)
            return true;
        // The browser's log was folded into its file before; an empty log and
        // its index are dropped so nothing of the old file is replayed onto the new.
        const QByteArray wal = QByteArray(name + "-wal");
        struct stat ws { };
        if (::fstatat(dir.fd(), wal.constData(), &ws, AT_SYMLINK_NOFOLLOW) == 0 && ws.st_size > 0) {
            *message = QStringLiteral("%1 still has unsaved changes of the browser.").arg(QString::fromUtf8(name));
            return false;
        }
        ::unlinkat(dir.fd(), QByteArray(name + "-shm").constData(), 0);
        step("index dropped");
        ::unlinkat(dir.fd(), wal.constData(), 0);
        step("log dropped");
        return true;
    };
    switch (FileReplace::replaceEntry(dir.fd(), name, fill, beforeRename)) {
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
    if (stateOf(copy.original, copy.kind) != copy.state)
        return { PutBack::Refused,
            QStringLiteral("%1 changed \"%2\" since the scan: scan again to clean it.").arg(browserName, file) };
    if (copy.kind == Kind::Database) {
        // Only a sound copy goes back; and the browser's own file has every
        // change of its log folded in first (what the copy holds too).
        auto edited = TessalyDatabase::databaseWithPath(copy.working);
        const bool sound = edited->open() && edited->integrityCheck() == QLatin1String("ok");
        edited->close();
        if (!sound)
            return { PutBack::Failed,
                QStringLiteral("The edited copy of \"%1\" is damaged; nothing was changed.").arg(file) };
        auto own = TessalyDatabase::databaseWithPath(copy.original);
        const bool folded = own->open() && own->checkpoint();
        own->close();
        if (!folded)
            return { PutBack::Failed, QStringLiteral("\"%1\" of %2 could not be opened.").arg(file, browserName) };
        step("log folded");
    }
    QString message;
    if (!writeOver(copy, &message))
        return { PutBack::Failed, message };
    copy.state = stateOf(copy.original, copy.kind);
    copy.changed = false;
    return { PutBack::Done, QString() };
}
