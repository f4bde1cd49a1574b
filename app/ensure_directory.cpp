#include "app/ensure_directory.h"

#include <windows.h>

#include "app/path_checks.h"

namespace lumora {

std::vector<Text> DirectoryPrefixes(const Text& path) {
  const size_t n = path.size();
  size_t i = 0;
  if (n >= 2 && path.byte(1) == ':') i = 2;  // drive letter
  // UNC "\\server\share\": neither part can be created.
  size_t skipSeparators = (n >= 2 && path.byte(0) == '\\' && path.byte(1) == '\\') ? 4 : 0;
  while (i < n && path.byte(i) == '\\' && skipSeparators == 0) ++i;  // the root

  std::vector<Text> prefixes;
  for (; i < n; ++i) {
    unsigned char b = path.byte(i);
    if (IsLeadByte(b)) {
      ++i;  // its trail byte may be 0x5C
      continue;
    }
    if (b != '\\') continue;
    if (skipSeparators > 0) {
      --skipSeparators;
      continue;
    }
    prefixes.push_back(Text(path.c_str(), i + 1));
  }
  return prefixes;
}

// MakeSureDirectoryPathExists splits byte by byte in a 260-byte buffer, so a GBK
// character with trail byte "\" would cut a directory name in two.
bool EnsureDirectory(Text& path) {
  path = WithTrailingBackslash(path);
  for (const Text& directory : DirectoryPrefixes(path)) {
    if (CreateDirectoryA(directory.c_str(), nullptr)) continue;
    if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
    // Some existing directories answer "access denied" rather than "already exists".
    if (!IsDirectory(directory)) return false;
  }
  return IsDirectory(path);
}

}  // namespace lumora
