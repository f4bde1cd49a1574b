// Starting another program.
#pragma once
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Show modes: how the new program's first window appears.
constexpr int kShowHidden = 1;
constexpr int kShowNormal = 2;

// Starts `commandLine` as given (CreateProcessW's own rules split it) in the current
// directory. wait: block until the program ends, dispatching no messages; otherwise wait
// at most 1000 ms for it to become idle. Fails, with the system's cause, only when it
// could not be started.
Result RunProgram(const Text& commandLine, bool wait, int showMode = kShowNormal);

}  // namespace lumora
