// Processor time of a 3-second wait that keeps a window alive: DelayWithEvents against
// the polling wait it replaced (peek, dispatch, look at the clock, again), each with a
// window whose 100 ms timer (like the caret's) fires meanwhile. Prints
// "ours_ms=<cpu> baseline_ms=<cpu> ticks=<timer messages handled by ours>".
#include <windows.h>

#include <cstdio>

#include "runtime/frame/delay.h"

namespace {

int g_ticks = 0;

LRESULT CALLBACK CountTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    ++g_ticks;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

double ProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

void PollingWait(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start <= milliseconds)
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

template <typename Wait>
double CpuMsOf(Wait wait) {
  const double before = ProcessCpuMs();
  wait();
  return ProcessCpuMs() - before;
}

}  // namespace

int main() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CountTicks;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"WaitCpuBench";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"WaitCpuBench", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  if (!window) return 1;
  SetTimer(window, 1, 100, nullptr);
  const double ours = CpuMsOf([] { lumora::DelayWithEvents(3000); });
  const int ticks = g_ticks;
  const double baseline = CpuMsOf([] { PollingWait(3000); });
  std::printf("ours_ms=%.1f baseline_ms=%.1f ticks=%d\n", ours, baseline, ticks);
  DestroyWindow(window);
  return 0;
}
