// The suite's entry in Windows' list of installed programs.
#pragma once
#include <vector>

#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Writes the suite's uninstall values for the installed `dir`, and the record of what
// this installation put there: `entries` (archive order) and whether it created `dir`.
// Stops at the first value that cannot be written and says which and why.
Result RegisterUninstall(const Text& version, const Text& dir, const std::vector<Text>& entries,
                         bool createdFolder);

}  // namespace lumora
