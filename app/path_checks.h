// Small questions about paths.
#pragma once
#include "runtime/text.h"

namespace lumora {

// True exactly when PathIsDirectoryA says FILE_ATTRIBUTE_DIRECTORY.
bool IsDirectory(const Text& path);

// The system temporary directory, ending in a backslash (empty if it cannot be read).
Text GetTempDir();

// Whether the last character (not the trail byte of a GBK character) is "\".
bool EndsWithBackslash(const Text& path);

// `path` with a "\" appended unless its last character already is one.
Text WithTrailingBackslash(const Text& path);

}  // namespace lumora
