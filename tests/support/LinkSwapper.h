#pragma once
// An attacker for the removal tests: a thread that keeps exchanging a real
// folder and a link (to a folder elsewhere) under two names, so that any look
// at a path and a later act on it may see different things. The real folder is
// held open, so an entry can be put back into it whatever name it has now.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

class LinkSwapper {
public:
    // folder: a real folder; its sibling swapName becomes a link to linkTarget.
    LinkSwapper(const QString& folder, const QString& swapName, const QString& linkTarget);
    ~LinkSwapper();
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    bool isValid() const { return m_realFd >= 0; }
    // Makes a folder name holding one file inside the real folder, wherever it is now.
    bool refill(const QByteArray& name);
    // Swaps from now on / no more (the real folder is back at its first name then).
    void start();
    void stop();

private:
    QByteArray m_a, m_b;
    int m_realFd = -1;
    std::atomic<bool> m_run { false };
    std::thread m_thread;
};

// A folder holding one file that must outlive every attack; true while both are there.
bool canaryAlive(const QString& folder);
QString makeCanary(const QString& folder);
