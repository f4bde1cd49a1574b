// One installer or uninstaller at a time: both take the same lock for their whole run,
// so neither works on the folder, the registration or the links while the other does.
#pragma once
#include "runtime/values/result.h"
#include "runtime/system/single_run_lock.h"

namespace lumora {

// Takes the lock shared by the installer and the uninstaller into `lock`, held until it
// is destroyed (or the process ends). The lock's state says whether another run has it.
Result TakeRunLock(SingleRunLock& lock);

// Brings the window of the installer or uninstaller that holds the lock to the front.
void ShowOtherRun();

}  // namespace lumora
