#include "app/install_steps.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/timed_wait.h"
#include "assets/assets.h"
#include "runtime/message_box.h"
#include "runtime/program_frame.h"

namespace lumora {

void FailInstall(const Text& logLine, const Text& boxText) {
  AppendLog(logLine);
  PlaySoundBytes(ErrorSound);
  ShowMessageBox(boxText, MB_ICONERROR, "错误");
  // The destroy handler deletes the archive, which it cannot while we hold it.
  ReleaseArchiveHold();
  DestroyWindowOrControl(kMainWindow, WindowSelf);
  // Let the destruction run now: the program ends inside it, before any later step.
  ProcessEvents();
}

}  // namespace lumora
