#include <vector>

#include "app/steps/stop_running_copies.h"

#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/install_failure.h"
#include "app/ui/timed_wait.h"
#include "record/installation_record.h"
#include "record/suite_contract.h"
#include "runtime/system/processes.h"
#include "runtime/values/text_ops.h"
#include "runtime/frame/work_beside_window.h"

namespace lumora {

bool StopProgramsIn(const std::vector<Text>& folders) {
  std::vector<RunningProgram> running;
  const Result listed = FindProgramsIn(kSuiteProgram, folders, running);
  if (!listed) {
    FailInstall("无法检查Lumora是否正在运行！", "无法检查Lumora是否正在运行，安装无法继续！", listed);
    return false;
  }
  if (running.empty()) return true;
  // Asked first, as a person closes it, so that it may save what is open; ended by force
  // only when it has not closed within the wait.
  AppendLog("发现Lumora正在运行，正在请求其关闭！......");
  LogDetail("正在运行的Lumora.exe：" + ToText(static_cast<int64_t>(running.size())) + " 个");
  // A program still ending keeps its files locked: they are replaced only after it ended.
  // The wait runs beside the window, which stays alive meanwhile.
  Result stopped = Result::Ok();
  ProgramsEnded ended = ProgramsEnded::kThemselves;
  RunBesideWindow([&] { stopped = ClosePrograms(running, kProgramCloseWaitMs, kProgramExitWaitMs, ended); });
  if (!stopped) {
    FailInstall("无法关闭正在运行的Lumora！", "无法关闭正在运行的Lumora，安装无法继续！", stopped);
    return false;
  }
  AppendLog(ended == ProgramsEnded::kForced ? "Lumora未在限定时间内自行关闭，已强制结束！" : "Lumora已自行关闭！");
  TimedWait(500);
  return true;
}

bool KillRunningInstance() {
  return StopProgramsIn({RegisteredAppPath(), InstallDir});
}

}  // namespace lumora
