/*
 * Appends time-stamped lines to one log file, opening and closing it for each line, with a single
 * mutex guarding the folder path and the writing. A line that cannot be written is dropped
 * silently.
 */
#include "Zazediz/Zazediz.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Zazediz& Zazediz::shared()
{
    static Zazediz instance;
    return instance;
}

void Zazediz::configWithLogsFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logsFolderPath = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Logs"));
}

QString Zazediz::logsFolderPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logsFolderPath;
}

QString Zazediz::currentLogPath() const
{
    // Reads the folder through the locking getter and takes no lock here: the mutex is not
    // recursive, so holding it across that call would deadlock.
    const QString folder = logsFolderPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("info.log"));
}

void Zazediz::writeInfoLog(const QString& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_logsFolderPath.isEmpty())
        return;
    // Our own folder and file: a link on the way or at the name, or a file that
    // has another name elsewhere, is never written through.
    const Platform::OwnFolder logs(m_logsFolderPath);
    // O_NONBLOCK makes opening a pipe without a reader fail at once instead of hanging while the
    // mutex is held.
    const int fd = logs.isOpen()
        ? ::openat(logs.fd(), "info.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)
        : -1;
    if (fd < 0)
        return;
    // Checks the opened descriptor rather than the name, so the file tested is the file written.
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        const QByteArray text
            = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                  .toUtf8();
        Platform::FileReplace::writeAll(fd, text.constData(), text.size());
    }
    ::close(fd);
}
