/*
 * Times work by two clocks and hands the milliseconds to one shared callback: spans use the
 * performance counter, start-up marks the system time, because Windows records process creation in
 * that.
 */
#include "runtime/watch/work_span.h"

#include <windows.h>

namespace lumora {
namespace {

SpanWatcher g_watcher = nullptr;

long long Ticks() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

}  // namespace

void WatchSpans(SpanWatcher watcher) { g_watcher = watcher; }

void MarkSinceStart(const char* name) {
  if (!g_watcher) return;
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
  GetSystemTimePreciseAsFileTime(&now);
  // The high half is widened first, since shifting a 32-bit value by 32 is undefined.
  const auto ticks = [](FILETIME t) { return static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  g_watcher(name, static_cast<double>(ticks(now) - ticks(created)) / 10000.0);  // 100 ns units
}

WorkSpan::WorkSpan(const char* name) : name_(name) {
  if (g_watcher) start_ = Ticks();
}

WorkSpan::~WorkSpan() {
  if (!g_watcher) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // The counter's rate is asked for, not assumed: at 10,000,000 ticks per second, 25,000 ticks
  // give 2.5 ms.
  g_watcher(name_, static_cast<double>(Ticks() - start_) * 1000.0 / static_cast<double>(frequency.QuadPart));
}

}  // namespace lumora
