#include <vector>

#include "app/bench_log.h"
#include "app/ensure_directory.h"
#include "app/extraction_progress.h"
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

// A failure after writing began: take back what this run wrote, then the failure path.
void FailAndUndo(const InstallUndo& undo, const Text& logLine, const Text& boxText, const Result& cause) {
  for (const Text& left : undo.Undo()) LogDetail("未能撤销：" + left);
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
  link(GetSpecialFolder(kDesktopFolder) + "VantorLumora", mainProgram);
  Text menuFolder = GetSpecialFolder(kStartMenuFolder) + "\\VantorLumora\\";
  if (!EnsureDirectory(menuFolder)) {
    AppendLog("【创建快捷方式】 无法创建开始菜单文件夹：" + menuFolder);
    return false;
  }
  link(menuFolder + "VantorLumora", mainProgram);
  link(menuFolder + "卸载Lumora", JoinPath(InstallDir, "uninstall.exe"));
  return all;
}

}  // namespace

bool InstallFiles() {
  // A copy running from the chosen target would hold its files.
  if (!StopProgramsIn({InstallDir})) return false;
  InstallUndo undo;
  const bool existed = IsDirectory(InstallDir);
  const bool createdFolder = !existed || RecordedAsCreated(InstallDir);
  if (!existed) {
    Text dir = InstallDir;
    std::vector<Text> created;
    const bool made = EnsureDirectory(dir, &created);
    undo.NoteCreatedFolders(created);
    if (!made) {
      const Result cause = Result::FromLastError("无法创建目录 " + InstallDir);
      FailAndUndo(undo, "无法创建安装目录！", "创建安装目录！", cause);
      return false;
    }
    // The topmost folder we made; those below inherit from it. A folder that was there
    // before keeps its own permissions.
    if (!created.empty()) {
      Result protectedFolder = ProtectAsProgramFolder(created.front());
      if (!protectedFolder) {
        // A drive without permissions (FAT) cannot have them; the installation goes on.
        AppendLog("无法设置安装目录的权限！");
        LogCause(protectedFolder);
      }
    }
  }
  if (!FileExists(ArchivePath)) {
    FailAndUndo(undo, "安装文件丢失！", "安装文件丢失！", Result::Fail("找不到 " + ArchivePath, ERROR_FILE_NOT_FOUND));
    return false;
  }
  AppendLog("【创建安装目录】 完成！");
  TimedWait(1000);

  const std::vector<Text> entries = PayloadEntryList();
  {
    // The share done shows on this line until the extraction's end has been seen.
    ExtractionProgress progress("【主文件】 释放文件中！....  ");
    undo.NoteEntriesBefore(InstallDir, entries);
    int extracted;
    Result why = Result::Ok();
    {
      BenchSpan span("extract");
      extracted = ExtractZipArchive(ArchivePath, InstallDir, nullptr, nullptr, &why,
                                    [&progress](uint64_t done, uint64_t total) {
                                      return progress.KeepGoing(done, total);
                                    });
    }
    ReleaseArchiveHold();
    if (extracted != 1) {
      FailAndUndo(undo, "释放安装文件失败！", "释放安装文件失败！", why);
      return false;
    }
    TimedWait(1000);
  }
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
