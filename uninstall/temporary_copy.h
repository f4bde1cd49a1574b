// The uninstaller works from a copy of itself in a folder of its own in the system's
// temporary folder, so that the installation folder, its own file included, is gone when
// it has ended, with nothing left for the next restart: a running program's file cannot
// be deleted, only moved aside.
//
// The uninstaller started from the installation (the origin) makes the copy, starts it
// and waits for its answer, which becomes its own exit code. The copy removes the
// installation, first moving the origin's file out of the folder into its own, answers,
// waits for the origin to end, then deletes the origin's file and its folder. Its own
// file was opened delete-on-close for it and goes when it ends.
#pragma once
#include <windows.h>

#include "runtime/text.h"
#include "runtime/win_handles.h"

namespace lumora {

// What the copy was handed by its origin, read from its command line.
struct CopyHandover {
  Text installDir;      // the installation the origin sits in
  HANDLE answer = nullptr;  // the pipe the exit code is written to
  HANDLE origin = nullptr;  // the origin's process, to wait for its end
  HANDLE folder = nullptr;  // the copy's folder, held so that it cannot be renamed
};

// True on the copy's command line; then `handover` is filled.
bool IsCopyRun(const wchar_t* commandLine, CopyHandover& handover);

// The origin: runs the uninstallation from a copy and puts its exit code into `exitCode`.
// False when no copy could be made or started; then nothing was done yet.
bool RunFromCopy(const Text& installDir, bool silent, int& exitCode);

// The copy, before it removes anything: moves the origin's file out of the installation
// folder into the copy's own. False when it could not (another drive): then the copy
// deletes it after the origin ended.
bool MoveOriginAside(const CopyHandover& handover);

// The copy, at the end: hands `exitCode` to the origin, waits for it to end, removes its
// file (and, when it could not be moved aside, the installation folder once empty, if
// `removeFolder`) and leaves its own folder empty behind it.
void FinishCopyRun(const CopyHandover& handover, int exitCode, bool movedAside, bool removeFolder);

}  // namespace lumora
