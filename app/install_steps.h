// The steps the wizard runs. A step that fails logs it, plays the error sound, shows an
// error box that says why and where the log file is, and closes the window, which ends
// the program with exit code 2; it then returns false and nothing after it may run.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/result.h"
#include "runtime/text.h"

namespace lumora {

// Stops every running Lumora.exe of the registered installation and of the default
// target, waiting until each has gone.
bool KillRunningInstance();
// Stops every running Lumora.exe whose file lies directly in one of `folders`, and no
// other; fails the installation when one cannot be stopped.
bool StopProgramsIn(const std::vector<Text>& folders);

// Writes the built-in archive to ArchivePath as a new file and holds it for the run.
bool ReleaseArchive();
// The archive ReleaseArchive wrote, open for reading; INVALID_HANDLE_VALUE before that.
HANDLE ReleasedArchive();
// At the end: deletes the archive through the handle that created it, if this run
// created one (a file of that name that was there before is not ours, nor one that a
// re-pointed temporary folder now shows under that name).
void RemoveReleasedArchive();

// Uninstalls the registered older installation: its own entries (nothing else of its
// folder), its links and its registration.
void RemoveOldVersion();
// Whether `folder` is our installation: the one registered, or the one RemoveOldVersion
// found registered and removed. Compared by identity, not spelling.
bool IsOurInstallation(const Text& folder);
// Whether that installation's record says the installer created `folder`: an upgrade
// into it keeps that, so the folder still goes with the last uninstall.
bool OurInstallationCreated(const Text& folder);

// The preparation: log line, running copies stopped, archive released, older
// installation removed. False when a step failed.
bool PrepareInstallation();

// Creates InstallDir, extracts the archive into it, registers the suite and places the
// shortcuts, logging each step. On failure what this run created is removed again.
bool InstallFiles();

// The one failure path: log line, cause in the log file, error sound, error box titled
// "错误" (its text first, then the cause and the log file's path), window closed.
void FailInstall(const Text& logLine, const Text& boxText, const Result& cause);

// Whether an installation step failed in this run (the exit code then is 2).
bool InstallationFailed();
// Whether the suite was installed but a link could not be made (the exit code then is 3).
bool LinksMissing();
// The exit code of the run as it stands: failed, links missing, or done (or left).
int RunExitCode();

}  // namespace lumora
