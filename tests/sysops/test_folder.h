// A fresh, empty folder under the temporary directory for one test, and small helpers.
#pragma once
#include <string>

#include "runtime/values/text.h"

namespace lumora::test {

// "<temp>\sysops-<name>-<n>" with no trailing backslash; created empty.
Text MakeTestFolder(const char* name);
// The whole content of a file, or "<missing>" when it cannot be opened.
std::string ReadWholeFile(const Text& path);
// The folder of the running test program, no trailing backslash.
Text ProgramFolder();

}  // namespace lumora::test
