#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdint.h>

// Child processes with argument lists, never a shell line built from text.
namespace Platform {

struct ToolResult {
    bool started = false;
    bool crashed = false;
    bool timedOut = false;
    bool stopped = false; // killed on the stop flag: its output is only a part
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && !crashed && !timedOut && !stopped && exitCode == 0; }
};

// Runs program with args and reads all of its output to the end. A macOS tool
// that Linux lacks answers as the real one does when it finds nothing or fails.
// timeoutMs < 0 waits without limit. With a stop flag (1 asks for a stop, as
// the scans' flags do), the tool is killed within a twentieth of a second of
// the flag being set.
ToolResult runTool(const QString& program, const QStringList& args, int timeoutMs = -1,
    const QByteArray& input = QByteArray(), const int32_t* stop = nullptr);

// Full path of a tool on PATH (or the given absolute path when executable); empty if none.
QString findTool(const QString& program);

} // namespace Platform
