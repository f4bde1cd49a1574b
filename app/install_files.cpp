#include <vector>

#include "app/bench_log.h"
#include "app/ensure_directory.h"
#include "app/globals.h"
#include "app/install_steps.h"
#include "app/install_undo.h"
#include "app/installation_record.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/payload_entry_list.h"
#include "app/register_uninstall.h"
#include "app/run_mode.h"
#include "app/timed_wait.h"
#include "assets/assets.h"
#include "runtime/checked_folder.h"
#include "runtime/files.h"
#include "runtime/folder_security.h"
#include "runtime/paths.h"
#include "runtime/program_frame.h"
#include "runtime/shortcut.h"
#include "runtime/zip_extract.h"

namespace lumora {

namespace {

constexpr int kDesktopFolder = 3;
constexpr int kStartMenuFolder = 5;

// The installation folder for the rest of the run, checked once: extraction, the undo
// and the links go through it, and while it is held no link can take its place.
CheckedFolder& InstallFolder() {
  static CheckedFolder folder;
  return folder;
}

// A failure after writing began: take back what this run wrote, then the failure path.
void FailAndUndo(const InstallUndo& undo, const Text& logLine, const Text& boxText, const Result& cause) {
  for (const Text& left : undo.Undo(InstallFolder())) LogDetail("未能撤销：" + left);
  FailInstall(logLine, boxText, cause);
}

// Each link is checked; a failed one is logged by name and the installation goes on.
// True when all three were made.
bool CreateShortcuts() {
  const Text mainProgram = JoinPath(InstallDir, "Lumora.exe");
  bool all = true;
  auto link = [&](const Text& path, const Text& target) {
    if (CreateShortcut(path, target)) return;
    all = false;
    AppendLog("【创建快捷方式】 失败：" + path);
  };
  // The person's own folders: one that is a link would carry the elevated write elsewhere.
  auto linkFree = [&](const Text& folder) {
    const Result checked = RefuseLinksOnTheWay(folder);
    if (checked) return true;
    AppendLog("【创建快捷方式】 文件夹不安全，未创建：" + folder);
    LogCause(checked);
    return false;
  };
  // A shell folder that cannot be read is empty: a name joined to it would be relative.
  const Text desktop = GetSpecialFolder(kDesktopFolder);
  if (desktop.empty()) {
    all = false;
    AppendLog("【创建快捷方式】 无法读取桌面文件夹");
  } else if (linkFree(desktop)) {
    link(JoinPath(desktop, "VantorLumora"), mainProgram);
  } else {
    all = false;
  }
  const Text startMenu = GetSpecialFolder(kStartMenuFolder);
  Text menuFolder = WithTrailingBackslash(JoinPath(startMenu, "VantorLumora"));
  if (startMenu.empty() || !linkFree(startMenu)) {
    AppendLog("【创建快捷方式】 无法创建开始菜单文件夹：" + menuFolder);
    return false;
  }
  if (!EnsureDirectory(menuFolder)) {
    AppendLog("【创建快捷方式】 无法创建开始菜单文件夹：" + menuFolder);
    return false;
  }
  if (!linkFree(menuFolder)) return false;
  link(JoinPath(menuFolder, "VantorLumora"), mainProgram);
  link(JoinPath(menuFolder, "卸载Lumora"), JoinPath(InstallDir, "uninstall.exe"));
  return all;
}

// Creates the missing levels of InstallDir, each protected from its first moment.
bool CreateInstallFolder(InstallUndo& undo, ProgramSecurity& security, bool keepsPermissions) {
  FolderCreation how;
  how.security = security.attributes();
  how.volumeKeepsPermissions = keepsPermissions;
  Text dir = InstallDir;
  std::vector<Text> created;
  const Result made = EnsureProtectedDirectory(dir, created, how);
  undo.NoteCreatedFolders(created);
  if (!made) {
    FailAndUndo(undo, "无法创建安装目录！", "创建安装目录！", made);
    return false;
  }
  // A drive without permissions (FAT) cannot have them; the installation goes on.
  if (how.unprotected) AppendLog("无法设置安装目录的权限！");
  return true;
}

}  // namespace

bool InstallFiles() {
  // A copy running from the chosen target would hold its files.
  if (!StopProgramsIn({InstallDir})) return false;
  InstallUndo undo;
  // Nothing is created below a link: it would carry the whole installation elsewhere.
  const Result noLinks = RefuseLinksOnTheWay(InstallDir);
  if (!noLinks) {
    FailInstall("安装目录不安全！", "安装目录经过符号链接或连接点，无法安装！", noLinks);
    return false;
  }
  const bool existed = IsDirectory(InstallDir);
  const bool createdFolder = !existed || RecordedAsCreated(InstallDir);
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
    FailAndUndo(undo, "安装文件丢失！", "安装文件丢失！", Result::Fail("找不到 " + ArchivePath, ERROR_FILE_NOT_FOUND));
    return false;
  }
  AppendLog("【创建安装目录】 完成！");
  TimedWait(1000);

  AppendLog("【主文件】 释放文件中！....  ");
  const std::vector<Text> entries = PayloadEntryList();
  undo.NoteEntriesBefore(InstallDir, entries);
  int extracted;
  Result why = Result::Ok();
  {
    BenchSpan span("extract");
    ZipOptions options;
    // A folder this run made passes its protection on; in one that was there before (a
    // typed C:\Games) each new file and folder carries it itself.
    if (existed) options.security = security.attributes();
    extracted = ExtractZipArchive(ReleasedArchive(), ArchivePath, InstallDir, options, &why);
  }
  if (extracted != 1) {
    FailAndUndo(undo, "释放安装文件失败！", "释放安装文件失败！", why);
    return false;
  }
  TimedWait(1000);
  AppendLog("【主文件】 解压释放完成！");
  TimedWait(1000);

  Result registered = Result::Ok();
  {
    BenchSpan span("register");
    undo.NoteRegistrationBegun();
    registered = RegisterUninstall("1.0.2", InstallDir, entries, createdFolder);
  }
  if (!registered) {
    // An installation that cannot be uninstalled is not installed.
    FailAndUndo(undo, "【注册程序】 失败！", "注册程序失败！", registered);
    return false;
  }
  AppendLog("【注册程序】 完成！");
  TimedWait(1000);

  bool linked;
  {
    BenchSpan span("links");
    linked = CreateShortcuts();
  }
  if (linked) AppendLog("【创建快捷方式】 完成！");
  TimedWait(1000);
  AppendLog("安装完成欢迎使用！点击开始即可打开Lumora");
  if (!Silent()) PlaySoundBytes(DoneSound);
  return true;
}

}  // namespace lumora
