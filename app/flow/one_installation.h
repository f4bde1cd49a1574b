// One installation at a time: the installer takes the lock it shares with the uninstaller
// before it does anything, and holds it until it ends.
#pragma once

namespace lumora {

// Takes the lock. When another installer or the uninstaller holds it, brings that one's
// window to the front and says so in a box (neither when `silent`) and returns false:
// this run must end at once, touching nothing, with kExitAlreadyRunning.
bool TakeInstallationTurn(bool silent);

// Logs how the lock stands when it is not simply held: a name taken by someone else, or
// no lock to be had. The installation goes on in both cases: neither proves another run.
void LogInstallationTurn();

}  // namespace lumora
