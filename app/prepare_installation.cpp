// The preparation both the wizard's first press and a silent installation run.
#include "app/install_steps.h"
#include "app/log.h"

namespace lumora {

bool PrepareInstallation() {
  AppendLog("安装系统准备中！...... _(:з」∠)_");
  if (!KillRunningInstance()) return false;
  if (!ReleaseArchive()) return false;
  RemoveOldVersion();
  return true;
}

}  // namespace lumora
