// LumoraUpdate.exe: the suite's updater. This release is the newest there is, so it
// says so; the silent form (/S), used by scheduled checks, only answers by exit code.
#include <windows.h>

#include <cstring>
#include "lumora_version.h"

namespace {

// Wide texts, so that they read the same on every Windows language.
constexpr wchar_t kTitle[] = L"VantorLumora 更新";
constexpr wchar_t kUpToDate[] = L"VantorLumora " LUMORA_VERSION_WIDE L" 已是最新版本。";

bool HasSilentSwitch(const char* cmdline) {
  for (const char* p = cmdline; *p; ++p) {
    if ((p[0] == '/' || p[0] == '-') && (p[1] == 'S' || p[1] == 's') &&
        (p[2] == '\0' || p[2] == ' ' || p[2] == '\t') && (p == cmdline || p[-1] == ' ' || p[-1] == '\t'))
      return true;
  }
  return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
  if (!HasSilentSwitch(cmdline)) MessageBoxW(nullptr, kUpToDate, kTitle, MB_OK | MB_ICONINFORMATION);
  return 0;  // nothing newer to install
}
