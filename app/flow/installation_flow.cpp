// The installation's order, once: the wizard runs it a press of Next at a time, with the
// path choice between preparing and installing; a silent run runs it straight through.
#include "app/flow/installation_flow.h"

#include "app/cli/run_mode.h"
#include "app/exit_codes.h"
#include "app/globals.h"
#include "app/flow/one_installation.h"
#include "app/log/log.h"
#include "app/steps/install_failure.h"
#include "app/steps/install_files.h"
#include "app/steps/install_undo.h"
#include "app/steps/release_archive.h"
#include "app/steps/remove_old_version.h"
#include "app/steps/stop_running_copies.h"

namespace lumora {

bool PrepareInstallation() {
  AppendLog("安装系统准备中！...... _(:з」∠)_");
  LogInstallationTurn();
  if (InterruptedRunFinished()) AppendLog("上次未完成的安装已撤销，已恢复原状！");
  if (!KillRunningInstance()) return false;
  if (!ReleaseArchive()) return false;
  return RemoveOldVersion();
}

bool InstallIntoTarget() {
  AppendLog("开始进入安装状态！......_(:з」∠)_");
  LogDetail("安装目录：" + InstallDir);
  return InstallFiles();
}

int RunExitCode() {
  if (InstallationFailed()) return kExitInstallFailed;
  if (OldFilesHeld() && Silent()) return kExitFilesHeld;
  return LinksMissing() ? kExitLinksMissing : kExitDone;
}

}  // namespace lumora
