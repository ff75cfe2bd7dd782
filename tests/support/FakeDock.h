#pragma once
#include "support/MacTree.h"

#include <sys/types.h>

// A process that the workspace takes for a running application (the Dock
// unless told otherwise): a copy of /bin/sleep inside a bundle of the tree.
class FakeDock {
public:
    explicit FakeDock(MacTree& tree, const QString& name = QStringLiteral("Dock"),
        const QString& bundleId = QStringLiteral("com.apple.dock"),
        const QString& folder = QStringLiteral("/System/Library/CoreServices"));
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
