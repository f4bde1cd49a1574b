// Stopping the running copies of the suite before its files are replaced.
#pragma once
#include <vector>

#include "runtime/values/text.h"

namespace lumora {

// Stops every running Lumora.exe of the registered installation and of the default
// target, waiting until each has gone.
bool KillRunningInstance();
// Stops every running Lumora.exe whose file lies directly in one of `folders`, and no
// other; fails the installation when one cannot be stopped.
bool StopProgramsIn(const std::vector<Text>& folders);

}  // namespace lumora
