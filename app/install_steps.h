// The steps the wizard runs: releasing the archive at stage 0 and installing at stage 1.
// A step that fails logs it, plays the error sound, shows an error box and closes the
// window, which ends the program; it then returns false and nothing after it may run.
#pragma once
#include "runtime/text.h"

namespace lumora {

// Writes the built-in archive to ArchivePath and holds it until it has been extracted.
bool ReleaseArchive();
// Lets go of the archive held since ReleaseArchive, so it can be deleted.
void ReleaseArchiveHold();

// Creates InstallDir, extracts the archive into it, registers the suite and places the
// shortcuts, logging each step.
bool InstallFiles();

// The one failure path: log line, error sound, error box titled "错误", window closed.
void FailInstall(const Text& logLine, const Text& boxText);

}  // namespace lumora
