#include "common/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace {
ProgramEndHook endHook;
}

ProgramEndHook setProgramEndHook(ProgramEndHook hook) {
    ProgramEndHook before = std::move(endHook);
    endHook = std::move(hook);
    return before;
}

void endProgram(int exitCode) {
    if (endHook) {
        endHook(exitCode);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
