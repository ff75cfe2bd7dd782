#pragma once
#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdint.h>

// What a walk of the disk on this thread answers to: the stop flag of the scan
// that asked for it, its pause, and the tally a removal adds what it freed to.
// An operation sets them for the length of its work; work it hands to other
// threads (Dispatch::apply) carries them along, so Stop and Pause reach every walk.
namespace Platform::WalkContext {

// What a removal has freed so far, bumped by the removing thread between
// entries and read by whoever shows progress (no lock on the hot path; the
// name of the entry at hand only under its own small lock).
class Tally {
public:
    void addFreed(qint64 bytes) { m_bytes.fetch_add(bytes, std::memory_order_relaxed); }
    void addRemoved(qint64 entries = 1) { m_entries.fetch_add(entries, std::memory_order_relaxed); }
    qint64 bytesFreed() const { return m_bytes.load(std::memory_order_relaxed); }
    qint64 entriesRemoved() const { return m_entries.load(std::memory_order_relaxed); }
    // Of the bytes freed, those of items a removal did not finish: part of each stays.
    void addPartlyFreed(qint64 bytes) { m_partly.fetch_add(bytes, std::memory_order_relaxed); }
    qint64 partlyFreed() const { return m_partly.load(std::memory_order_relaxed); }
    // The item being removed, as its owner names it (a path, a display name).
    void setCurrent(const QByteArray& name);
    QByteArray current() const;
    void reset();

private:
    std::atomic<qint64> m_bytes { 0 };
    std::atomic<qint64> m_entries { 0 };
    std::atomic<qint64> m_partly { 0 };
    mutable std::mutex m_nameLock;
    QByteArray m_current;
};

// The pause and stop of one piece of work, set from the screen and tested by
// every walk between entries: a paused walk holds at its next entry until
// resume or stop. The test costs one atomic read while not paused. The flags
// change under the lock and are waited on with the condition, so a resume or
// stop never slips past a walk about to wait.
class Gate {
public:
    void pause(); // nothing once stopped
    void resume();
    void stop(); // wakes a paused walk, which then stops
    // Clears both, before the next run starts.
    void reset();
    bool isPaused() const;
    bool isStopped() const;
    // Blocks while paused; false once a stop was asked for. Walks ask at every
    // entry: while not paused, no lock and no call.
    bool waitWhilePaused() const
    {
        if (m_pause.load(std::memory_order_acquire) != 1)
            return __atomic_load_n(&m_stop, __ATOMIC_ACQUIRE) != 1;
        return holdWhilePaused();
    }
    // Read by the walks; 1 asks for a stop (the operations' convention).
    int32_t* stopFlag() { return &m_stop; }
    // How many threads wait in the gate now, so a test can see a walk held.
    int heldCount() const { return m_held.load(std::memory_order_acquire); }
    bool pausePending() const { return m_pause.load(std::memory_order_acquire) != 0; }

private:
    bool holdWhilePaused() const;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_wake;
    int32_t m_stop = 0; // read atomically through stopFlag() by walks that take no lock
    std::atomic<int32_t> m_pause { 0 };
    mutable std::atomic<int> m_held { 0 };
};

struct Context {
    const int32_t* stop = nullptr; // 1 asks for a stop (the operations' convention)
    Tally* tally = nullptr;
    const Gate* gate = nullptr; // its pause holds the walks; null: they never hold
};

// This thread's context.
Context current();
// True once the flag in force on this thread asks for a stop.
bool stopRequested();
// True once stop asks for a stop (1, or any value but 0 with anyNonZero). Every
// walk tests its flag through here, between entries; while the gate in force on
// this thread is paused, it first waits there (its stop ends the wait at once).
bool stopRequested(const int32_t* stop, bool anyNonZero = false);

// For tests: called on the walking thread each time a walk tests its stop
// flag, just before the flag is read, so a test can stop a walk at a chosen
// point. Null restores.
using StopTestHook = void (*)();
void setStopTestHook(StopTestHook hook);

// Every walk that sizes or lists the disk notes its start here; the GUI thread
// must never walk, and tests read how often it did.
void noteWalkStarted();
qint64 walksOnGuiThread();

// Sets this thread's context until the scope ends; a null member leaves the
// one in force.
class Scope {
public:
    explicit Scope(const Context& context);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Context m_previous;
};

// Holds off the stop and pause in force until it ends, for work that must not be
// left half done (the rest of a move whose copy is already made, or its undoing).
class Unstoppable {
public:
    Unstoppable();

private:
    Scope m_scope;
};

} // namespace Platform::WalkContext
