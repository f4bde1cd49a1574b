// Times programs from CreateProcess until their first top-level window is visible, then
// closes that window. Usage: startup_timer [--painted] rounds program... ; prints, for
// each round, one line "<program index> <milliseconds>" per program, the programs taking
// turns. With --painted the time runs on until the window has also been painted: it and
// every child window have no part left to paint and its thread answers a message.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Search {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->process_id && IsWindowVisible(hwnd)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindUnpainted(HWND hwnd, LPARAM lparam) {
  if (!IsWindowVisible(hwnd) || !GetUpdateRect(hwnd, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(lparam) = true;
  return FALSE;
}

// A layered window shows what it was given at once; any other paints on WM_PAINT, which
// its thread takes once nothing else waits in its queue.
bool Painted(HWND window) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer)) return false;
  bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
  if (!unpainted) EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

bool g_wait_for_paint = false;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// -1 when the program ended or showed nothing within 30 s.
double TimeOneStart(const char* program) {
  std::string command = std::string("\"") + program + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  LARGE_INTEGER start, shown;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  Search search = {pi.dwProcessId, nullptr};
  double result = -1;
  for (;;) {
    if (!search.found) EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
    if (search.found && (!g_wait_for_paint || Painted(search.found))) {
      QueryPerformanceCounter(&shown);
      result = Milliseconds(start, shown);
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    QueryPerformanceCounter(&shown);
    if (Milliseconds(start, shown) > 30000) break;
  }
  if (search.found) PostMessageA(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--painted") == 0) {
    g_wait_for_paint = true;
    --argc;
    ++argv;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: startup_timer [--painted] rounds program...\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  for (int round = 0; round < rounds; ++round) {
    for (int i = 2; i < argc; ++i) {
      printf("%d %.2f\n", i - 2, TimeOneStart(argv[i]));
      fflush(stdout);
    }
  }
  return 0;
}
