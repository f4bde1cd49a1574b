/*
 * Shows the shell's folder picker and turns the chosen item into a path. The active and foreground
 * windows are noted first, then a scope guard disables the process's windows around the modal
 * call. Its destructor has run before the noted windows are brought back, and only after that is
 * the item converted and freed, so cancel and success restore the windows alike.
 */
#include "runtime/frame/browse_folder.h"

#include <windows.h>
#include <shlobj.h>
#include <vector>

#include "runtime/values/system_function.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

// The program's top-level windows that were enabled, disabled for the dialog's lifetime
// and enabled again afterwards; the ones already disabled stay as they were.
class ProgramWindowsDisabled {
 public:
  ProgramWindowsDisabled() {
    EnumWindows(&ProgramWindowsDisabled::DisableIfOurs, reinterpret_cast<LPARAM>(this));
  }
  ~ProgramWindowsDisabled() {
    for (HWND window : disabled_) {
      // The dialog dispatches messages while it is open, so a window on the list may be gone by
      // now.
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
  }
  ProgramWindowsDisabled(const ProgramWindowsDisabled&) = delete;
  ProgramWindowsDisabled& operator=(const ProgramWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK DisableIfOurs(HWND window, LPARAM self) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // EnumWindows reports other processes' windows too, hence the process check. The dialog does
    // not exist yet, so it is not caught.
    if (process == GetCurrentProcessId() && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      reinterpret_cast<ProgramWindowsDisabled*>(self)->disabled_.push_back(window);
    }
    return TRUE;
  }
  std::vector<HWND> disabled_;
};

}  // namespace

Text BrowseForFolder(const Text& prompt, bool includeFiles, bool* lossless) {
  // Set first, so that cancel and an item without a path also report true.
  if (lossless) *lossless = true;
  const HWND active = GetActiveWindow();
  const HWND foreground = GetForegroundWindow();

  wchar_t displayName[MAX_PATH] = {};
  const std::wstring title = ToWide(prompt);
  BROWSEINFOW browse = {};
  browse.hwndOwner = IsWindow(active) ? active : nullptr;
  browse.pidlRoot = nullptr;  // the desktop is the top
  browse.pszDisplayName = displayName;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_EDITBOX | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0u);

  LPITEMIDLIST chosen = nullptr;
  {
    ProgramWindowsDisabled disabled;
    chosen = SYSTEM_FUNCTION("shell32.dll", SHBrowseForFolderW)(&browse);
  }
  if (IsWindow(active)) SetActiveWindow(active);
  if (IsWindow(foreground)) SetForegroundWindow(foreground);
  if (!chosen) return Text();

  wchar_t path[MAX_PATH] = {};
  const bool hasPath = SYSTEM_FUNCTION("shell32.dll", SHGetPathFromIDListW)(chosen, path) != FALSE;
  CoTaskMemFree(chosen);  // the shell's allocator is the task allocator
  return hasPath ? FromWide(path, wcslen(path), lossless) : Text();
}

}  // namespace lumora
