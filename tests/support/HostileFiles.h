#pragma once
// Things that can take the name of a file the program reads as settings, an
// icon or a record: a reader must find each unreadable at once, never block on
// it, read a device without end, or take a huge file whole.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct HostileFile {
    const char* kind;
    // Puts the thing at path, in place of whatever is there; false when it could not.
    bool (*make)(const QString& path);
};

// A pipe, a link to a pipe, a link to /dev/zero, a folder, and a sparse file
// one byte past the read cap.
const QList<HostileFile>& hostileFiles();

// The pipes a hostile file at path reads from (itself, or a link's target).
QStringList pipesOf(const QString& path);

struct ReadOutcome {
    bool returned = false; // within the watchdog's limit
    bool pipeRead = false; // a pipe was opened for reading meanwhile
};

// Runs read on a thread of its own while watching the pipes: as long as it
// runs, each pipe that someone opened for reading is written shut at once (so a
// reader that blocks on it is let go and the case fails rather than hangs).
// The limit only keeps a broken build from hanging.
ReadOutcome watchRead(const QStringList& pipes, std::function<void()> read);
