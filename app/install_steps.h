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

// Removes the entries of the registered older installation, nothing else.
void RemoveOldVersion();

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

}  // namespace lumora
