#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <string>
#include <vector>

#include "runtime/frame_internal.h"
#include "runtime/program_frame.h"
#include "runtime/system_function.h"
#include "runtime/text_ops.h"
#include "runtime/wide_text.h"

namespace lumora {
namespace {

std::vector<std::string>& EnvironmentSnapshot() {
  static std::vector<std::string> entries;  // "NAME=value"
  return entries;
}
bool g_snapshot_taken = false;

// ASCII letters fold; a byte inside a longer character never does, or two different
// names could compare equal.
bool SameNameIgnoringCase(const std::string& entry, size_t name_end, const Text& name) {
  return name_end == name.size() && ToLowerCase(Text(entry.substr(0, name_end))) == ToLowerCase(name);
}


// Taken before main runs, so even changes made by the program's start cannot show.
const bool g_snapshot_at_load = (TakeEnvironmentSnapshot(), true);

}  // namespace

void TakeEnvironmentSnapshot() {
  if (g_snapshot_taken) return;
  g_snapshot_taken = true;
  LPWCH block = GetEnvironmentStringsW();
  if (!block) return;
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) EnvironmentSnapshot().push_back(FromWideZ(p).str());
  FreeEnvironmentStringsW(block);
}

Text ReadEnvVar(const Text& name) {
  (void)g_snapshot_at_load;
  TakeEnvironmentSnapshot();
  if (name.empty()) return Text();
  for (const std::string& entry : EnvironmentSnapshot()) {
    // Entries such as "=C:=C:\" start with '=': the name runs to the next '=' (a byte no
    // character of two or four bytes holds).
    size_t equals = entry.find('=', 1);
    if (equals != std::string::npos && SameNameIgnoringCase(entry, equals, name))
      return Text(entry.substr(equals + 1));
  }
  return Text();
}

namespace {

// shell32 is loaded when a folder of the shell is first asked for, not at start: in Wine
// its loading is a noticeable part of the time until the window shows, which needs none.
bool ShellFolderPath(wchar_t* path, int csidl) {
  return SYSTEM_FUNCTION("shell32.dll", SHGetSpecialFolderPathW)(nullptr, path, csidl, FALSE) !=
         FALSE;
}

}  // namespace

Text GetSpecialFolder(int number) {
  wchar_t path[MAX_PATH + 1] = {};
  switch (number) {
    case 3:
      if (!ShellFolderPath(path, CSIDL_DESKTOPDIRECTORY)) return Text();
      break;
    case 5:
      if (!ShellFolderPath(path, CSIDL_STARTMENU)) return Text();
      break;
    case 11: {
      DWORD n = GetTempPathW(MAX_PATH, path);
      if (n == 0 || n >= MAX_PATH) return Text();
      break;
    }
    default:
      return Text();
  }
  const size_t length = wcslen(path);
  if (length == 0) return Text();
  Text folder = FromWide(path, length);
  if (path[length - 1] != L'\\') folder += "\\";
  return folder;
}

Text ProgramFilesFolder() {
#ifdef _WIN64
  const KNOWNFOLDERID& folder = FOLDERID_ProgramFiles;
#else
  const KNOWNFOLDERID& folder = FOLDERID_ProgramFilesX86;  // Program Files itself on 32-bit Windows
#endif
  PWSTR path = nullptr;
  Text found;
  if (SUCCEEDED(SYSTEM_FUNCTION("shell32.dll", SHGetKnownFolderPath)(folder, KF_FLAG_DONT_VERIFY, nullptr, &path)))
    found = FromWideZ(path);
  CoTaskMemFree(path);
  return found;
}

bool RemoveFile(const Text& path) { return DeleteFileW(ToWide(path).c_str()) != FALSE; }

}  // namespace lumora
