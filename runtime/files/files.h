// Writing whole files, asking whether a path names anything, and the operations that
// act on an open file itself rather than on whatever its name leads to now.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "runtime/values/byte_set.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Writes all of `bytes` to the open file, in pieces WriteFile can take. A failed write
// fails with the system's cause after `what`; one that falls short with ERROR_WRITE_FAULT.
Result WriteAll(HANDLE file, ByteSpan bytes, const Text& what);

// Creates or replaces the file (no sharing while open) and writes the byte sets in order,
// skipping empty ones. False, silently, for an empty path or any failing step.
bool WriteFileBytes(const Text& path, std::initializer_list<ByteSpan> data);
inline bool WriteFileBytes(const Text& path, ByteSpan data) { return WriteFileBytes(path, {data}); }

// Deletes the file or empty folder open through `handle` (opened with DELETE access) when
// the last handle to it closes: the object that was checked, wherever its name leads now.
// `name` is for the message only.
Result DeleteThroughHandle(HANDLE handle, const Text& name);

// An existing file that must not be written: a reparse point (the write would land
// wherever it points) or a file with more than one hard link (the write would change the
// other names' content too). Refused with `path`; Ok for a plain file.
Result RefuseLinkedFile(HANDLE file, const Text& path);

// True when FindFirstFileW finds anything: a file, a directory, a wildcard match.
bool FileExists(const Text& path);

// The bytes free for this user on the drive `path` is on (or would be: the nearest
// existing folder above it is asked).
Result FreeBytesFor(const Text& path, uint64_t& bytes);

}  // namespace lumora
