#pragma once
#include "support/MacTree.h"

#include <sys/types.h>

// A process that the workspace takes for the running Dock: a copy of
// /bin/sleep inside a "com.apple.dock" bundle of the tree.
class FakeDock {
public:
    explicit FakeDock(MacTree& tree);
    ~FakeDock();
    FakeDock(const FakeDock&) = delete;
    FakeDock& operator=(const FakeDock&) = delete;

    // Starts one more Dock process; its id, 0 on failure.
    pid_t start();
    // Waits for pid to end; true when it ended by a signal within the wait.
    static bool endedBySignal(pid_t pid, int waitMs = 5000);

private:
    QByteArray m_exe;
    QList<pid_t> m_started;
};
