// The uninstaller works from a copy of itself in the system's temporary folder, so that
// the installation folder, its own file included, is gone when it has ended, with nothing
// left for the next restart: a running program's file cannot be deleted, only moved aside.
//
// The uninstaller started from the installation (the origin) makes the copy, starts it
// and waits for its answer, which becomes its own exit code. The copy removes the
// installation, first moving the origin's file out of the folder beside itself, answers,
// waits for the origin to end, then deletes the origin's file. Its own file was opened
// delete-on-close for it and goes when it ends.
//
// The system's temporary folder (Windows\Temp) rather than the person's: there a program
// without elevation may create files but neither rename, replace nor open an
// administrator's, so the copy that runs elevated is the one that was made. A folder of
// the copy's own would add nothing to that and could not go: delete-on-close takes a
// program's file when it ends, never the folder it ran from.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

// What the copy was handed by its origin, read from its command line.
struct CopyHandover {
  Text installDir;      // the installation the origin sits in
  HANDLE answer = nullptr;  // the pipe the exit code is written to
  HANDLE origin = nullptr;  // the origin's process, to wait for its end
};

// The command line up to what the origin hands the copy (a folder that may hold anything
// that looks like a switch).
std::wstring SwitchesOf(const std::wstring& commandLine);

// True on the copy's command line; then `handover` is filled.
bool IsCopyRun(const wchar_t* commandLine, CopyHandover& handover);

// The origin: runs the uninstallation from a copy and puts its exit code into `exitCode`.
// False when no copy could be made or started; then nothing was done yet.
bool RunFromCopy(const Text& installDir, bool silent, int& exitCode);

// The copy, before it removes anything: moves the origin's file out of the installation
// folder beside the copy. False when it could not (another drive): then the copy deletes
// it after the origin ended.
bool MoveOriginAside(const CopyHandover& handover);

// The copy, at the end: hands `exitCode` to the origin, waits for it to end, removes its
// file (and, when it could not be moved aside, the installation folder once empty, if
// `removeFolder`).
void FinishCopyRun(const CopyHandover& handover, int exitCode, bool movedAside, bool removeFolder);

}  // namespace lumora
