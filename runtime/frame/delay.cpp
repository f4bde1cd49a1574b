#include "runtime/frame/delay.h"

#include <windows.h>

#include "runtime/frame/program_frame.h"

namespace lumora {

void DelayWithEvents(int milliseconds) {
  if (milliseconds <= 0) return;
  const DWORD start = GetTickCount();
  const DWORD length = static_cast<DWORD>(milliseconds);
  for (;;) {
    ProcessEvents();
    // Elapsed time in unsigned arithmetic, so the tick count wrapping after 49.7 days
    // does not end the wait early.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed > length) break;
    // Asleep until a message arrives or the time is up: a wait costs no processor time.
    // MWMO_INPUTAVAILABLE also wakes for input that a peek saw but left in the queue.
    const DWORD left = length - elapsed + 1;
    if (MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED)
      Sleep(left < 10 ? left : 10);
  }
}

}  // namespace lumora
