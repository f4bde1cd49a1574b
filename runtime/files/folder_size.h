// How many bytes a folder holds.
#pragma once
#include <cstdint>

#include "runtime/values/text.h"

namespace lumora {

// Bytes in `dir` and below, through the scripting runtime's folder object; -1 when that
// object cannot be created.
int64_t GetFolderSize(const Text& dir);

// Bytes of every file in `dir` and below, counted by walking the directory tree.
int64_t SumFileSizes(const Text& dir);

}  // namespace lumora
