#pragma once
#include "Dedeziduzi/AppFile.h"

#include <QVariantList>

#include <functional>
#include <mutex>
#include <optional>

namespace RovoRodozoz {

// The local server's last answer to "QueryNeedScanAppFiles": the applications
// whose leftovers the junk scan hunts. The socket client hands each answer in
// on its receive thread; a new list is built and swapped in under the lock, so
// a scan that took a copy never sees it change.
class ServerAppFiles {
public:
    static ServerAppFiles& shared();

    // One answer: each element a JSON object text (or map) of one AppFile;
    // elements that do not decode are skipped.
    void setAppFiles(const QVariantList& answer);
    // A copy of the last answer; none before the first.
    std::optional<AppFileList> appFiles() const;
    // Forgets the answer (tests, and a client that lost its server).
    void clear();

    // How to ask the server (installed by the socket client); false when it
    // cannot be asked now.
    void setQuerySender(std::function<bool()> send);
    bool sendQuery() const;

private:
    mutable std::mutex m_lock;
    std::optional<AppFileList> m_appFiles; // guarded by m_lock, as is the sender
    std::function<bool()> m_send;
};

} // namespace RovoRodozoz
