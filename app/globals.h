// The installer's state for the whole run.
#pragma once
#include <cstdint>

#include "runtime/values/text.h"

namespace lumora {

// Which press of Next comes next: 0 prepare, 1 install, 2 launch.
extern int32_t WizardStage;
// Target directory.
extern Text InstallDir;
// The folder given on the command line with /D=, shown in the path box instead of the
// default; empty when none was given.
extern Text PresetFolder;
// The payload archive's path in the temporary directory; set once at window creation.
extern Text ArchivePath;

// The archive's random name in the temporary directory, and the default target: the
// folder given with /D=, or VantorLumora in the system's folder for programs.
void ChooseDefaultPaths();

void CreateGlobals();
// Clean-up routine: runs in the exit sequence.
void ReleaseGlobals();

}  // namespace lumora
