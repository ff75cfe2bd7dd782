#pragma once
#include <QString>

namespace RovoRodozoz {

// The log package a user sends to the maker by hand: a short report of the
// product and the system written to the log, then the log files and the
// settings file zipped into "LogFile.zip" in the application's temporary folder:
// our own logs and settings only, never what a link leads to.
class SendLogFile {
public:
    SendLogFile();

    // Builds the archive; true when it was written.
    bool sendLogFile();
    QString sendLogZipPath() const { return m_sendLogZipPath; }

    // The menu action: builds the package, moves it to
    // "~/Documents/DodaziriZuveDera" and shows it; the moved archive's path.
    static QString exportToDocuments();

private:
    void writeReport();

    QString m_sendLogZipPath;
};

} // namespace RovoRodozoz
