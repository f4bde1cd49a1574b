#include "app/steps/release_archive.h"

#include <algorithm>

#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/install_failure.h"
#include "app/ui/main_window.h"
#include "app/ui/timed_wait.h"
#include "assets/assets.h"
#include "runtime/files/image_tail.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/text_ops.h"

namespace lumora {

namespace {
// Read a megabyte at a time; between slices the window handles its messages, as a large
// suite takes seconds.
constexpr size_t kSliceBytes = 1 << 20;
// The archive's file, held from its check until the end of the run: extraction reads it
// through this handle alone.
ImageTailReader archive;
}  // namespace

bool ReleaseArchive() {
  Result released = archive.Open(PayloadArchive);
  if (released) {
    ProcessEvents();  // starting the digest loads the system's provider: some milliseconds
    ByteSet slice(std::max<size_t>(1, static_cast<size_t>(std::min<uint64_t>(PayloadArchive.size, kSliceBytes))));
    size_t filled = 0;
    do {
      released = archive.Read(slice.data(), slice.size(), &filled);
      ProcessEvents();
    } while (released && filled > 0);
    if (released && archive.checked_file() == INVALID_HANDLE_VALUE)
      released = Result::Fail("安装程序文件未打开", ERROR_INVALID_HANDLE);  // let go of meanwhile
  }
  if (!released) {
    archive.Close();
    FailInstall("无法释放安装文件！", "释放安装文件失败！", released);
    return false;
  }
  AppendLog("释放安装文件成功！");
  LogDetail("安装文件：" + archive.path());
  TimedWait(500);
  return true;
}

HANDLE ReleasedArchive() { return archive.checked_file(); }

ZipWindow ReleasedArchiveWindow() { return {archive.start(), PayloadArchive.size}; }

const Text& ReleasedArchiveName() { return archive.path(); }

void CloseReleasedArchive() { archive.Close(); }

}  // namespace lumora
