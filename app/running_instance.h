// Stopping a running copy of the suite's main program before its files are replaced.
#pragma once
#include <windows.h>

#include "runtime/text.h"

namespace lumora {

// Terminates the first process named "Lumora.exe" (any letter case), logging it, and
// pauses 500 ms. Nothing when none runs.
void KillRunningInstance();

// The id of the first process whose executable file name equals `name` (compared after
// ToLowerCase unless case-sensitive); 0 when none does.
DWORD FindProcessByName(const Text& name, bool caseSensitive);

// TerminateProcess with exit code 0; not waited for.
bool TerminateProcessById(DWORD processId);

}  // namespace lumora
