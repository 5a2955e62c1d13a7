/*
 * Sends a request to end the program to the hook, or to std::exit without one; a hook may return.
 */
#include "shell/EndProgram.h"

#include <cstdlib>

namespace shell {

namespace {
EndProgramHook g_endHook = nullptr;
}

EndProgramHook setEndProgramHook(EndProgramHook hook)
{
    EndProgramHook previous = g_endHook;
    g_endHook = hook;
    return previous;
}

void endProgram(int exitCode)
{
    if (g_endHook)
        g_endHook(exitCode);
    else
        std::exit(exitCode);
}

} // namespace shell
