/*
 * Measures a scope with the performance counter: the constructor notes the ticks, the destructor
 * appends the elapsed milliseconds. Both ask BenchLogPath, so without a log nothing is timed or
 * written.
 */
#include "app/bench_log.h"

#include <windows.h>

#include <cstdio>

#include "runtime/win_handles.h"

namespace lumora {

namespace {

const char* BenchLogPath() {
  static char path[MAX_PATH] = {};
  static bool read = false;
  if (!read) {
    read = true;
    DWORD n = GetEnvironmentVariableA("LUMORA_BENCH_LOG", path, sizeof path);
    // A path that does not fit returns the size needed and counts as no log.
    if (n == 0 || n >= sizeof path) path[0] = 0;
  }
  return path[0] ? path : nullptr;
}

long long Ticks() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

}  // namespace

BenchSpan::BenchSpan(const char* name) : name_(name) {
  if (BenchLogPath()) start_ = Ticks();
}

BenchSpan::~BenchSpan() {
  const char* path = BenchLogPath();
  if (!path) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  char line[96];
  // At 10,000,000 ticks a second, 25,000 ticks print as 2.500. The clock is read before the file
  // is opened, so a span leaves out its own logging.
  int n = std::snprintf(line, sizeof line, "%s %.3f\r\n", name_,
                        static_cast<double>(Ticks() - start_) * 1000.0 / static_cast<double>(frequency.QuadPart));
  FileHandle log(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  DWORD written;
  if (log && n > 0) WriteFile(log.get(), line, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace lumora
