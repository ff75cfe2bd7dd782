#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// File names that break a shell line built from them: quotes, $(...), backticks,
// blanks, line feeds, ";", "&", "|", ">", a leading dash, non-ASCII and names that
// differ only in case. Each name that would run something in a shell touches a
// file named CANARY instead. While an instance lives the working folder is a
// private folder of its own, so a command run from such a name leaves CANARY there.
class HostileNames {
public:
    HostileNames();
    ~HostileNames();
    HostileNames(const HostileNames&) = delete;
    HostileNames& operator=(const HostileNames&) = delete;

    static QStringList names();
    // A name that is not valid UTF-8 (a byte path; Qt cannot hold it in a QString).
    static QByteArray invalidUtf8Name();

    // The folder that files() fills, and the one that folders() fills.
    QString folder() const { return m_root.path() + QStringLiteral("/items"); }
    QString folderOfFolders() const { return m_root.path() + QStringLiteral("/folders"); }
    // One file per name in folder(), holding content; their host paths.
    QStringList files(const QByteArray& content = QByteArrayLiteral("x")) const;
    // One folder per name in folderOfFolders(), each holding a file "inner"; their host paths.
    QStringList folders() const;

    // True when a file named CANARY exists below this instance's folders or below any of alsoLookIn.
    bool canaryFired(const QStringList& alsoLookIn = {}) const;

private:
    QTemporaryDir m_root;
    QByteArray m_oldCwd;
};
