#include "app/steps/release_archive.h"

#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/install_failure.h"
#include "app/ui/main_window.h"
#include "app/ui/timed_wait.h"
#include "assets/assets.h"
#include "runtime/held_file.h"
#include "runtime/image_tail.h"
#include "runtime/paths.h"
#include "runtime/program_frame.h"
#include "runtime/random_letters.h"
#include "runtime/text_ops.h"

namespace lumora {

namespace {
// Names tried before giving up; a taken name is left alone and a new one drawn.
constexpr int kNameAttempts = 16;
// The released archive, held from its writing until the end of the run: extraction reads
// it and the end deletes it through this handle alone.
HeldFile archive;
}  // namespace

bool ReleaseArchive() {
  Result released = Result::Fail("no attempt");
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (attempt > 0) ArchivePath = JoinPath(ParentFolder(ArchivePath), RandomLetters(16, 2) + ".zip");
    // Read from the program's file behind its image, checked against the image's seal;
    // between slices the window handles its messages: a large suite takes seconds.
    ImageTailReader payload;
    released = payload.Open(PayloadArchive);
    if (!released) break;
    ProcessEvents();  // starting the digest loads the system's provider: some milliseconds
    const auto read = [&](uint8_t* buffer, size_t capacity, size_t* filled) {
      return payload.Read(buffer, capacity, filled);
    };
    released = archive.CreateNew(ArchivePath, read, [] { ProcessEvents(); });
    if (released || released.code() != ERROR_FILE_EXISTS) break;
    LogDetail("临时文件 " + ArchivePath + " 已存在，换用新名称");
  }
  if (!released) {
    FailInstall("无法释放安装文件！", "释放安装文件失败！", released);
    return false;
  }
  AppendLog("释放安装文件成功！");
  LogDetail("安装文件：" + ArchivePath);
  TimedWait(500);
  return true;
}

HANDLE ReleasedArchive() { return archive.held() ? archive.handle() : INVALID_HANDLE_VALUE; }

void RemoveReleasedArchive() {
  const Result removed = archive.Remove();
  if (!removed) LogCause(removed);
}

}  // namespace lumora
