#include "app/held_file.h"
#include "app/install_steps.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/random_letters.h"
#include "app/timed_wait.h"
#include "assets/assets.h"
#include "runtime/paths.h"
#include "runtime/program_frame.h"
#include "runtime/text_ops.h"

namespace lumora {

namespace {
// Names tried before giving up; a taken name is left alone and a new one drawn.
constexpr int kNameAttempts = 16;
// The released archive, open for reading only, from its writing until its extraction.
FileHandle archiveHold;
// Whether ArchivePath names a file this run created.
bool archiveCreated = false;
}  // namespace

bool ReleaseArchive() {
  Result released = Result::Fail("no attempt");
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (attempt > 0) ArchivePath = JoinPath(ParentFolder(ArchivePath), RandomLetters(16, 2) + ".zip");
    // Between slices the window handles its messages: a large suite takes seconds to
    // write. From the first slice on the file is ours, to be removed if the person
    // leaves meanwhile.
    released = WriteAndHoldNewFile(ArchivePath, PayloadArchive, archiveHold, [] {
      archiveCreated = true;
      ProcessEvents();
    });
    if (released || released.code() != ERROR_FILE_EXISTS) break;
    LogDetail("临时文件 " + ArchivePath + " 已存在，换用新名称");
  }
  if (!released) {
    archiveCreated = false;  // removed again by the failed write, or never ours
    FailInstall("无法释放安装文件！", "释放安装文件失败！", released);
    return false;
  }
  archiveCreated = true;
  AppendLog("释放安装文件成功！");
  LogDetail("安装文件：" + ArchivePath);
  TimedWait(500);
  return true;
}

void ReleaseArchiveHold() { archiveHold.reset(); }

void RemoveReleasedArchive() {
  ReleaseArchiveHold();
  if (archiveCreated) RemoveFile(ArchivePath);
  archiveCreated = false;
}

}  // namespace lumora
