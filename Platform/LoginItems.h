#pragma once
#include <QList>
#include <QString>

// The user's session login-item list (Launch Services' shared file list),
// kept where we keep it: "SessionItems" / "CustomListItems" of
// ~/Library/Preferences/com.apple.loginitems.plist, each entry a dictionary
// with its display "Name" and the Mac "Path" it stands for.
namespace Platform::LoginItems {

struct Entry {
    QString name;
    QString path;
    bool hidden = false; // "Hidden": started without showing a window
};

// The list as it is now, in order; empty when missing or unreadable.
QList<Entry> snapshot();
// True when the entry leads to an existing file.
bool resolves(const Entry& entry);
// Removes the entry at index when it is still there under that name and
// still leads nowhere; true only when the list was rewritten without it.
bool removeUnresolved(int index, const QString& name);

// Sets the hidden flag of every entry that stands for path; true when one did
// and the list was rewritten.
bool setHidden(const QString& path, bool hidden);
// Appends an entry for path (named after its last component) with the flag.
bool insertLast(const QString& path, bool hidden);
// Removes every entry that stands for path; the count removed (0 when the
// list could not be rewritten).
int removeAll(const QString& path);

} // namespace Platform::LoginItems
