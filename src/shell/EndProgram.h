#pragma once
// How the program ends when the user answers "No" to an internal-error question.

namespace shell {

// Replaceable so that tests can see the request without losing the process; nullptr restores
// std::exit. Returns the previous hook.
using EndProgramHook = void (*)(int exitCode);
EndProgramHook setEndProgramHook(EndProgramHook hook);
void endProgram(int exitCode);

} // namespace shell
