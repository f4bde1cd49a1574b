/*
 * Keeps the leave request and the exit sound's start in shared flags: a close while installing
 * only sets the request, and CloseAfterLeaving destroys the window later.
 */
#include "app/ui/leaving.h"

#include <windows.h>

#include "app/ui/main_window.h"
#include "runtime/frame/delay.h"
#include "runtime/frame/program_frame.h"

namespace lumora {

namespace {
// How long the Exit button's sound plays before the window closes.
constexpr DWORD kExitSoundMs = 4500;

bool installing = false;
// Nothing here clears it: once asked, the request stands.
bool leaveRequested = false;
bool exitSoundPlaying = false;
DWORD exitSoundStart = 0;
}  // namespace

InstallingScope::InstallingScope() { installing = true; }
InstallingScope::~InstallingScope() { installing = false; }

bool Installing() { return installing; }

void RequestLeave(bool exitSound) {
  leaveRequested = true;
  // A repeated request keeps the first start time, so the wait is not prolonged.
  if (exitSound && !exitSoundPlaying) {
    exitSoundPlaying = true;
    exitSoundStart = GetTickCount();
  }
}

bool LeaveRequested() { return leaveRequested; }

bool MainWindow_MayClose() {
  if (!installing) return true;
  RequestLeave(false);
  return false;
}

void CloseAfterLeaving() {
  if (exitSoundPlaying) {
    // Unsigned subtraction stays right when GetTickCount wraps; after 1500 ms played, 3000 ms
    // remain to wait.
    const DWORD played = GetTickCount() - exitSoundStart;
    if (played < kExitSoundMs) DelayWithEvents(static_cast<int>(kExitSoundMs - played));
  }
  DestroyWindowOrControl(kMainWindow, WindowSelf);
  // The program ends inside the destruction.
  ProcessEvents();
}

}  // namespace lumora
