#pragma once
// Ending the program at once with an exit code (a failed step after the
// database was closed, the end of a restore). Tests install a hook that
// records the call instead; callers return normally after it.
#include <functional>

void endProgram(int exitCode);

// Replaces the real exit (nullptr restores it); returns the hook installed before.
using ProgramEndHook = std::function<void(int exitCode)>;
ProgramEndHook setProgramEndHook(ProgramEndHook hook);
