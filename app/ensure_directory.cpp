#include "app/ensure_directory.h"

#include <windows.h>

#include "runtime/paths.h"
#include "runtime/wide_text.h"

namespace lumora {

std::vector<Text> DirectoryPrefixes(const Text& path) {
  const size_t n = path.size();
  size_t start = 0;
  if (n >= 2 && path.byte(1) == ':') start = 2;  // drive letter
  // UNC "\\server\share\": neither part can be created.
  const bool unc = n >= 2 && path.byte(0) == '\\' && path.byte(1) == '\\';
  size_t skipSeparators = unc ? 4 : 0;
  if (!unc)
    while (start < n && path.byte(start) == '\\') ++start;  // the root

  std::vector<Text> prefixes;
  for (GbkChar c : GbkChars(path)) {
    if (c.pos < start || !c.Is('\\')) continue;
    if (skipSeparators > 0) {
      --skipSeparators;
      continue;
    }
    prefixes.push_back(Text(path.c_str(), c.pos + 1));
  }
  return prefixes;
}

// MakeSureDirectoryPathExists splits byte by byte in a 260-byte buffer, so a GBK
// character with trail byte "\" would cut a directory name in two.
bool EnsureDirectory(Text& path, std::vector<Text>* created) {
  path = WithTrailingBackslash(path);
  for (const Text& directory : DirectoryPrefixes(path)) {
    if (CreateDirectoryW(ToWide(directory).c_str(), nullptr)) {
      if (created) created->push_back(directory);
      continue;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) continue;
    // Some existing directories answer "access denied" rather than "already exists".
    if (!IsDirectory(directory)) {
      SetLastError(error);  // why it could not be created, for the caller's message
      return false;
    }
  }
  return IsDirectory(path);
}

}  // namespace lumora
