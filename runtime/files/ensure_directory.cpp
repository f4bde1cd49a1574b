#include "runtime/files/ensure_directory.h"

#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"

namespace lumora {

namespace {

// MakeSureDirectoryPathExists splits byte by byte in a 260-byte buffer, so a GBK
// character with trail byte "\" would cut a directory name in two.
Result CreateLevels(Text& path, std::vector<Text>* created, FolderCreation& how) {
  path = WithTrailingBackslash(path);
  for (const Text& directory : DirectoryPrefixes(path)) {
    const std::wstring wide = ToWide(directory);
    BOOL made = how.create(wide.c_str(), how.security);
    DWORD error = made ? ERROR_SUCCESS : GetLastError();
    if (!made && how.security && !how.volumeKeepsPermissions && error != ERROR_ALREADY_EXISTS &&
        !IsDirectory(directory)) {
      // No permissions on this drive: the descriptor cannot be the reason to stop.
      made = how.create(wide.c_str(), nullptr);
      error = made ? ERROR_SUCCESS : GetLastError();
      if (made) how.unprotected = true;
    }
    if (made) {
      if (created) created->push_back(directory);
      continue;
    }
    if (error == ERROR_ALREADY_EXISTS) continue;
    // Some existing directories answer "access denied" rather than "already exists".
    if (!IsDirectory(directory)) return Result::FromError(error, "无法创建目录 " + path);
  }
  if (IsDirectory(path)) return Result::Ok();
  return Result::FromLastError("无法创建目录 " + path);
}

}  // namespace

Result EnsureDirectory(Text& path, std::vector<Text>* created, SECURITY_ATTRIBUTES* security) {
  FolderCreation plain;
  plain.security = security;
  return CreateLevels(path, created, plain);
}

Result EnsureProtectedDirectory(Text& path, std::vector<Text>& created, FolderCreation& how) {
  return CreateLevels(path, &created, how);
}

}  // namespace lumora
