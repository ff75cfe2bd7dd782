#pragma once

namespace RovoRodozoz {

// Starts the windowed application; the exit status of its event loop.
int runApplication(int argc, char** argv);
// Why the windowed application cannot start here, or an empty string when it can.
const char* missingDisplayReason();

} // namespace RovoRodozoz
