// Finding and stopping running programs.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/result.h"
#include "runtime/text.h"

namespace lumora {

// Every running program whose file name is `exeName` (any letter case) and whose image
// lies directly in one of `folders`; programs of that name elsewhere, or whose image
// Windows will not tell, are not ours and stay out.
std::vector<DWORD> FindProgramsIn(const Text& exeName, const std::vector<Text>& folders);

// Terminates each of `processIds` and waits, at most `waitMs` in all, until every one
// has ended, so that its files are free. Fails, naming the first process left, when one
// could not be stopped.
Result StopPrograms(const std::vector<DWORD>& processIds, DWORD waitMs);

}  // namespace lumora
