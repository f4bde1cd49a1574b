#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "runtime/frame_internal.h"
#include "runtime/program_frame.h"

namespace lumora {
namespace {

std::vector<std::string>& EnvironmentSnapshot() {
  static std::vector<std::string> entries;  // "NAME=value"
  return entries;
}
bool g_snapshot_taken = false;

bool SameNameIgnoringCase(const std::string& entry, size_t name_end, const Text& name) {
  if (name_end != name.size()) return false;
  for (size_t i = 0; i < name_end; ++i) {
    unsigned char a = static_cast<unsigned char>(entry[i]), b = name.byte(i);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// True when the text's last character is a backslash; a double-byte character whose
// trail byte is 0x5C does not count.
bool EndsInBackslash(const char* path, size_t length) {
  bool last_is_backslash = false;
  for (size_t i = 0; i < length; ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < length) {
      ++i;
      last_is_backslash = false;
    } else {
      last_is_backslash = path[i] == '\\';
    }
  }
  return last_is_backslash;
}

// Taken before main runs, so even changes made by the program's start cannot show.
const bool g_snapshot_at_load = (TakeEnvironmentSnapshot(), true);

}  // namespace

void TakeEnvironmentSnapshot() {
  if (g_snapshot_taken) return;
  g_snapshot_taken = true;
  LPCH block = GetEnvironmentStringsA();
  if (!block) return;
  for (const char* p = block; *p; p += lstrlenA(p) + 1) EnvironmentSnapshot().emplace_back(p);
  FreeEnvironmentStringsA(block);
}

Text ReadEnvVar(const Text& name) {
  (void)g_snapshot_at_load;
  TakeEnvironmentSnapshot();
  if (name.empty()) return Text();
  for (const std::string& entry : EnvironmentSnapshot()) {
    // Entries such as "=C:=C:\" start with '=': the name runs to the next '='.
    size_t equals = entry.find('=', 1);
    if (equals != std::string::npos && SameNameIgnoringCase(entry, equals, name))
      return Text(entry.substr(equals + 1));
  }
  return Text();
}

Text GetSpecialFolder(int number) {
  char path[MAX_PATH + 1] = {};
  switch (number) {
    case 3:
      if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE)) return Text();
      break;
    case 5:
      if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_STARTMENU, FALSE)) return Text();
      break;
    case 11: {
      DWORD n = GetTempPathA(MAX_PATH, path);
      if (n == 0 || n >= MAX_PATH) return Text();
      break;
    }
    default:
      return Text();
  }
  size_t length = static_cast<size_t>(lstrlenA(path));
  if (length == 0) return Text();
  Text folder(path, length);
  if (!EndsInBackslash(path, length)) folder += "\\";
  return folder;
}

bool RemoveFile(const Text& path) { return DeleteFileA(path.c_str()) != FALSE; }

}  // namespace lumora
