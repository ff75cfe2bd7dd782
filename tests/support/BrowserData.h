#pragma once
#include <QString>
#include <QStringList>

class MacTree;

// The four browsers of a Mac tree with data shaped like their own: real
// SQLite databases (the tables and columns the cleaner reads, rows rows of
// history each), some of it still in a write-ahead log, Safari's binary
// property lists, and a Firefox profiles.ini with two profiles, of which the
// first is the default.
namespace BrowserData {

struct Paths {
    QString chromeProfile, opera, safari, firefoxProfile, firefoxOtherProfile;
};

// Writes the applications and their data; rows history entries per browser.
Paths build(MacTree& t, int rows = 200);
Paths paths(const MacTree& t);

// Chrome's or Opera's tables and files in folder (a profile), rows history entries.
void chromium(const QString& folder, int rows, const QString& user);
// A Firefox profile's databases in folder.
void firefoxProfile(const MacTree& t, const QString& folder, int rows);

// The rows a statement answers, each row's columns joined by '|'; empty when
// the database cannot be read.
QStringList rows(const QString& database, const char* sql);
// "ok" for a sound database.
QString integrity(const QString& database);
// Runs sql on the database and leaves its changes in the write-ahead log.
bool leaveInWal(const QString& database, const char* sql);

} // namespace BrowserData
