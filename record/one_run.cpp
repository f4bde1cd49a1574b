#include "record/one_run.h"

#include <cwchar>

#include "record/suite_contract.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/wide_text.h"
#include "runtime/system/window_forward.h"

namespace lumora {
namespace {

constexpr wchar_t kRunLockName[] = L"VantorLumora.Installation";

// The installer's window, or one of the uninstaller's boxes (they carry its title).
bool IsRunWindow(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, kFrameWindowClass) == 0) return true;
  if (wcscmp(name, L"#32770") != 0) return false;
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  return ToWide(kUninstallTitle) == title;
}

}  // namespace

Result TakeRunLock(SingleRunLock& lock) { return lock.Take(kRunLockName); }

void ShowOtherRun() { BringElevatedWindowForward(IsRunWindow); }

}  // namespace lumora
