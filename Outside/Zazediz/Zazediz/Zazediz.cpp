#include "Zazediz/Zazediz.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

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
    const QString folder = logsFolderPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("info.log"));
}

void Zazediz::writeInfoLog(const QString& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_logsFolderPath.isEmpty() || !QDir().mkpath(m_logsFolderPath))
        return;
    QFile f(QDir(m_logsFolderPath).filePath(QStringLiteral("info.log")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                .toUtf8());
}
