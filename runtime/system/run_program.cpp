/*
 * Turns one command line into a running process through CreateProcessW, then blocks until it ends
 * or gives it a short moment to settle; its exit code is not read.
 */
#include "runtime/system/run_program.h"

#include <windows.h>
#include <vector>

#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

Result RunProgram(const Text& commandLine, bool wait, int showMode) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showMode == kShowHidden ? SW_HIDE : SW_SHOWNORMAL);

  // CreateProcessW may write into its command line.
  std::wstring line = ToWide(commandLine);
  line.push_back(L'\0');
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started))
    return Result::FromLastError("无法启动 " + commandLine);
  // CreateProcessW leaves both handles to the caller to close; closing them does not end the
  // program.
  KernelHandle process(started.hProcess);
  KernelHandle thread(started.hThread);

  if (wait) {
    WaitForSingleObject(process.get(), INFINITE);
  } else {
    // The result is ignored: for a console program, which has no input queue, the wait fails at
    // once.
    WaitForInputIdle(process.get(), 1000);
  }
  return Result::Ok();
}

}  // namespace lumora
