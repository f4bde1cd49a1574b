// The target folder a person typed, picked or gave with /D=, checked before anything is
// written: the path box and the silent installation take it the same way.
#pragma once
#include "runtime/values/result.h"
#include "runtime/files/target_path.h"
#include "runtime/values/text.h"

namespace lumora {

// The program's texts hold every character, but not a lone surrogate (half of a UTF-16
// pair, which Windows allows in a name): it would be written as "?", which names another
// folder or none.
extern const char kUnrepresentablePath[];

// What a person reads when a typed path is refused (ERROR_BAD_PATHNAME); Ok when it is not.
Result DescribeTargetPathProblem(const TargetPathCheck& check);

// Checks and normalises `typed` (`exact` false: it held a lone surrogate), with room
// below it for the suite's longest entry within MAX_PATH, and makes it InstallDir. A
// folder that is not our installation and already holds something of an entry's name is
// refused, naming the first such entry, before anything is written.
// InstallDir stays as it was when the folder cannot be used.
Result TakeTargetFolder(const Text& typed, bool exact);

}  // namespace lumora
