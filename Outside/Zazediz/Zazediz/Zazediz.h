#pragma once
#include <QString>

#include <mutex>

// The application's own log: lines appended to "<folder>/Logs/info.log", one
// writer at a time. Nothing is written before a folder is configured, nor
// through a link where the folder or the file should be.
class Zazediz {
public:
    static Zazediz& shared();
    void configWithLogsFolder(const QString& folder);
    QString logsFolderPath() const;
    QString currentLogPath() const;
    void writeInfoLog(const QString& line);

private:
    Zazediz() = default;
    mutable std::mutex m_mutex;
    QString m_logsFolderPath;
};
