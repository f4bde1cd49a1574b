// The installation's order, stated once for the wizard and for a silent run: prepare
// (stop running copies, release the archive, remove an older installation), take the
// target, install (folder, files, registration, links), and, in the wizard, launch.
#pragma once

namespace lumora {

// The preparation: log line, running copies stopped, archive released, older
// installation removed. False when a step failed.
bool PrepareInstallation();
// The installation into InstallDir, the target taken: its opening lines, then the files,
// the registration and the links. False when a step failed or the person left.
bool InstallIntoTarget();
// The exit code of the run as it stands: failed, links missing, or done (or left).
int RunExitCode();

}  // namespace lumora
