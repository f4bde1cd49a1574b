// How the uninstaller ends, for the scripts and administrators that start it.
#pragma once

namespace lumora {

constexpr int kExitRemoved = 0;         // removed (a folder still holding other files stays)
constexpr int kExitDeclined = 1;        // the person said no; nothing was done
constexpr int kExitIncomplete = 2;      // something stayed behind
// The installer's code for the same case, so that a script reads both alike.
constexpr int kExitAlreadyRunning = 5;  // the installer or another uninstaller was running;
                                        // nothing was done

}  // namespace lumora
