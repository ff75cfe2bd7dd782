/*
 * Opens the SQLite shared library at first use and fills one table of function pointers for the
 * whole process. load(), failure() and calls() all go through loaded(), so whichever is called
 * first does the work, and its outcome, a failure included, is kept and not tried again.
 */
#include "Tessaly/SqliteOnDemand.h"

#include <dlfcn.h>
#include <mutex>

namespace Tessaly::SqliteOnDemand {

namespace {

// The run-time name of the library the headers came from (its major version).
constexpr char kLibrary[] = "libsqlite3.so.0";

struct Loaded {
    Calls calls;
    bool ok = false;
    QString failure;
};

const Loaded& loaded()
{
    static Loaded l;
    static std::once_flag once;
    // Threads that arrive during the first call wait here until it ends, so none sees a
    // half-filled table.
    std::call_once(once, [] {
        // Never unloaded: statements and the registered file system live in it.
        void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            l.failure = QStringLiteral("SQLite could not be loaded: ") + QString::fromLocal8Bit(why ? why : kLibrary);
            return;
        }
        // Binding goes on past a missing call, but failure keeps the first name only.
        bool all = true;
#define TESSALY_SQLITE_BIND(name)                                                                                      \
    l.calls.name = reinterpret_cast<decltype(l.calls.name)>(::dlsym(handle, "sqlite3_" #name));                        \
    if (!l.calls.name && all) {                                                                                        \
        all = false;                                                                                                   \
        l.failure = QStringLiteral("SQLite lacks sqlite3_" #name);                                                     \
    }
        // For step this looks up "sqlite3_step" and stores it in calls.step.
        TESSALY_SQLITE_CALLS(TESSALY_SQLITE_BIND)
#undef TESSALY_SQLITE_BIND
        l.ok = all;
    });
    return l;
}

} // namespace

bool load() { return loaded().ok; }

QString failure() { return loaded().failure; }

const Calls& calls() { return loaded().calls; }

} // namespace Tessaly::SqliteOnDemand
