// The suite's entry in Windows' list of installed programs.
#pragma once
#include <cstdint>

#include "runtime/text.h"

namespace lumora {

// The machine-wide uninstall key of the suite (below HKEY_LOCAL_MACHINE).
extern const char kUninstallKey[];
// Where the installed directory is recorded; read again by the next run.
extern const char kValueAppPath[];

// Writes the suite's uninstall values for the installed `dir` (as the installer holds it,
// perhaps ending in a backslash). Failed writes are not reported.
void RegisterUninstall(const Text& version, const Text& dir);

// Bytes in `dir` and below, through the scripting runtime's folder object; -1 when that
// object cannot be created.
int64_t GetFolderSize(const Text& dir);

// Bytes of every file in `dir` and below, counted by walking the directory tree.
int64_t SumFileSizes(const Text& dir);

}  // namespace lumora
