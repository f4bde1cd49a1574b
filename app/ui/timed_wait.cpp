#include "app/ui/timed_wait.h"

#include <windows.h>

#include "app/cli/run_mode.h"
#include "app/ui/leaving.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

double Multiplier(std::optional<int32_t> unit) {
  switch (unit.value_or(0)) {
    case 0: return 1;
    case 1: return 1000;
    case 2: return 60000;
    case 3: return 3600000;
    default: return *unit;
  }
}

// Without a timer: the same wait, measured by the tick count, still dispatching.
void WaitByTicks(double milliseconds) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const double left = milliseconds - static_cast<double>(GetTickCount64() - start);
    if (left <= 0) return;
    const DWORD slice = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(left);
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, 0xFF) == WAIT_FAILED) Sleep(10);
    ProcessEvents();
    if (LeaveRequested()) return;
  }
}

}  // namespace

bool TimedWait(int32_t interval, std::optional<int32_t> unit) {
  // The pauses are there for a person to follow the log; nobody watches a silent run.
  if (Silent()) return true;
  const double multiplier = Multiplier(unit);
  LARGE_INTEGER due;
  due.QuadPart = RealToInt64(interval * multiplier * -10000.0);
  KernelHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
  if (!timer || !SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    WaitByTicks(interval * multiplier);
    return true;
  }
  HANDLE handle = timer.get();
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, 0xFF);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_FAILED) {  // cannot wait on the timer: fall back rather than spin
      WaitByTicks(interval * multiplier);
      break;
    }
    ProcessEvents();
    if (LeaveRequested()) break;  // the installation is to stop: no reason to wait on
  }
  return true;
}

}  // namespace lumora
