#include <windows.h>

#include "app/cli/command_line.h"
#include "app/exit_codes.h"
#include "app/flow/one_installation.h"
#include "app/flow/silent_install.h"
#include "app/globals.h"
#include "app/log/log_file.h"
#include "app/ui/main_window.h"
#include "app/ui/skin_wiring.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/watch/work_span.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // First of all: DLLs loaded from now on come from System32 only.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  using namespace lumora;
  MarkSinceStart("start_main");
  bool exact = true;
  SetupOptions options = ParseArguments(CommandLineArguments(&exact));
  // /D= is judged on its own value: what was lost elsewhere on the line became "?", and
  // a folder without one lost nothing.
  options.targetExact = exact || options.target.str().find('?') == std::string::npos;
  // A relative log file name means the folder the installer was started in: the runtime
  // moves the current directory to the program's own folder when it starts.
  const Text logFile = options.logFile.empty() ? Text() : FullPath(options.logFile);
  // Another installer or the uninstaller running: shown, and this run touches nothing, not
  // even a log file.
  if (!options.usage && !TakeInstallationTurn(options.silent)) return kExitAlreadyRunning;
  // GDI+ first, so that the background is decoded and stretched on a thread of its own
  // while the runtime and the window are being made. The usage box and a silent
  // installation show no picture.
  if (!options.usage && !options.silent) SkinStartModules();
  // A silent installation shows nothing: no window is made at all.
  if (options.silent && !options.usage)
    StartWindowlessRuntime();
  else
    StartRuntime({&MainWindowLayout()});
  if (options.usage) {
    ShowUsage(options);
    ExitProgram(kExitUsage);
  }
  if (!logFile.empty()) {
    const Result opened = UseLogFile(logFile);
    if (!opened) ExitProgram(RefuseLogFile(options, opened));
  }
  if (options.silent) ExitProgram(RunSilentInstall(options));

  PresetFolder = options.target;
  CreateGlobals();
  RegisterCleanup(ReleaseGlobals);
  LoadStartWindow(kMainWindow);
  RunMessageLoop();
  RunExitSequence();
  return 0;
}
