// Finding and stopping running programs. A process is opened once: its image is checked
// through that handle, and it is ended and waited for through the same handle, so that a
// process id that was reused in between can lead to no other process.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/values/result.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

struct RunningProgram {
  DWORD id = 0;
  KernelHandle process;  // query, terminate and synchronize rights
};

// The program file the held process runs, or "" when Windows will not tell.
using ImageQuery = Text (*)(HANDLE process);
Text ImageOf(HANDLE process);

// Of `candidates`, those whose image, asked through their own handle, is a file directly
// in one of `folders`; the others (an image elsewhere, or none told) are closed.
std::vector<RunningProgram> KeepProgramsIn(std::vector<RunningProgram> candidates,
                                           const std::vector<Text>& folders, ImageQuery imageOf = ImageOf);

// Every running program whose file name is `exeName` (any letter case) and whose image
// lies directly in one of `folders`, each held open, into `found`. Fails with the cause
// when the running programs cannot be listed: that is no "none running".
Result FindProgramsIn(const Text& exeName, const std::vector<Text>& folders, std::vector<RunningProgram>& found);

// Terminates each held program and waits, at most `waitMs` in all, until every one has
// ended, so that its files are free. Fails, naming the first process left, when one
// could not be stopped.
Result StopPrograms(const std::vector<RunningProgram>& programs, DWORD waitMs);

// How ClosePrograms found the programs end.
enum class ProgramsEnded {
  kThemselves,  // each closed when asked (or had ended already)
  kForced,      // at least one was still running after the wait, or had no window to ask
};

// Asks each held program to close as a person would, with WM_CLOSE to each of its
// visible top-level windows, so that it may save what is open, and waits up to
// `closeWaitMs` for all to end. Those still running then are terminated and waited for as
// StopPrograms does (`forceWaitMs`). `ended` says which of the two it came to.
Result ClosePrograms(const std::vector<RunningProgram>& programs, DWORD closeWaitMs, DWORD forceWaitMs,
                     ProgramsEnded& ended);

}  // namespace lumora
