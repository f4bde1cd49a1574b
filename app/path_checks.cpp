#include "app/path_checks.h"

#include <windows.h>
#include <shlwapi.h>

namespace lumora {

bool IsDirectory(const Text& path) {
  return PathIsDirectoryA(path.c_str()) == FILE_ATTRIBUTE_DIRECTORY;
}

Text GetTempDir() {
  char buffer[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) return Text();
  return Text(buffer, length);
}

bool EndsWithBackslash(const Text& path) {
  // Walk by characters: a trail byte 0x5C ends a character such as "乗", not a path part.
  bool last = false;
  for (size_t i = 0; i < path.size(); ++i) {
    last = path.byte(i) == '\\';
    if (IsLeadByte(path.byte(i)) && i + 1 < path.size()) ++i;
  }
  return last;
}

Text WithTrailingBackslash(const Text& path) {
  return EndsWithBackslash(path) ? path : path + "\\";
}

}  // namespace lumora
