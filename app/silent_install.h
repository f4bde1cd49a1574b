// Installing from the command line, without a window.
#pragma once
#include "app/command_line.h"

namespace lumora {

// The same steps as the three presses of Next, without the launch: stop the program
// running from the registered or the target folder, release the archive, remove an
// older installation, extract, register, link. Returns the exit code.
int RunSilentInstall(const SetupOptions& options);

// The short usage box, in the program's own language.
void ShowUsage(const SetupOptions& options);

}  // namespace lumora
