#pragma once
#include "Corvath/util/DescriptorWalk.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TessalyDatabase;

// The copies of a browser's databases and property lists that a scan reads
// and a clean edits. A copy is made of the browser's file and its logs as
// bytes, reached through the descriptor walk from the home, so a scan never
// opens (and so never writes into) the browser's own files. A copy is known
// only to the scan that made it, so a clean never puts back a copy from an
// earlier run. The copies live in a folder made fresh for the run, private to
// the process's user, and held open: every act on a copy goes through that
// descriptor, so what stands at the folder's path later (a link a user
// planted) is never reached. A changed copy goes back over the browser's file only while
// the browser does not run and its files are as the copy found them, by
// writing beside it and renaming over it: the browser's file is at every
// moment either as before or as after.
class BrowserWorkingCopies {
public:
    enum class Kind {
        Database, // SQLite: the file with its write-ahead log and journal
        PlainFile,
    };
    enum class PutBack {
        NotNeeded, // unchanged: nothing to write
        Done,
        Refused, // the browser runs, or its file changed since the copy
        Failed,
    };
    struct Result {
        PutBack outcome = PutBack::NotNeeded;
        QString message;
        // What the browser's file and its side files (log, index, journal) held
        // before less what they hold after: what left the disk.
        qint64 freed = 0;
        bool ok() const { return outcome == PutBack::NotNeeded || outcome == PutBack::Done; }
    };

    // Forgets every copy and makes the folder name of the open folder baseFd
    // fresh: whatever stands there goes (a link itself, never where it leads),
    // and a new folder of mode 0700 is made in its place and held. False, with
    // no folder held, when that cannot be done or what was made is not ours.
    bool renew(int baseFd, const QByteArray& name);
    bool isReady() const { return m_dir.isOpen(); }
    // Removes the entry name of the open folder baseFd, never following a link.
    static bool removeFolder(int baseFd, const QByteArray& name);
    // Whether folder is a real folder below the home, no link on the way.
    static bool isReachableFolder(const QString& folder);
    // Removes what a put-back cut short left beside original: our own file
    // written beside it, when it is a regular file.
    static void removeStalePutBack(const QString& original);
    // Forgets every copy and lets the folder go, emptied.
    void clear();

    // The copy of original named name in the folder. An existing copy of this
    // scan is kept unless replace asks for a fresh one. False when original is
    // missing or cannot be copied; no copy is then known by that name.
    bool make(const QString& name, const QString& original, Kind kind, bool replace);
    bool has(const QString& name) const { return m_copies.contains(name); }
    QString originalPath(const QString& name) const;
    // The copy opened as a database, through the folder's descriptor; null
    // when there is no such copy.
    std::unique_ptr<TessalyDatabase> openDatabase(const QString& name) const;
    // The copy's bytes, or nothing when it cannot be read as our own file.
    std::optional<QByteArray> read(const QString& name) const;
    // The copy's content replaced by data.
    bool write(const QString& name, const QByteArray& data) const;
    // What putting back the copy as it is now would free: the browser's file
    // with its side files, less the copy that replaces them.
    qint64 putBackFrees(const QString& name) const;
    // Whether the browser's file and its logs are still as the copy found them.
    bool isAsCopied(const QString& name) const;
    void markChanged(const QString& name);
    bool isChanged(const QString& name) const;
    // Forgets the copy and deletes it, so nothing can put it back later.
    void discard(const QString& name);

    // Puts a changed copy back. running tells whether the browser runs now;
    // browserName goes into the messages.
    Result putBack(const QString& name, const QString& browserName, const std::function<bool()>& running);

    // For the crash tests: called at each step where the browser's files may be
    // between two states. Null by default.
    using StepHook = void (*)(const char* step);
    static void setStepHook(StepHook hook);
    static void step(const char* name);

private:
    struct Signature {
        bool exists = false;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        bool operator==(const Signature&) const = default;
    };
    // The file and the side files SQLite may keep beside it.
    struct State {
        Signature main, wal, journal;
        bool operator==(const State&) const = default;
    };
    struct Copy {
        QString original;
        QByteArray working; // its name in the folder
        Kind kind = Kind::PlainFile;
        State state;
        bool changed = false;
        qint64 originalBytes = 0; // bytesAt() when the copy was made
    };
    // The entry name of the open folder dirFd, never following a link.
    static Signature signatureAt(int dirFd, const QByteArray& name);
    static State stateAt(int dirFd, const QByteArray& name, Kind kind);
    // The blocks the file and, for a database, every side file SQLite keeps beside it hold.
    static qint64 bytesAt(int dirFd, const QByteArray& name, Kind kind);
    // Copies name and its logs from dirFd to working as bytes; state is what was copied.
    bool copyAt(int dirFd, const QByteArray& name, const QByteArray& working, Kind kind, State* state) const;
    // Removes working and the side files SQLite may have left beside it.
    void removeWorking(const QByteArray& working) const;
    // The copy working of the folder written over name of dirFd. When
    // dropLog, the browser's logs and index go just before the rename; each log
    // may only be the one the copy was made with (in logs), or empty.
    bool writeOver(int dirFd, const QByteArray& name, const QByteArray& working, bool dropLog, const State& logs,
        QString* message) const;

    DescriptorWalk::Folder m_dir;
    QHash<QString, Copy> m_copies;
};
