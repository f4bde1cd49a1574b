/*
 * Runs the installation without a window and holds the two ways of turning a command line down.
 * RunSilentInstall goes straight through its steps; a failure is remembered by the steps' shared
 * state rather than passed along, and the clean-up and the exit code both read it from there.
 */
#include "app/flow/silent_install.h"

#include "app/cli/run_mode.h"
#include "app/exit_codes.h"
#include "app/flow/installation_flow.h"
#include "app/globals.h"
#include "app/log/log.h"
#include "app/log/log_file.h"
#include "app/steps/install_failure.h"
#include "app/steps/install_files.h"
#include "app/steps/install_undo.h"
#include "app/steps/release_archive.h"
#include "app/steps/target_folder.h"
#include "runtime/frame/message_box.h"

namespace lumora {

namespace {

constexpr char kUsageTitle[] = "VantorLumora 安装程序";
constexpr char kUsageText[] =
    "用法：LumoraSetup.exe [/S] [/LOG=日志文件] [/D=安装目录]\r\n\r\n"
    "/S\t静默安装：不显示窗口、不播放声音、不询问，\r\n\t安装完成后不启动程序。\r\n"
    "/D=\t安装到该目录：须为完整路径，放在最后，\r\n\t可以含有空格，可以加一对引号。\r\n"
    "/LOG=\t把日志写到该文件，安装成功后也保留。\r\n"
    "/?\t显示本说明。\r\n\r\n"
    "退出代码：0 安装完成，1 参数有误，2 安装失败，\r\n3 已安装但有快捷方式未能创建，\r\n4 旧版本的文件正被其他程序使用，未做任何更改，\r\n5 已有安装程序在运行。\r\n\r\n"
    "例如：LumoraSetup.exe /S /D=D:\\Games\\VantorLumora";

// The && keeps anything from being installed after a failed preparation.
bool Install() { return PrepareInstallation() && InstallIntoTarget(); }

}  // namespace

int RunSilentInstall(const SetupOptions& options) {
  EnterSilentMode();
  // An interrupted run is finished before the default paths are chosen, because that choice looks
  // at the registered folder. The choice in turn sets InstallDir, which the target check below
  // falls back on.
  FinishInterruptedRunAtStart();
  ChooseDefaultPaths();
  LogDetail("静默安装");
  // The default folder too: it may hold another program's files of our names.
  Result usable = options.hasTarget ? TakeTargetFolder(options.target, options.targetExact)
                                    : TakeTargetFolder(InstallDir, true);
  if (!usable) FailInstall("安装路径无效！", "安装路径无效！", usable);
  // The return value is dropped: RunExitCode works out the result from the recorded state. The
  // clean-up below runs after success and failure alike.
  if (!InstallationFailed()) Install();
  LogNotTakenBack(TakeBackUnfinishedRun());
  CloseReleasedArchive();
  CloseLogFile(InstallationFailed());
  return RunExitCode();
}

int RefuseLogFile(const SetupOptions& options, const Result& why) {
  const Text line = "无法使用指定的日志文件，未进行安装！";
  LogDetail(line);
  LogCause(why);
  // Fetched before the log is closed, so that the box can still name the file.
  const Text kept = LogFilePath();
  CloseLogFile(true);
  // Without a window the kept log file in the temporary folder and the exit code say it.
  if (!options.silent) {
    Text box = line + "\r\n\r\n原因：" + DescribeCause(why);
    if (!kept.empty()) box += "\r\n\r\n日志文件：" + kept;
    ShowMessageBox(box, MB_ICONERROR, "错误");
  }
  return kExitInstallFailed;
}

// With "/D=C:\Apps /S" the folder holds a switch, so the text opens with the line about /D= and
// quotes that word. "/?" alone leaves `unknown` empty and shows the plain usage.
void ShowUsage(const SetupOptions& options) {
  Text text = kUsageText;
  if (options.targetNotLast)
    text = "“/D=”须放在最后，其后不能再有参数：" + options.unknown + "\r\n\r\n" + text;
  else if (!options.unknown.empty())
    text = "不认识的参数：" + options.unknown + "\r\n\r\n" + text;
  ShowMessageBox(text, MB_ICONINFORMATION, kUsageTitle);
}

}  // namespace lumora
