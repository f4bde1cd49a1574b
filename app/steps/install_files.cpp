#include <vector>

#include "app/steps/install_files.h"

#include "app/cli/run_mode.h"
#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/extraction_pace.h"
#include "app/steps/extraction_progress.h"
#include "app/steps/install_failure.h"
#include "app/steps/install_undo.h"
#include "app/steps/payload_entry_list.h"
#include "app/steps/register_uninstall.h"
#include "app/steps/release_archive.h"
#include "app/steps/remove_old_version.h"
#include "app/steps/stop_running_copies.h"
#include "app/ui/leaving.h"
#include "app/ui/main_window.h"
#include "app/ui/timed_wait.h"
#include "assets/assets.h"
#include "record/installation_record.h"
#include "record/suite_contract.h"
#include "record/suite_links.h"
#include "runtime/files/checked_folder.h"
#include "runtime/files/ensure_directory.h"
#include "runtime/files/files.h"
#include "runtime/files/folder_security.h"
#include "runtime/files/paths.h"
#include "runtime/system/persons_rights.h"
#include "runtime/frame/program_frame.h"
#include "runtime/system/registry.h"
#include "runtime/system/shortcut.h"
#include "runtime/frame/work_beside_window.h"
#include "runtime/watch/work_span.h"
#include "runtime/values/text_ops.h"
#include "runtime/files/zip_extract.h"

