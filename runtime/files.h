// Writing whole files and asking whether a path names anything.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "runtime/byte_set.h"
#include "runtime/text.h"

namespace lumora {

// Writes all of `bytes` to the open file, in pieces WriteFile can take; false when a
// write fails or falls short.
bool WriteAll(HANDLE file, ByteSpan bytes);

// Creates or replaces the file (no sharing while open) and writes the byte sets in order,
// skipping empty ones. False, silently, for an empty path or any failing step.
bool WriteFileBytes(const Text& path, std::initializer_list<ByteSpan> data);
inline bool WriteFileBytes(const Text& path, ByteSpan data) { return WriteFileBytes(path, {data}); }

// True when FindFirstFileA finds anything: a file, a directory, a wildcard match.
bool FileExists(const Text& path);

}  // namespace lumora
