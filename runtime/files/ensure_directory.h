// Creating a directory path level by level.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/files/paths.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Appends "\" to `path` unless it ends in one (the caller's variable changes), then
// creates every missing directory up to the last backslash. Ok when the whole directory
// path exists afterwards; otherwise the system's cause for the level that failed.
// `created`, when given, receives the directories this call created, shortest first, so
// that a failed installation can take them back.
// With `security`, each new level carries it; without, what its parent passes on.
Result EnsureDirectory(Text& path, std::vector<Text>* created = nullptr, SECURITY_ATTRIBUTES* security = nullptr);

using CreateDirectoryCall = BOOL(WINAPI*)(LPCWSTR path, LPSECURITY_ATTRIBUTES security);

// How the installation folder's missing levels are made: each with `security` in
// CreateDirectoryW's call, so that it is protected from its first moment.
struct FolderCreation {
  SECURITY_ATTRIBUTES* security = nullptr;
  // Where the volume keeps no permissions (FAT, exFAT) a level the system will not make
  // with the descriptor is made without one, and `unprotected` says so; elsewhere that
  // failure is the result.
  bool volumeKeepsPermissions = true;
  CreateDirectoryCall create = CreateDirectoryW;  // tests see what is passed
  bool unprotected = false;
};

// EnsureDirectory for the installation folder, each level made as `how` says.
Result EnsureProtectedDirectory(Text& path, std::vector<Text>& created, FolderCreation& how);

}  // namespace lumora
