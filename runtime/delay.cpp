#include "runtime/delay.h"

#include <windows.h>

#include "runtime/program_frame.h"

namespace lumora {

void DelayWithEvents(int milliseconds) {
  if (milliseconds <= 0) return;
  const DWORD start = GetTickCount();
  const DWORD length = static_cast<DWORD>(milliseconds);
  for (;;) {
    ProcessEvents();
    ProcessEvents();
    // Elapsed time in unsigned arithmetic, so the tick count wrapping after 49.7 days
    // does not end the wait early.
    if (GetTickCount() - start > length) break;
    ProcessEvents();
    ProcessEvents();
  }
}

}  // namespace lumora
