// Installing from the command line, without a window.
#pragma once
#include "app/cli/command_line.h"
#include "runtime/values/result.h"

namespace lumora {

// The same steps as the three presses of Next, without the launch: stop the program
// running from the registered or the target folder, release the archive, remove an
// older installation, extract, register, link. Returns the exit code.
int RunSilentInstall(const SetupOptions& options);

// The short usage box, in the program's own language.
// The log file named with /LOG= cannot be used: the cause goes to the log file in the
// temporary directory, which is kept, and to an error box unless /S; nothing is
// installed. Returns the exit code, 2.
int RefuseLogFile(const SetupOptions& options, const Result& why);

void ShowUsage(const SetupOptions& options);

}  // namespace lumora
