#pragma once
#include "Platform/Tool.h"

#include <functional>

// The administrator prompt in place of Authorization Services: a command runs
// directly when we are root, else through pkexec (which asks the user) when it
// is installed, else not at all. The program must be an absolute path.
namespace Platform::AdminPrompt {

enum class Outcome { Ran, Cancelled, Unavailable };

struct AdminResult {
    Outcome outcome = Outcome::Unavailable;
    ToolResult tool; // valid when the command ran
};

AdminResult run(const QString& program, const QStringList& args, const QString& workingDirectory = QString());

// Tests put a recorder here; an empty function restores the real prompt.
void setRunnerForTesting(std::function<AdminResult(const QString&, const QStringList&)> runner);

} // namespace Platform::AdminPrompt
