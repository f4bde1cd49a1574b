#include "app/held_file.h"
#include "app/install_steps.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/timed_wait.h"
#include "assets/assets.h"

namespace lumora {

namespace {
// The released archive, open for reading only, from its writing until its extraction.
FileHandle archiveHold;
}  // namespace

bool ReleaseArchive() {
  archiveHold = WriteAndHoldFile(ArchivePath, PayloadArchive);
  if (!archiveHold) {
    FailInstall("无法释放安装文件！", "释放安装文件失败！");
    return false;
  }
  AppendLog("释放安装文件成功！");
  TimedWait(500);
  return true;
}

void ReleaseArchiveHold() { archiveHold.reset(); }

}  // namespace lumora
