// Finding and stopping running programs.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/result.h"
#include "runtime/text.h"

namespace lumora {

// The id of the first process whose executable file name equals `name` (compared after
// ToLowerCase unless case-sensitive); 0 when none does.
DWORD FindProcessByName(const Text& name, bool caseSensitive);

// TerminateProcess with exit code 0; not waited for.
bool TerminateProcessById(DWORD processId);

// Every running program whose file name is `exeName` (any letter case) and whose image
// lies directly in one of `folders`; programs of that name elsewhere, or whose image
// Windows will not tell, are not ours and stay out.
std::vector<DWORD> FindProgramsIn(const Text& exeName, const std::vector<Text>& folders);

// Terminates each of `processIds` and waits, at most `waitMs` in all, until every one
// has ended, so that its files are free. Fails, naming the first process left, when one
// could not be stopped.
Result StopPrograms(const std::vector<DWORD>& processIds, DWORD waitMs);

}  // namespace lumora
