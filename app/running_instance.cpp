#include <vector>

#include "app/globals.h"
#include "app/install_steps.h"
#include "app/installation_record.h"
#include "app/log.h"
#include "app/timed_wait.h"
#include "runtime/processes.h"
#include "runtime/text_ops.h"

namespace lumora {

namespace {
// How long the stopped programs may take to end, all together, before their files are
// replaced: a program still ending keeps its files locked.
constexpr DWORD kExitWaitMs = 5000;
}  // namespace

bool StopProgramsIn(const std::vector<Text>& folders) {
  std::vector<RunningProgram> running;
  const Result listed = FindProgramsIn("Lumora.exe", folders, running);
  if (!listed) {
    FailInstall("无法检查Lumora是否正在运行！", "无法检查Lumora是否正在运行，安装无法继续！", listed);
    return false;
  }
  if (running.empty()) return true;
  AppendLog("发现Lumora正在运行，正在强制关闭！......");
  LogDetail("正在运行的Lumora.exe：" + ToText(static_cast<int64_t>(running.size())) + " 个");
  Result stopped = StopPrograms(running, kExitWaitMs);
  if (!stopped) {
    FailInstall("无法关闭正在运行的Lumora！", "无法关闭正在运行的Lumora，安装无法继续！", stopped);
    return false;
  }
  TimedWait(500);
  return true;
}

bool KillRunningInstance() {
  return StopProgramsIn({RegisteredAppPath(), InstallDir});
}

}  // namespace lumora
