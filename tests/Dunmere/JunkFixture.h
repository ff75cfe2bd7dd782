#pragma once
// Shared pieces of the junk-operation suites: the scanners' home, a recording
// receiver, and a gate that holds the worker at a known notice so the test
// thread can pause, resume or stop the operation there.
#include "Corvath/c/dev_file_globals.h"
#include "Dunmere/MacFileAccesss/CommonJunkScanRemoveCallBack.h"
#include "Dunmere/StatisticFactory/SystemStatistic.h"
#include "Dunmere/model/FileEntity.h"
#include "support/BoundedWorker.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

// Sets one of Corvath's text globals while alive.
class ScannerText {
public:
    ScannerText(char*& global, const QString& value)
        : m_global(global)
        , m_old(global)
    {
        m_global = strdup(QFile::encodeName(value).constData());
    }
    ~ScannerText()
    {
        free(m_global);
        m_global = m_old;
    }
    ScannerText(const ScannerText&) = delete;
    ScannerText& operator=(const ScannerText&) = delete;

private:
    char*& m_global;
    char* m_old;
};

// Notices as lines "<notice> <path relative to the root>" or "<notice> nil".
class NoticeLog {
public:
    explicit NoticeLog(QString root)
        : m_root(std::move(root))
    {
    }
    void add(const char* notice, const QString& path)
    {
        std::lock_guard lock(m_lock);
        m_lines.append(QLatin1String(notice) + QLatin1Char(' ')
            + (path.isNull() ? QStringLiteral("nil") : path.mid(m_root.size())));
    }
    QStringList lines() const
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_lines.clear();
    }

private:
    mutable std::mutex m_lock;
    QString m_root;
    QStringList m_lines;
};

// Holds the worker at the n-th item notice until the test opens the gate.
class Gate {
public:
    void arm(int at)
    {
        std::lock_guard lock(m_lock);
        m_at = at;
        m_seen = 0;
        m_reached = false;
        m_open = false;
    }
    // Called by the worker at every item notice.
    void pass()
    {
        std::unique_lock lock(m_lock);
        if (++m_seen != m_at)
            return;
        m_reached = true;
        m_wake.notify_all();
        // Bounded: a test that failed before opening lets the worker go on.
        m_wake.wait_for(lock, std::chrono::milliseconds(kShortWaitMs), [this] { return m_open; });
    }
    bool waitReached()
    {
        std::unique_lock lock(m_lock);
        return m_wake.wait_for(lock, std::chrono::milliseconds(kShortWaitMs), [this] { return m_reached; });
    }
    void open()
    {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_wake.notify_all();
    }
    int seen() const
    {
        std::lock_guard lock(m_lock);
        return m_seen;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    int m_at = 0;
    int m_seen = 0;
    bool m_reached = false;
    bool m_open = false;
};

// Runs work on a worker thread, holds it at the first item notice, pauses the
// operation from this thread and lets the worker go on to its next check.
// Returns whether the worker stayed at one item while paused; the caller then
// resumes or stops and joins (a worker still running then is stopped and fails the test).
template <class Op, class Work> bool pausedAfterFirstItem(Op& op, Gate& gate, BoundedWorker& worker, Work work)
{
    gate.arm(1);
    worker.start(work, [&op, &gate] {
        gate.open();
        op.stop();
        op.resume();
    });
    if (!gate.waitReached())
        return false;
    op.pause();
    gate.open();
    // Gives a worker that ignores the pause the chance to get past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return gate.seen() == 1;
}

// The common part of a junk operation's suite: the tree, the scanners' home,
// the notice log and the gate; the suite adds the operation and the notices.
class JunkOperationFixture : public ::testing::Test, public CommonJunkScanRemoveCallBack {
protected:
    // The records' paths below the Mac root, sorted.
    QStringList relative(const FileEntityList& list) const
    {
        QStringList out;
        for (const auto& e : list)
            out.append(e->filePath().mid(t.root().size()));
        out.sort();
        return out;
    }
    std::shared_ptr<StatisticEntity> kind(qint64 k) { return SystemStatistic::shared().statisticEntityWithType(k); }

    MacTree t;
    ScannerText home { dev_file_home_domain_key, t.home() };
    NoticeLog log { t.root() };
    Gate gate;
};

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

inline bool lexists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }
