#include "app/steps/install_failure.h"

#include "app/cli/run_mode.h"
#include "app/globals.h"
#include "app/log/log.h"
#include "app/log/log_file.h"
#include "app/ui/main_window.h"
#include "app/ui/timed_wait.h"
#include "assets/assets.h"
#include "runtime/frame/message_box.h"
#include "runtime/frame/program_frame.h"

namespace lumora {

namespace {
bool failed = false;
}  // namespace

bool InstallationFailed() { return failed; }

void FailInstall(const Text& logLine, const Text& boxText, const Result& cause) {
  failed = true;
  AppendLog(logLine);
  LogCause(cause);
  // Without a window the log file and the exit code say it all.
  if (Silent()) return;
  PlaySoundBytes(ErrorSound);
  Text box = boxText;
  if (!cause.ok()) box += "\r\n\r\n原因：" + DescribeCause(cause);
  if (!LogFilePath().empty()) box += "\r\n\r\n日志文件：" + LogFilePath();
  ShowMessageBox(box, MB_ICONERROR, "错误");
  DestroyWindowOrControl(kMainWindow, WindowSelf);
  // Let the destruction run now: the program ends inside it, before any later step.
  ProcessEvents();
}

}  // namespace lumora
