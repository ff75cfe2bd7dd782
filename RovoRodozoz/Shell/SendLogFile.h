#pragma once
#include <QString>

namespace RovoRodozoz {

// The log package a user sends to the maker by hand: a short report of the
// product and the system written to the log, then the log files and the
// settings file zipped into "LogFile.zip" in the application's temporary folder.
class SendLogFile {
public:
    SendLogFile();

    // Builds the archive; true when it was written.
    bool sendLogFile();
    // Copies our own logs folder into the package folder: regular files and
    // folders only, never what a link leads to.
    void copyLogFileToFolder();
    QString sendLogZipPath() const { return m_sendLogZipPath; }
    QString logFolderPath() const { return m_logFolderPath; }

    // The menu action: builds the package, moves it to
    // "~/Documents/DodaziriZuveDera" and shows it; the moved archive's path.
    static QString exportToDocuments();

private:
    void writeReport();

    QString m_logFolderPath;
    QString m_sendLogZipPath;
};

} // namespace RovoRodozoz
