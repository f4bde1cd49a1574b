/*
 * Finds a window of another elevated process by enumerating the top-level windows, and brings it
 * forward. A Search on the caller's stack travels through EnumWindows as the LPARAM, carrying the
 * test in and the window out.
 */
#include "runtime/system/window_forward.h"

#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

struct Search {
  WindowMatch matches;
  HWND found;
};

BOOL CALLBACK FindMatching(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == GetCurrentProcessId() || !IsWindowVisible(window) || !search->matches(window)) return TRUE;
  // Tested last because it opens the process and its token, which only a matching window needs.
  // TRUE moves on to the next window.
  if (!IsProcessElevated(owner)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

bool IsProcessElevated(DWORD processId) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  // A process that cannot be queried counts as not elevated, so its windows are passed over.
  if (!process) return false;
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process.get(), TOKEN_QUERY, &raw)) return false;
  KernelHandle token(raw);
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

bool BringElevatedWindowForward(WindowMatch matches) {
  Search search{matches, nullptr};
  EnumWindows(FindMatching, reinterpret_cast<LPARAM>(&search));
  // EnumWindows also returns FALSE when the callback stops it, so found tells the outcome, not its
  // return value.
  if (!search.found) return false;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  // A window that has a box open in front of it: the box is what the person must answer.
  SetForegroundWindow(GetLastActivePopup(search.found));
  return true;
}

}  // namespace lumora
