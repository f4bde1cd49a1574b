#include <windows.h>

#include "app/globals.h"
#include "app/main_window.h"
#include "app/skin_wiring.h"
#include "runtime/program_frame.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // First of all: DLLs loaded from now on come from System32 only.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  using namespace lumora;
  StartRuntime({&MainWindowLayout()});
  CreateGlobals();
  RegisterCleanup(ReleaseGlobals);
  SkinStartModules();  // the installer's own module start-up does nothing
  LoadStartWindow(kMainWindow);
  RunMessageLoop();
  RunExitSequence();
  return 0;
}
