#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <string>
#include <vector>

#include "runtime/frame/frame_internal.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/system_function.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"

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

// The one reader of the shell's folders. shell32 is loaded when a folder of the shell is
// first asked for, not at start: in Wine its loading is a noticeable part of the time
// until the window shows, which needs none. Without KF_FLAG_DONT_VERIFY a folder that
// does not exist gives "".
Text ShellFolder(const KNOWNFOLDERID& folder, DWORD flags) {
  PWSTR path = nullptr;
  Text found;
  if (SUCCEEDED(SYSTEM_FUNCTION("shell32.dll", SHGetKnownFolderPath)(folder, flags, nullptr, &path)))
    found = FromWideZ(path);
  CoTaskMemFree(path);
  return found;
}

}  // namespace

Text GetSpecialFolder(int number) {
  Text folder;
  switch (number) {
    case 3: folder = ShellFolder(FOLDERID_Desktop, 0); break;
    case 5: folder = ShellFolder(FOLDERID_StartMenu, 0); break;
    case 11: return GetTempDir();
    default: return Text();
  }
  return folder.empty() ? folder : WithTrailingBackslash(folder);
}

Text ProgramFilesFolder() {
#ifdef _WIN64
  return ShellFolder(FOLDERID_ProgramFiles, KF_FLAG_DONT_VERIFY);
#else
  return ShellFolder(FOLDERID_ProgramFilesX86, KF_FLAG_DONT_VERIFY);  // Program Files itself on 32-bit Windows
#endif
}

bool RemoveFile(const Text& path) { return DeleteFileW(ToWide(path).c_str()) != FALSE; }

}  // namespace lumora
