// The one failure path of every step.
#pragma once
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// A step that fails logs it, plays the error sound, shows an error box that says why and
// where the log file is, and closes the window, which ends the program with exit code 2;
// it then returns false and nothing after it may run.
// The failure path: log line, cause in the log file, error sound, error box titled
// "错误" (its text first, then the cause and the log file's path), window closed.
void FailInstall(const Text& logLine, const Text& boxText, const Result& cause);
// Whether an installation step failed in this run (the exit code then is 2).
bool InstallationFailed();

}  // namespace lumora
