// How the installer ends, for the scripts and administrators that start it.
#pragma once

namespace lumora {

constexpr int kExitDone = 0;           // installed, or the person left (Exit, Esc)
constexpr int kExitUsage = 1;          // the usage was shown; nothing was done
constexpr int kExitInstallFailed = 2;  // an installation step failed
constexpr int kExitLinksMissing = 3;   // installed, but a shell link could not be made
constexpr int kExitFilesHeld = 4;      // a file of the old version is held open; nothing was changed
constexpr int kExitAlreadyRunning = 5; // another installer or the uninstaller was running;
                                       // nothing was done
// A fatal runtime error ends the process with -1 (runtime/values/fatal_error.h).

}  // namespace lumora
