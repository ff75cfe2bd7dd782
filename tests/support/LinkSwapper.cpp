/*
 * Runs a background thread that keeps exchanging a folder and a symbolic link under two sibling
 * names. The constructor makes the link and opens the real folder before any exchange, so that
 * descriptor still reaches the folder whichever name it has. The destructor ends the thread before
 * it closes the descriptor.
 */
#include "support/LinkSwapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

LinkSwapper::LinkSwapper(const QString& folder, const QString& swapName, const QString& linkTarget)
    : m_a(QFile::encodeName(folder))
    , m_b(QFile::encodeName(QFileInfo(folder).absolutePath() + QLatin1Char('/') + swapName))
{
    if (::symlink(QFile::encodeName(linkTarget).constData(), m_b.constData()) != 0)
        return;
    m_realFd = ::open(m_a.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

LinkSwapper::~LinkSwapper()
{
    stop();
    if (m_realFd >= 0)
        ::close(m_realFd);
}

bool LinkSwapper::refill(const QByteArray& name)
{
    ::mkdirat(m_realFd, name.constData(), 0755);
    // Both steps start from the held descriptor, not from a path. O_NOFOLLOW makes the open fail
    // if the name is a link, so the file can't land elsewhere.
    const int dir = ::openat(m_realFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    const int f = ::openat(dir, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ::close(dir);
    return f >= 0 && ::close(f) == 0;
}

void LinkSwapper::start()
{
    // A second start must not assign to a running std::thread, which would end the program.
    if (m_run.exchange(true))
        return;
    m_thread = std::thread([this]() {
        while (m_run.load(std::memory_order_relaxed))
            ::renameat2(AT_FDCWD, m_a.constData(), AT_FDCWD, m_b.constData(), RENAME_EXCHANGE);
    });
}

void LinkSwapper::stop()
{
    if (!m_run.exchange(false))
        return;
    m_thread.join();
    // Back to the first arrangement: the real folder under its own name.
    struct stat st { };
    // An odd number of exchanges leaves the link under the first name; lstat sees the link itself,
    // and one more exchange undoes it.
    if (::lstat(m_a.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        ::renameat2(AT_FDCWD, m_a.constData(), AT_FDCWD, m_b.constData(), RENAME_EXCHANGE);
}

QString makeCanary(const QString& folder)
{
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/canary.txt"));
    f.open(QIODevice::WriteOnly);
    f.write("alive");
    return folder;
}

bool canaryAlive(const QString& folder) { return QFile::exists(folder + QStringLiteral("/canary.txt")); }
