// Creating a directory path level by level.
#pragma once
#include <vector>

#include "runtime/text.h"

namespace lumora {

// Appends "\" to `path` unless it ends in one (the caller's variable changes), then
// creates every missing directory up to the last backslash. True when the whole
// directory path exists afterwards; when false, GetLastError() says why. `created`, when given, receives the directories this
// call created, shortest first, so that a failed installation can take them back.
bool EnsureDirectory(Text& path, std::vector<Text>* created = nullptr);

// The directories EnsureDirectory creates, shortest first, each ending in "\": every
// prefix up to a backslash, skipping the drive ("C:\"), the root ("\") and the server
// and share of a UNC path. GBK trail bytes 0x5C are not separators.
std::vector<Text> DirectoryPrefixes(const Text& path);

}  // namespace lumora
