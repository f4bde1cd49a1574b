// Runs one program to its end and says what it took: "run_timed program [argument...]"
// prints "exit=<code> ms=<from CreateProcess to exit> peak_ws=<peak working set, bytes>".
// The exit is seen within 5 ms.
// Started inside the Wine session that already runs, so Wine's own start-up is not timed.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: run_timed program [argument...]\n");
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int i = 2; i < argc; ++i) command += L" " + std::wstring(argv[i]);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(argv[1], &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    fprintf(stderr, "run_timed: cannot start (error %lu)\n", GetLastError());
    return 2;
  }
  // The peak is asked for while the program runs: Wine knows it only of a live process.
  SIZE_T peak = 0;
  while (WaitForSingleObject(pi.hProcess, 5) == WAIT_TIMEOUT) {
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory) && memory.PeakWorkingSetSize > peak)
      peak = memory.PeakWorkingSetSize;
  }
  QueryPerformanceCounter(&end);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  printf("exit=%lu ms=%.1f peak_ws=%llu\n", code,
         1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
         static_cast<unsigned long long>(peak));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
