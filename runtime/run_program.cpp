/*
 * Starts a command line as a new process through the ANSI API; the result says only whether the
 * process was created, never how it ended.
 */
#include "runtime/run_program.h"

#include <windows.h>
#include <vector>

#include "runtime/win_handles.h"

namespace lumora {

bool RunProgram(const Text& commandLine, bool wait, int showMode) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showMode == kShowHidden ? SW_HIDE : SW_SHOWNORMAL);

  // CreateProcessA may write into its command line.
  std::vector<char> line(commandLine.c_str(), commandLine.c_str() + commandLine.size() + 1);
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started))
    return false;
  KernelHandle process(started.hProcess);
  KernelHandle thread(started.hThread);

  if (wait) {
    WaitForSingleObject(process.get(), INFINITE);
  } else {
    // Waits at most one second for the program to become ready for input; the outcome is ignored,
    // so a console program or a slow start still counts as started.
    WaitForInputIdle(process.get(), 1000);
  }
  return true;
}

}  // namespace lumora