namespace lumora {

namespace {

bool linksMissing = false;

// The installation folder for the rest of the run, checked once: extraction, the undo
// and the links go through it, and while it is held no link can take its place.
CheckedFolder& InstallFolder() {
  static CheckedFolder folder;
  return folder;
}

// A failure after writing began: take back what this run wrote (the old version back
// in its place), then the failure path.
void FailAndUndo(const InstallUndo& undo, const Text& logLine, const Text& boxText, const Result& cause) {
  const bool hadOldVersion = !CurrentRun().oldDir.empty();
  const std::vector<LeftItem> left = undo.Undo(InstallFolder());
  LogNotTakenBack(left);
  if (hadOldVersion && left.empty()) {
    AppendLog("已恢复原来安装的版本！");
    FailInstall(logLine, boxText + "\r\n原来安装的版本已恢复，可以照常使用。", cause);
    return;
  }
  FailInstall(logLine, boxText, cause);
}

// What the files need against what the target's drive has free, before anything is
// written there. The old version's files stay (aside) until the new ones stand, so the
// whole of the new installation counts.
bool EnoughRoom() {
  uint64_t needed = 0, free = 0;
  Result known = ZipUnpackedSize(ReleasedArchive(), ReleasedArchiveName(), needed, ReleasedArchiveWindow());
  if (known) known = FreeBytesFor(InstallDir, free);
  if (!known) {
    // The extraction itself will say what is wrong with the archive or the drive.
    LogDetail("无法确认磁盘空间");
    LogCause(known);
    return true;
  }
  // Room for the folders and the record besides the files.
  constexpr uint64_t kMargin = 1u << 20;
  if (free >= needed + kMargin) return true;
  auto megabytes = [](uint64_t bytes) { return ToText(static_cast<int64_t>((bytes + (1u << 20) - 1) >> 20)); };
  const Text figures = "需要 " + megabytes(needed + kMargin) + " MB，可用 " + megabytes(free) + " MB";
  FailInstall("磁盘空间不足！" + figures, "安装目录所在磁盘空间不足，未做任何更改！\r\n" + figures,
              Result::FromError(ERROR_DISK_FULL, InstallDir));
  return false;
}

// Esc or Exit during the installation: what this run wrote is taken back as after a
// failure, then the window closes as leaving does. False when nobody asked to leave.
bool LeftMidway(const InstallUndo& undo) {
  if (!LeaveRequested()) return false;
  AppendLog("安装已取消，正在撤销本次安装写入的内容！......");
  const bool hadOldVersion = !CurrentRun().oldDir.empty();
  const std::vector<LeftItem> left = undo.Undo(InstallFolder());
  LogNotTakenBack(left);
  if (hadOldVersion && left.empty()) AppendLog("已恢复原来安装的版本！");
  CloseAfterLeaving();
  return true;
}

// The pause after a step, for a person to follow the log; false when the person left
// meanwhile (what this run wrote is then taken back and the window closed).
bool PauseUnlessLeft(const InstallUndo& undo) {
  TimedWait(1000);
  return !LeftMidway(undo);
}

// Each link is made with the person's own rights (see PersonsRights); a failed one is
// logged by name, with why, and the installation goes on. Returns the labels of the links
// that could not be made; those made are noted for the undo (when they are new) and in
// `made`.
std::vector<Text> CreateShortcuts(InstallUndo& undo, std::vector<Text>& made) {
  const PersonsRights rights;
  if (!rights.available()) LogDetail("未找到当前用户的桌面进程，快捷方式所在文件夹将逐一检查");
  std::vector<Text> missing;
  const Text menuFolder = SuiteLinksFolder();
  std::vector<Text> createdFolders;
  Result menuMade = Result::Fail("找不到开始菜单文件夹", ERROR_PATH_NOT_FOUND);
  if (!menuFolder.empty()) {
    const ActingAsPerson person(rights);
    menuMade = person.MayWriteIn(ParentFolder(menuFolder));
    Text menuPath = WithTrailingBackslash(menuFolder);
    if (menuMade) menuMade = EnsureDirectory(menuPath, &createdFolders);
    if (menuMade) menuMade = person.MayWriteIn(menuFolder);
  }
  const Result folderNoted = undo.NoteCreatedLinkFolders(createdFolders);
  if (menuMade && !folderNoted) menuMade = folderNoted;
  if (!menuMade) {
    AppendLog("【创建快捷方式】 无法创建开始菜单文件夹：" + menuFolder);
    AppendLog("原因：" + DescribeCause(menuMade));
    LogCause(menuMade);
  }
  for (size_t i = 0; i < kSuiteLinkCount; ++i) {
    const SuiteLink& link = kSuiteLinks[i];
    const Text path = SuiteLinkPath(link);
    const bool inMenu = !path.empty() && IsSamePath(ParentFolder(path), menuFolder);
    Result created = path.empty() ? Result::Fail("找不到" + Text(link.label) + "所在的文件夹", ERROR_PATH_NOT_FOUND)
                                  : menuMade;
    bool refused = false;
    if (!path.empty() && (!inMenu || menuMade)) created = undo.NoteLink(path);
    if (!path.empty() && (!inMenu || menuMade) && created) {
      // The shell's link objects can take a good part of a second: meanwhile the window
      // answers. The worker acts as the person itself: rights belong to a thread.
      RunBesideWindow([&] {
        const ActingAsPerson person(rights);
        const Result may = inMenu ? Result::Ok() : person.MayWriteIn(ParentFolder(path));
        refused = !may;
        created = may ? CreateShortcut(path, JoinPath(InstallDir, link.program)) : may;
      });
    }
    if (created) {
      made.push_back(link.id);
      continue;
    }
    missing.push_back(link.label);
    AppendLog("【创建快捷方式】 失败：" + (path.empty() ? Text(link.label) : path));
    // Why, in words: which folder and what stood in the way.
    if (refused || path.empty()) AppendLog("原因：" + DescribeCause(created));
    LogCause(created);
  }
  return missing;
}

// The last line: the suite is installed; when a link is missing, which.
Text FinalLine(const std::vector<Text>& missing) {
  if (missing.empty()) return "安装完成欢迎使用！点击开始即可打开Lumora";
  Text names;
  for (const Text& label : missing) names += (names.empty() ? "" : "、") + label;
  return "VantorLumora已安装，但未能创建" + names + "！点击开始即可打开Lumora";
}

// Creates the missing levels of InstallDir, each protected from its first moment.
bool CreateInstallFolder(InstallUndo& undo, ProgramSecurity& security, bool keepsPermissions) {
  FolderCreation how;
  how.security = security.attributes();
  how.volumeKeepsPermissions = keepsPermissions;
  // Recorded before they are made: a run killed meanwhile is taken back by the next start.
  std::vector<Text> missing;
  for (const Text& level : DirectoryPrefixes(WithTrailingBackslash(FullPath(InstallDir))))
    if (!IsDirectory(level)) missing.push_back(Text(level.str().substr(0, level.size() - 1)));
  Result made = undo.NoteTargetFolders(InstallDir, missing);
  Text dir = InstallDir;
  std::vector<Text> created;
  if (made) made = EnsureProtectedDirectory(dir, created, how);
  if (!made) {
    FailAndUndo(undo, "无法创建安装目录！", "创建安装目录！", made);
    return false;
  }
  // A drive without permissions (FAT) cannot have them; the installation goes on.
  if (how.unprotected) AppendLog("无法设置安装目录的权限！");
  return true;
}

}  // namespace

bool LinksMissing() { return linksMissing; }

bool InstallFiles() {
  InstallUndo undo;
  // A copy running from the chosen target would hold its files.
  if (!StopProgramsIn({InstallDir})) return false;
  if (LeftMidway(undo)) return false;
  // Nothing is created below a link: it would carry the whole installation elsewhere.
  const Result noLinks = RefuseLinksOnTheWay(InstallDir);
  if (!noLinks) {
    FailInstall("安装目录不安全！", "安装目录经过符号链接或连接点，无法安装！", noLinks);
    return false;
  }
  if (ReleasedArchive() != INVALID_HANDLE_VALUE && !EnoughRoom()) return false;
  const bool existed = IsDirectory(InstallDir);
  const bool createdFolder = !existed || OurInstallationCreated(InstallDir);
  const bool keepsPermissions = VolumeKeepsPermissions(InstallDir);
  ProgramSecurity security;
  const Result built = security.Build();
  if (!built) {
    if (keepsPermissions) {
      FailInstall("无法设置安装目录的权限！", "无法设置安装目录的权限！", built);
      return false;
    }
    AppendLog("无法设置安装目录的权限！");
    LogCause(built);
  }
  if (!existed && !CreateInstallFolder(undo, security, keepsPermissions)) return false;
  const Result checked = InstallFolder().Open(InstallDir);
  if (!checked) {
    FailAndUndo(undo, "安装目录不安全！", "安装目录不安全，无法安装！", checked);
    return false;
  }
  if (ReleasedArchive() == INVALID_HANDLE_VALUE) {
    FailAndUndo(undo, "安装文件丢失！", "安装文件丢失！", Result::Fail("找不到 " + ReleasedArchiveName(), ERROR_FILE_NOT_FOUND));
    return false;
  }
  AppendLog("【创建安装目录】 完成！");
  if (!PauseUnlessLeft(undo)) return false;

  const std::vector<Text> entries = PayloadEntryList();
  {
    // The share done shows on this line until the extraction's end has been seen.
    ExtractionProgress progress("【主文件】 释放文件中！....  ");
    Result extracted = undo.NoteEntriesBefore(InstallDir, entries);
    if (extracted) {
      WorkSpan span("extract");
      ZipOptions options;
      options.within = ReleasedArchiveWindow();
      // A folder this run made passes its protection on; in one that was there before (a
      // typed C:\Games) each new file and folder carries it itself.
      if (existed) options.security = security.attributes();
      options.writePiece = InstallPieceWriter();
      // The window stays alive while the files are written, so that Esc and Exit are seen.
      options.keepGoing = [&progress](uint64_t done, uint64_t total) {
        return progress.KeepGoing(done, total) && !LeaveRequested();
      };
      extracted = ExtractZipArchive(ReleasedArchive(), ReleasedArchiveName(), InstallDir, options);
    }
    if (LeftMidway(undo)) return false;
    if (!extracted) {
      FailAndUndo(undo, "释放安装文件失败！", "释放安装文件失败！", extracted);
      return false;
    }
    if (!PauseUnlessLeft(undo)) return false;
  }
  AppendLog("【主文件】 解压释放完成！");
  if (!PauseUnlessLeft(undo)) return false;

  Result registered = Result::Ok();
  {
    WorkSpan span("register");
    registered = undo.NoteRegistrationBegun();
    // The old version's key is kept in the journal: the new one starts clean, with no
    // value of the old one left over.
    if (registered && CurrentRun().oldRegistration)
      registered = DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey);
    if (registered) registered = RegisterUninstall(kSuiteVersion, InstallDir, entries, createdFolder);
  }
  if (!registered) {
    // An installation that cannot be uninstalled is not installed.
    FailAndUndo(undo, "【注册程序】 失败！", "注册程序失败！", registered);
    return false;
  }
  AppendLog("【注册程序】 完成！");
  if (!PauseUnlessLeft(undo)) return false;

  std::vector<Text> missing;
  {
    WorkSpan span("links");
    std::vector<Text> made;
    missing = CreateShortcuts(undo, made);
    // The uninstaller removes (and reports) only the links that were made.
    Result recorded = StoreRegistryValue(kRegistryRootLocalMachine, UninstallValuePath(kValueInstalledLinks), made);
    if (!recorded) {
      // Without the list the uninstaller looks for all three links, as for an old installation.
      LogDetail("无法记录已创建的快捷方式");
      LogCause(recorded);
    }
  }
  if (missing.empty()) AppendLog("【创建快捷方式】 完成！");
  if (!PauseUnlessLeft(undo)) return false;
  linksMissing = !missing.empty();
  // The new version stands: what the old one kept aside goes now.
  for (const LeftItem& left : CompleteInstallation()) {
    LogDetail("旧版本的文件暂未能删除（下次运行安装程序时再删除）：" + left.path);
    LogCause(left.cause);
  }
  AppendLog(FinalLine(missing));
  if (!Silent()) PlaySoundBytes(DoneSound);
  return true;
}

}  // namespace lumora
