// Watches how long two windows take to answer: the installer's main window and the
// minimal window program, running side by side. A second thread sends each of them
// WM_NULL with SendMessageTimeout every 10 ms and keeps the longest wait, until the file
// named by the argument appears. Then prints
//   ours_ms=<longest> baseline_ms=<longest> pings=<count> peak_ws=<bytes>
// where peak_ws is the installer process's peak working set.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace {

struct Watch {
  HWND installer = nullptr;
  HWND minimal = nullptr;
  const char* stopFile = nullptr;
  double longest[2] = {0, 0};
  int pings = 0;
};

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The time until `window` handled WM_NULL; a window that does not answer within 10 s
// counts as 10 s.
double Ping(HWND window) {
  const double start = Now();
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
  return Now() - start;
}

DWORD WINAPI Pinger(void* parameter) {
  Watch& watch = *static_cast<Watch*>(parameter);
  while (GetFileAttributesA(watch.stopFile) == INVALID_FILE_ATTRIBUTES &&
         IsWindow(watch.installer)) {
    const double start = Now();
    const HWND windows[2] = {watch.installer, watch.minimal};
    for (int i = 0; i < 2; ++i) {
      const double waited = Ping(windows[i]);
      if (waited > watch.longest[i]) watch.longest[i] = waited;
      if (i == 0 && waited > 100) {  // when, to be matched with the installer's log lines
        SYSTEMTIME now;
        GetLocalTime(&now);
        printf("waited %.0f ms until %02d:%02d:%02d.%03d\n", waited, now.wHour, now.wMinute,
               now.wSecond, now.wMilliseconds);
        fflush(stdout);
      }
    }
    ++watch.pings;
    const double spent = Now() - start;
    if (spent < 10) Sleep(static_cast<DWORD>(10 - spent));
  }
  return 0;
}

HWND WaitForWindow(const wchar_t* windowClass) {
  for (int i = 0; i < 600; ++i) {
    if (HWND found = FindWindowW(windowClass, nullptr)) return found;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printf("usage: responsiveness_probe stop-file\n");
    return 2;
  }
  Watch watch;
  watch.stopFile = argv[1];
  watch.installer = WaitForWindow(L"LumoraFrameWindow");
  watch.minimal = WaitForWindow(L"MinimalWindow");
  if (!watch.installer || !watch.minimal) {
    printf("windows not found\n");
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(watch.installer, &processId);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  printf("watching\n");
  fflush(stdout);
  HANDLE thread = CreateThread(nullptr, 0, Pinger, &watch, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (!process || !GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    memory.PeakWorkingSetSize = 0;
  }
  if (process) CloseHandle(process);
  printf("ours_ms=%.1f baseline_ms=%.1f pings=%d peak_ws=%llu\n", watch.longest[0],
         watch.longest[1], watch.pings, static_cast<unsigned long long>(memory.PeakWorkingSetSize));
  fflush(stdout);
  return 0;
}
