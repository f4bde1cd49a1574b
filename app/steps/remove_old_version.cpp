#include <iterator>
#include <vector>

#include "app/steps/remove_old_version.h"

#include "app/cli/run_mode.h"
#include "app/log/log.h"
#include "app/steps/install_failure.h"
#include "app/steps/install_undo.h"
#include "app/steps/payload_entry_list.h"
#include "app/ui/leaving.h"
#include "app/ui/timed_wait.h"
#include "record/installation_record.h"
#include "record/run_journal.h"
#include "runtime/files/checked_folder.h"
#include "runtime/files/entry_removal.h"
#include "runtime/files/files_in_use.h"
#include "runtime/files/folder_identity.h"
#include "runtime/files/folder_security.h"
#include "runtime/frame/message_box.h"
#include "runtime/files/paths.h"

namespace lumora {

namespace {

// The installation stage 0 found registered, remembered after its registration is gone:
// installing into its folder again is an upgrade of ours.
Text previousFolder;
bool previousCreated = false;
bool filesHeld = false;

const char* SourceName(EntrySource source) {
  switch (source) {
    case EntrySource::kRecord: return "按安装时记录的文件清单卸载旧版本";
    case EntrySource::kBuiltIn: return "旧版本没有文件清单，按安装包的文件清单卸载";
    case EntrySource::kDamagedRecord: return "旧版本的文件清单指向安装目录以外，已弃用，按安装包的文件清单卸载";
    case EntrySource::kUnreadableRecord: return "旧版本的文件清单无法读取，按安装包的文件清单卸载";
  }
  return "";
}

// The old installation's files that another program holds open, found before anything is
// moved. In the window the person may close that program and try again, or leave; a
// silent run ends with its own exit code. True when none is held (any more).
bool NoFileHeld(const Text& dir, const std::vector<Text>& entries) {
  std::vector<Text> files;
  for (const Text& entry : entries)
    if (!IsFolderEntry(entry) && !MeetsLinkBelow(dir, entry, false) && PathExists(JoinPath(dir, entry)))
      files.push_back(JoinPath(dir, entry));
  for (;;) {
    const std::vector<FileInUse> held = FilesInUse(files);
    if (held.empty()) return true;
    Text names;
    for (const FileInUse& file : held) {
      const Text line = file.path + (file.program.empty() ? Text() : "（" + file.program + "）");
      AppendLog("旧版本的文件正被其他程序使用：" + line);
      names += "\r\n" + line;
    }
    if (Silent()) {
      filesHeld = true;
      return false;
    }
    const Text box = "以下文件正被其他程序使用，无法更新旧版本：" + names +
                     "\r\n\r\n请关闭使用这些文件的程序后点击“重试”，或点击“取消”退出安装。"
                     "\r\n尚未做任何更改。";
    if (ShowMessageBox(box, MB_RETRYCANCEL | MB_ICONWARNING, "VantorLumora 安装程序") != IDRETRY - 1) {
      AppendLog("安装已取消，未做任何更改！");
      filesHeld = true;
      CloseAfterLeaving();
      return false;
    }
  }
}

// Moves the old installation's own entries in `dir` aside, keeping its registration in
// the journal; its links stay in place until the new ones replace them. Nothing at all
// when `dir` holds no program of ours. False when the preparation must stop.
bool MoveOldInstallationAside(const Text& dir) {
  if (!IsDirectory(dir)) {
    LogDetail("旧版本目录已不存在：" + dir);
    return true;
  }
  if (IsDriveRoot(dir)) {
    AppendLog("旧版本目录为磁盘根目录，已跳过卸载！");
    return true;
  }
  if (!HoldsOurInstallation(dir)) {
    AppendLog("旧版本目录中没有找到本软件，已跳过卸载！");
    LogDetail("目录：" + dir);
    return true;
  }
  // Held while its entries move: it cannot be swapped for a link between check and move.
  CheckedFolder folder;
  const Result checked = folder.Open(dir);
  if (!checked) {
    AppendLog("旧版本目录不安全，已跳过卸载！");
    LogCause(checked);
    return true;
  }
  const InstalledEntries installed = ReadInstalledEntries(dir, PayloadEntryList());
  LogDetail(Text(SourceName(installed.source)) + "：" + dir);
  if (!NoFileHeld(dir, installed.entries)) return false;
  ProgramSecurity security;
  const Result built = security.Build();
  if (!built) {
    LogDetail("无法设置旧版本暂存文件夹的权限");
    LogCause(built);
  }
  NoteRunPending();
  CurrentRun().oldFolderGoes = installed.removeFolder;
  Result kept = KeepOldRegistration(CurrentRun());
  if (kept) kept = MoveOldVersionAside(folder, installed.entries, security.attributes(), CurrentRun());
  if (!kept) {
    LogNotTakenBack(TakeBackUnfinishedRun());
    FailInstall("无法暂存旧版本的文件！", "无法暂存旧版本的文件，未做任何更改！", kept);
    return false;
  }
  LogDetail("旧版本的文件已暂存于：" + CurrentRun().aside);
  return true;
}

}  // namespace

bool RemoveOldVersion() {
  Text old;
  const Result read = ReadRegisteredAppPath(old);
  if (!read) {
    LogDetail("无法读取旧版本的安装位置");
    LogCause(read);
  }
  if (old.empty()) return true;
  previousFolder = old;
  previousCreated = RecordedAsCreated(old);
  AppendLog("发现旧版本存在，正在尝试卸载！......");
  const bool ready = MoveOldInstallationAside(old);
  if (ready) TimedWait(500);
  return ready;
}

bool OldFilesHeld() { return filesHeld; }

bool IsOurInstallation(const Text& folder) {
  const Text ours = previousFolder.empty() ? RegisteredAppPath() : previousFolder;
  return !ours.empty() && IsSameFolder(ours, folder);
}

bool OurInstallationCreated(const Text& folder) {
  if (previousFolder.empty()) return RecordedAsCreated(folder);
  return previousCreated && IsSameFolder(previousFolder, folder);
}

}  // namespace lumora
